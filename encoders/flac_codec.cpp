// FLAC through libFLAC's stream encoder. Tags are a Vorbis comment block
// written before the audio. Where the output can seek, libFLAC rewrites
// STREAMINFO at the end with the sample count and the audio's MD5 sum;
// on a pipe the stream stays valid with those fields unset.
//
// Output mode: SetOutputFormatVBR(level) with the compression level 0-8
// (rounded to the nearest whole level; 5 by default). FLAC is lossless and
// has no bitrate: ABR and CBR are refused with E_NOTIMPL.
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <cmath>
#include <vector>

#include "encoders/encoder_class_ids.h"
#include "encoders/encoder_format.h"

namespace vyn::enc {
namespace {

constexpr double kMaxLevel = 8;

std::optional<Refusal> CheckFlacMode(const OutputMode& mode) {
  if (mode.control != RateControl::kVbr)
    return Refusal{E_NOTIMPL,
                   "FLAC is lossless and has no bitrate to set: use SetOutputFormatVBR with a "
                   "compression level from 0 to 8."};
  // The range test is negated so that a NaN value, which fails every comparison, is refused as
  // well.
  if (!(mode.value >= 0 && mode.value <= kMaxLevel))
    return Refusal{E_INVALIDARG, "The FLAC compression level must be from 0 to 8."};
  return std::nullopt;
}

std::optional<std::string> CheckFlacRate(std::uint32_t rate) {
  // A rate of zero is refused; the upper bound is libFLAC's own maximum sample rate.
  if (rate < 1 || rate > FLAC__MAX_SAMPLE_RATE)
    return "FLAC takes sample rates from 1 to 655350 Hz, not " + std::to_string(rate) + " Hz.";
  return std::nullopt;
}

class FlacCodec final : public Codec {
 public:
  FlacCodec(const CodecSetup& setup, CodecOutput& output) : setup_(setup), output_(output) {}
  // Only what Start got as far as making is freed, so a codec whose Start failed partway is still
  // released.
  ~FlacCodec() override {
    if (encoder_)
      FLAC__stream_encoder_delete(encoder_);
    if (comments_)
      FLAC__metadata_object_delete(comments_);
  }
  FlacCodec(const FlacCodec&) = delete;
  FlacCodec& operator=(const FlacCodec&) = delete;

  Result<void> Start() override {
    encoder_ = FLAC__stream_encoder_new();
    if (!encoder_)
      return Error{E_OUTOFMEMORY, "The FLAC encoder could not be made: out of memory."};
    // The checked level is rounded to the nearest whole number, with halves rounded up: 4.5
    // becomes 5 and 4.4 becomes 4.
    const auto level = static_cast<unsigned>(std::lround(setup_.mode.value));
    FLAC__stream_encoder_set_channels(encoder_, static_cast<unsigned>(setup_.pcm.channels));
    FLAC__stream_encoder_set_bits_per_sample(encoder_, 16);
    FLAC__stream_encoder_set_sample_rate(encoder_, setup_.pcm.sample_rate);
    FLAC__stream_encoder_set_compression_level(encoder_, level);
    FLAC__stream_encoder_set_streamable_subset(encoder_, setup_.pcm.sample_rate <= 48000);
    // With no tags, no Vorbis comment block is attached to the stream.
    if (!setup_.tags.empty()) {
      comments_ = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
      if (!comments_)
        return Error{E_OUTOFMEMORY, "The FLAC tags could not be made: out of memory."};
      for (const TagField& tag : setup_.tags) {
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        // Appending with copy set to false hands the entry's memory to comments_, so it is freed
        // along with the block in the destructor.
        if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, tag.key.c_str(),
                                                                            tag.value.c_str()) ||
            !FLAC__metadata_object_vorbiscomment_append_comment(comments_, entry, false))
          return Error{E_FAIL, "The FLAC tag " + tag.key + " could not be written."};
      }
      // libFLAC keeps this pointer for the whole stream, so comments_ is freed only in the
      // destructor.
      FLAC__stream_encoder_set_metadata(encoder_, &comments_, 1);
    }
    // The this pointer is the client data that each static callback casts back to FlacCodec. An
    // output that cannot overwrite gets no seek or tell callbacks.
    const bool seekable = output_.seekable();
    FLAC__StreamEncoderInitStatus status = FLAC__stream_encoder_init_stream(
        encoder_, &FlacCodec::WriteBytes, seekable ? &FlacCodec::SeekTo : nullptr,
        seekable ? &FlacCodec::Tell : nullptr, nullptr, this);
    // Failure prefers an output error recorded while libFLAC wrote the headers during init.
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
      return Failure(std::string("The FLAC encoder could not start: ") +
                     FLAC__StreamEncoderInitStatusString[status] + ".");
    return Ok();
  }

