// What makes one of the three encoder classes what it is: its class id and
// ProgIDs, its file extension, the output modes and input formats it takes
// (and the texts with which it refuses the others), its default output
// mode, and its codec. The encoder object itself is the same for all three.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "encoders/codec.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace vyn::enc {

// A call the format does not take: E_INVALIDARG (a value out of range) or
// E_NOTIMPL (a rate control the format does not have), and why.
struct Refusal {
  HRESULT code;
  std::string text;
};

struct EncoderFormat {
  const CLSID& clsid;
  const char16_t* prog_id;              // "Nuvex.FlacEncoder.1"
  const char16_t* independent_prog_id;  // "Nuvex.FlacEncoder"
  const char16_t* description;          // the class key's text
  const char* name;                     // "FLAC", in messages
  const char* extension;                // ".flac"
  OutputMode default_mode;
  std::optional<Refusal> (*check_mode)(const OutputMode& mode);
  // Channels and bits are checked by the encoder object (1-2, 16-bit).
  std::optional<std::string> (*check_sample_rate)(std::uint32_t rate);
  std::unique_ptr<Codec> (*make_codec)(const CodecSetup& setup, CodecOutput& output);
};

extern const EncoderFormat kFlacFormat;
extern const EncoderFormat kMp3Format;
extern const EncoderFormat kOpusFormat;

}  // namespace vyn::enc
