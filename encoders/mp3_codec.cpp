// MP3 through LAME. The stream starts with our own ID3v2.4 tag (LAME's tag
// writer does not write 2.4) and, where the output can seek, with the
// frame LAME reserves for its info tag ("Xing"/"Info" with the LAME
// extension: frame count, encoder delay and padding), written back at the
// end so decoders play the track gapless and seek in VBR streams. On a pipe
// there is no way back, so no info frame is reserved.
//
// Output modes: VBR quality 0 (best) to 9.999 as LAME's -V (2 by default);
// ABR with a mean bitrate of 8 to 320 kbit/s; CBR with one of the MPEG
// bitrates 8 to 320 kbit/s. A bitrate the input's sample rate cannot carry
// fails when encoding starts.
#include <lame/lame.h>

#include <algorithm>
#include <vector>

#include "encoders/encoder_class_ids.h"
#include "encoders/encoder_format.h"
#include "encoders/id3v2_tag.h"

namespace vyn::enc {
namespace {

constexpr int kMpegBitrates[] = {8,  16,  24,  32,  40,  48,  56,  64, 80,
                                 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::uint32_t kMpegRates[] = {8000,  11025, 12000, 16000, 22050,
                                        24000, 32000, 44100, 48000};

std::optional<Refusal> CheckMp3Mode(const OutputMode& mode) {
  switch (mode.control) {
    case RateControl::kVbr:
      if (!(mode.value >= 0 && mode.value < 10))
        return Refusal{E_INVALIDARG, "The MP3 VBR quality must be from 0 (best) to 9.999."};
      break;
    case RateControl::kAbr:
      if (!(mode.value >= 8 && mode.value <= 320))
        return Refusal{E_INVALIDARG, "The MP3 average bitrate must be from 8 to 320 kbit/s."};
      break;
    case RateControl::kCbr:
      if (std::find(std::begin(kMpegBitrates), std::end(kMpegBitrates),
                    static_cast<int>(mode.value)) == std::end(kMpegBitrates) ||
          mode.value != static_cast<int>(mode.value))
        return Refusal{E_INVALIDARG,
                       "The MP3 bitrate must be one of 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, "
                       "112, 128, 160, 192, 224, 256 and 320 kbit/s."};
      break;
  }
  return std::nullopt;
}

std::optional<std::string> CheckMp3Rate(std::uint32_t rate) {
  if (std::find(std::begin(kMpegRates), std::end(kMpegRates), rate) == std::end(kMpegRates))
    return "MP3 takes the sample rates 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 "
           "and 48000 Hz, not " +
           std::to_string(rate) + " Hz.";
  return std::nullopt;
}

class Mp3Codec final : public Codec {
 public:
  Mp3Codec(const CodecSetup& setup, CodecOutput& output) : setup_(setup), output_(output) {}
  ~Mp3Codec() override {
    if (lame_)
      lame_close(lame_);
  }
  Mp3Codec(const Mp3Codec&) = delete;
  Mp3Codec& operator=(const Mp3Codec&) = delete;

  Result<void> Start() override {
    lame_ = lame_init();
    if (!lame_)
      return Error{E_OUTOFMEMORY, "The MP3 encoder could not be made: out of memory."};
    lame_set_num_channels(lame_, setup_.pcm.channels);
    lame_set_in_samplerate(lame_, static_cast<int>(setup_.pcm.sample_rate));
    if (setup_.pcm.channels == 1)
      lame_set_mode(lame_, MONO);
    lame_set_write_id3tag_automatic(lame_, 0);
    info_frame_ = output_.seekable();
    lame_set_bWriteVbrTag(lame_, info_frame_ ? 1 : 0);
    const auto kbps = static_cast<int>(setup_.mode.value);
    switch (setup_.mode.control) {
      case RateControl::kVbr:
        lame_set_VBR(lame_, vbr_default);
        lame_set_VBR_quality(lame_, static_cast<float>(setup_.mode.value));
        break;
      case RateControl::kAbr:
        lame_set_VBR(lame_, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(lame_, kbps);
        break;
      case RateControl::kCbr:
        lame_set_VBR(lame_, vbr_off);
        lame_set_brate(lame_, kbps);
        break;
    }
    if (lame_init_params(lame_) < 0)
      return Error{E_INVALIDARG, "The MP3 encoder cannot encode " +
                                     std::to_string(setup_.pcm.sample_rate) +
                                     " Hz with the chosen output format."};
    std::vector<std::uint8_t> tag = BuildId3v24Tag(setup_.tags);
    if (Result<void> written = output_.Write(tag); !written)
      return written;
    info_frame_offset_ = output_.position();
    return Ok();
  }

  Result<void> Encode(std::span<const std::int16_t> samples) override {
    const int frames = static_cast<int>(samples.size()) / setup_.pcm.channels;
    buffer_.resize(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
    int made;
    short* pcm = const_cast<short*>(samples.data());
    if (setup_.pcm.channels == 2) {
      made = lame_encode_buffer_interleaved(lame_, pcm, frames, buffer_.data(),
                                            static_cast<int>(buffer_.size()));
    } else {
      made = lame_encode_buffer(lame_, pcm, pcm, frames, buffer_.data(),
                                static_cast<int>(buffer_.size()));
    }
    return Emit(made);
  }

  Result<void> Finish() override {
    buffer_.resize(7200);
    if (Result<void> flushed =
            Emit(lame_encode_flush(lame_, buffer_.data(), static_cast<int>(buffer_.size())));
        !flushed)
      return flushed;
    if (!info_frame_)
      return Ok();
    buffer_.resize(2880);  // the largest MPEG frame
    const std::size_t size = lame_get_lametag_frame(lame_, buffer_.data(), buffer_.size());
    if (size == 0 || size > buffer_.size())
      return Ok();
    if (Result<void> sought = output_.Seek(info_frame_offset_); !sought)
      return sought;
    return output_.Write({buffer_.data(), size});
  }

 private:
  Result<void> Emit(int made) {
    if (made < 0)
      return Error{E_FAIL, "The MP3 encoder failed (LAME error " + std::to_string(made) + ")."};
    return output_.Write({buffer_.data(), static_cast<std::size_t>(made)});
  }

  const CodecSetup setup_;
  CodecOutput& output_;
  lame_global_flags* lame_ = nullptr;
  std::vector<unsigned char> buffer_;
  bool info_frame_ = false;
  std::uint64_t info_frame_offset_ = 0;  // where the reserved info frame starts
};

std::unique_ptr<Codec> MakeMp3(const CodecSetup& setup, CodecOutput& output) {
  return std::make_unique<Mp3Codec>(setup, output);
}

}  // namespace

std::unique_ptr<Codec> MakeMp3Codec(const CodecSetup& setup, CodecOutput& output) {
  return MakeMp3(setup, output);
}

const EncoderFormat kMp3Format{
    CLSID_Mp3Encoder, u"Nuvex.Mp3Encoder.1",  u"Nuvex.Mp3Encoder", u"MP3 Encoder Class", "MP3",
    ".mp3",           {RateControl::kVbr, 2}, &CheckMp3Mode,       &CheckMp3Rate,        &MakeMp3,
};

}  // namespace vyn::enc
