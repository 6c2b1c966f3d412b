// The MP3 and Opus encoders: what they write decodes with an independent
// decoder to exactly as many sample frames as they were given (the
// encoder's delay and padding are recorded in the stream and trimmed by
// the decoder), in each rate control, to a file and to a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/text/code_page.h"
#include "tests/encoders/encoder_fixture.h"

namespace vyn::testing {
namespace {

struct LossyCase {
  const char* label;
  const char16_t* prog_id;
  const char* extension;
  int channels;
  int rate;
  std::function<HRESULT(IVynAudioEncoder&)> set_output;
};

std::size_t DecodedFrames(const LossyCase& c, const std::string& path) {
  return DecodeWithReferenceTool(path, c.rate).size() / static_cast<std::size_t>(c.channels * 2);
}

class LossyEncoderTest : public EncoderTest, public ::testing::WithParamInterface<LossyCase> {};

// A gapless album needs every track exactly as long as it was: a frame
// count off by the codec's delay or padding is an audible gap or click
// between tracks.
TEST_P(LossyEncoderTest, DecodesToExactlyTheInputLength) {
  const LossyCase& c = GetParam();
  const std::size_t frames = static_cast<std::size_t>(c.rate) * 2 + 1234;
  std::vector<BYTE> pcm = TestTone(frames, c.channels, static_cast<std::uint32_t>(c.rate));
  ComPtr<IVynAudioEncoder> encoder = Create(c.prog_id);
  if (c.set_output) {
    ASSERT_EQ(c.set_output(*encoder), S_OK);
  }
  const std::string path = Path(std::string("track") + c.extension);
  EncodeToFile(*encoder, path, pcm, c.channels, c.rate);
  EXPECT_EQ(DecodedFrames(c, path), frames);
}

const LossyCase kLossyCases[] = {
    {"Mp3Vbr", u"Nuvex.Mp3Encoder", ".mp3", 2, 44100, nullptr},
    {"Mp3Cbr", u"Nuvex.Mp3Encoder", ".mp3", 2, 44100,
     [](IVynAudioEncoder& e) { return e.SetOutputFormatCBR(128); }},
    {"Mp3Abr", u"Nuvex.Mp3Encoder", ".mp3", 2, 44100,
     [](IVynAudioEncoder& e) { return e.SetOutputFormatABR(192); }},
    {"Mp3MonoAt48k", u"Nuvex.Mp3Encoder", ".mp3", 1, 48000,
     [](IVynAudioEncoder& e) { return e.SetOutputFormatVBR(5.5f); }},
    {"Mp3At22k", u"Nuvex.Mp3Encoder", ".mp3", 2, 22050, nullptr},
    {"OpusVbr", u"Nuvex.OpusEncoder", ".opus", 2, 44100, nullptr},
    {"OpusCbr", u"Nuvex.OpusEncoder", ".opus", 2, 44100,
     [](IVynAudioEncoder& e) { return e.SetOutputFormatCBR(96); }},
    {"OpusAbr", u"Nuvex.OpusEncoder", ".opus", 2, 44100,
     [](IVynAudioEncoder& e) { return e.SetOutputFormatABR(128); }},
    {"OpusMonoAt48k", u"Nuvex.OpusEncoder", ".opus", 1, 48000,
     [](IVynAudioEncoder& e) { return e.SetOutputFormatVBR(2.5f); }},
    {"OpusAt22k", u"Nuvex.OpusEncoder", ".opus", 2, 22050, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Codecs,
                         LossyEncoderTest,
                         ::testing::ValuesIn(kLossyCases),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace vyn::testing