  Result<void> Encode(std::span<const std::int16_t> samples) override {
    widened_.assign(samples.begin(), samples.end());
    // For example, 4410 interleaved stereo samples are 2205 frames; the run passes only whole
    // frames, so the division leaves no remainder.
    const auto frames =
        static_cast<unsigned>(samples.size()) / static_cast<unsigned>(setup_.pcm.channels);
    if (!FLAC__stream_encoder_process_interleaved(encoder_, widened_.data(), frames))
      return StreamFailure();
    return Ok();
  }

  // Flushes the buffered samples; on a seekable output, libFLAC moves back through SeekTo to
  // rewrite the header.
  Result<void> Finish() override {
    if (!FLAC__stream_encoder_finish(encoder_))
      return StreamFailure();
    return Ok();
  }

 private:
  Result<void> StreamFailure() {
    FLAC__StreamEncoderState state = FLAC__stream_encoder_get_state(encoder_);
    return Failure(std::string("The FLAC encoder failed: ") +
                   FLAC__StreamEncoderStateString[state] + ".");
  }
  // The output's own failure, in the user's words, where there was one.
  Error Failure(std::string text) const {
    // The output's error is used first because it names the file and the reason, while libFLAC's
    // state text after a failed callback does not.
    return write_error_ ? *write_error_ : Error{E_FAIL, std::move(text)};
  }

  static FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder*,
                                                   const FLAC__byte buffer[],
                                                   size_t bytes,
                                                   uint32_t,
                                                   uint32_t,
                                                   void* client) {
    auto* self = static_cast<FlacCodec*>(client);
    // The sample and frame arguments are unused. A failed write is stored and reported as fatal,
    // which makes libFLAC stop.
    if (Result<void> done = self->output_.Write({buffer, bytes}); !done) {
      self->write_error_ = done.error();
      return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  }

  static FLAC__StreamEncoderSeekStatus SeekTo(const FLAC__StreamEncoder*,
                                              FLAC__uint64 offset,
                                              void* client) {
    auto* self = static_cast<FlacCodec*>(client);
    // A seek past the written size, or on an output that cannot overwrite, is reported to libFLAC
    // as an error.
    return self->output_.Seek(offset) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                      : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  }

  static FLAC__StreamEncoderTellStatus Tell(const FLAC__StreamEncoder*,
                                            FLAC__uint64* offset,
                                            void* client) {
    *offset = static_cast<FlacCodec*>(client)->output_.position();
    // Tell reports the current write position, which is where libFLAC's next bytes will land.
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  }

  const CodecSetup setup_;
  CodecOutput& output_;
  FLAC__StreamEncoder* encoder_ = nullptr;
  FLAC__StreamMetadata* comments_ = nullptr;
  std::vector<FLAC__int32> widened_;  // libFLAC takes 32-bit samples
  std::optional<Error> write_error_;  // the output's failure, in the user's words
};

// This maker is the one kFlacFormat stores; MakeFlacCodec exposes the same maker under its public
// name.
std::unique_ptr<Codec> MakeFlac(const CodecSetup& setup, CodecOutput& output) {
  return std::make_unique<FlacCodec>(setup, output);
}

}  // namespace

std::unique_ptr<Codec> MakeFlacCodec(const CodecSetup& setup, CodecOutput& output) {
  return MakeFlac(setup, output);
}

// The default mode, VBR at level 5, passes CheckFlacMode.
const EncoderFormat kFlacFormat{
    CLSID_FlacEncoder,
    u"Nuvex.FlacEncoder.1",
    u"Nuvex.FlacEncoder",
    u"FLAC Encoder Class",
    "FLAC",
    ".flac",
    {RateControl::kVbr, 5},
    &CheckFlacMode,
    &CheckFlacRate,
    &MakeFlac,
};

}  // namespace vyn::enc
