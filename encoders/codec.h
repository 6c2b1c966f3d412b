// A codec: one format's stream encoder behind a small interface, so the
// encoder object and its thread know nothing of any codec library. Made
// for one stream when encoding starts; Start writes the headers and tags,
// Encode takes whole sample frames, Finish flushes and completes the
// stream (headers rewritten where the output can seek). Failures carry the
// text a user sees.
//
// Home thread: the encoder's codec thread (one call at a time).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "encoders/codec_output.h"
#include "encoders/output_mode.h"
#include "encoders/pcm_format.h"
#include "encoders/tag_set.h"
#include "platform/com/result.h"

namespace vyn::enc {

struct CodecSetup {
  PcmFormat pcm;
  OutputMode mode;
  std::vector<TagField> tags;
};

class Codec {
 public:
  virtual ~Codec() = default;
  virtual Result<void> Start() = 0;
  // Interleaved samples; a whole number of sample frames.
  virtual Result<void> Encode(std::span<const std::int16_t> samples) = 0;
  virtual Result<void> Finish() = 0;
};

// Each format's maker; `output` outlives the codec.
std::unique_ptr<Codec> MakeFlacCodec(const CodecSetup& setup, CodecOutput& output);
std::unique_ptr<Codec> MakeMp3Codec(const CodecSetup& setup, CodecOutput& output);
std::unique_ptr<Codec> MakeOpusCodec(const CodecSetup& setup, CodecOutput& output);

}  // namespace vyn::enc
