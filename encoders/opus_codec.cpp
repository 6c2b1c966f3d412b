// Opus in Ogg through libopusenc, which resamples any input rate to the
// 48 kHz Opus codes at and records the original rate, the encoder's
// pre-skip and the exact end of the audio, so decoders give back exactly
// the input's length. Tags are the stream's Vorbis comments.
//
// Output modes: VBR quality 0 to 10 maps to a target of 64 + 16 x quality
// kbit/s (default 6: 160 kbit/s); ABR is constrained VBR around a bitrate
// of 6 to 510 kbit/s; CBR is hard CBR at such a bitrate.
#include <opusenc.h>

#include <cmath>

#include "encoders/encoder_class_ids.h"
#include "encoders/encoder_format.h"

namespace vyn::enc {
namespace {

constexpr int kMinKbps = 6;
constexpr int kMaxKbps = 510;

int VbrBitrateKbps(double quality) {
  return 64 + static_cast<int>(std::lround(16 * quality));
}

std::optional<Refusal> CheckOpusMode(const OutputMode& mode) {
  if (mode.control == RateControl::kVbr) {
    if (!(mode.value >= 0 && mode.value <= 10))
      return Refusal{E_INVALIDARG, "The Opus VBR quality must be from 0 to 10."};
  } else if (!(mode.value >= kMinKbps && mode.value <= kMaxKbps)) {
    return Refusal{E_INVALIDARG, "The Opus bitrate must be from 6 to 510 kbit/s."};
  }
  return std::nullopt;
}

std::optional<std::string> CheckOpusRate(std::uint32_t rate) {
  if (rate < 8000 || rate > 192000)
    return "Opus takes sample rates from 8000 to 192000 Hz, not " + std::to_string(rate) + " Hz.";
  return std::nullopt;
}

class OpusCodec final : public Codec {
 public:
  OpusCodec(const CodecSetup& setup, CodecOutput& output) : setup_(setup), output_(output) {}
  ~OpusCodec() override {
    if (encoder_)
      ope_encoder_destroy(encoder_);
    if (comments_)
      ope_comments_destroy(comments_);
  }
  OpusCodec(const OpusCodec&) = delete;
  OpusCodec& operator=(const OpusCodec&) = delete;

  Result<void> Start() override {
    comments_ = ope_comments_create();
    if (!comments_)
      return Error{E_OUTOFMEMORY, "The Opus tags could not be made: out of memory."};
    for (const TagField& tag : setup_.tags) {
      if (ope_comments_add(comments_, tag.key.c_str(), tag.value.c_str()) != OPE_OK)
        return Error{E_FAIL, "The Opus tag " + tag.key + " could not be written."};
    }
    static constexpr OpusEncCallbacks kCallbacks{&OpusCodec::WriteBytes, &OpusCodec::CloseStream};
    int error = OPE_OK;
    encoder_ = ope_encoder_create_callbacks(&kCallbacks, this, comments_,
                                            static_cast<opus_int32>(setup_.pcm.sample_rate),
                                            setup_.pcm.channels, 0, &error);
    if (!encoder_)
      return Failure("The Opus encoder could not start", error);
    const bool vbr = setup_.mode.control != RateControl::kCbr;
    const int kbps = setup_.mode.control == RateControl::kVbr ? VbrBitrateKbps(setup_.mode.value)
                                                              : static_cast<int>(setup_.mode.value);
    if ((error = ope_encoder_ctl(encoder_, OPUS_SET_BITRATE(kbps * 1000))) != OPE_OK ||
        (error = ope_encoder_ctl(encoder_, OPUS_SET_VBR(vbr ? 1 : 0))) != OPE_OK ||
        (error = ope_encoder_ctl(
             encoder_,
             OPUS_SET_VBR_CONSTRAINT(setup_.mode.control == RateControl::kAbr ? 1 : 0))) != OPE_OK)
      return Failure("The Opus encoder refused its output format", error);
    return Ok();
  }

  Result<void> Encode(std::span<const std::int16_t> samples) override {
    const int frames = static_cast<int>(samples.size()) / setup_.pcm.channels;
    if (int error = ope_encoder_write(encoder_, samples.data(), frames); error != OPE_OK)
      return Failure("The Opus encoder failed", error);
    wrote_audio_ = wrote_audio_ || frames > 0;
    return Ok();
  }

  Result<void> Finish() override {
    // libopusenc cannot end a stream that holds no audio at all (its drain
    // asserts), so an empty one gets a single silent sample frame.
    if (!wrote_audio_) {
      const std::int16_t silence[2] = {};
      if (int error = ope_encoder_write(encoder_, silence, 1); error != OPE_OK)
        return Failure("The Opus encoder failed", error);
    }
    if (int error = ope_encoder_drain(encoder_); error != OPE_OK)
      return Failure("The Opus encoder failed", error);
    return Ok();
  }

 private:
  Error Failure(const char* what, int error) const {
    if (write_error_)
      return *write_error_;
    return {E_FAIL, std::string(what) + ": " + ope_strerror(error) + "."};
  }

  static int WriteBytes(void* self, const unsigned char* bytes, opus_int32 size) {
    auto* codec = static_cast<OpusCodec*>(self);
    if (Result<void> done = codec->output_.Write({bytes, static_cast<std::size_t>(size)}); !done) {
      codec->write_error_ = done.error();
      return 1;
    }
    return 0;
  }

  // The output is closed by the encoder object, which owns it.
  static int CloseStream(void*) { return 0; }

  const CodecSetup setup_;
  CodecOutput& output_;
  OggOpusComments* comments_ = nullptr;
  OggOpusEnc* encoder_ = nullptr;
  std::optional<Error> write_error_;  // the output's failure, in the user's words
  bool wrote_audio_ = false;
};

std::unique_ptr<Codec> MakeOpus(const CodecSetup& setup, CodecOutput& output) {
  return std::make_unique<OpusCodec>(setup, output);
}

}  // namespace

std::unique_ptr<Codec> MakeOpusCodec(const CodecSetup& setup, CodecOutput& output) {
  return MakeOpus(setup, output);
}

const EncoderFormat kOpusFormat{
    CLSID_OpusEncoder,
    u"Nuvex.OpusEncoder.1",
    u"Nuvex.OpusEncoder",
    u"Opus Encoder Class",
    "Opus",
    ".opus",
    {RateControl::kVbr, 6},
    &CheckOpusMode,
    &CheckOpusRate,
    &MakeOpus,
};

}  // namespace vyn::enc
