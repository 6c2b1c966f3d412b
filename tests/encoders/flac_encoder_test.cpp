// The FLAC encoder: what it writes decodes with the reference decoder to
// exactly the PCM it was given, for the disc's format and for the other
// rates and channel counts it takes, to a file and to a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/text/code_page.h"
#include "tests/encoders/encoder_fixture.h"
#include "tests/extract/synthetic_pcm.h"

namespace vyn::testing {
namespace {

class FlacEncoderTest : public EncoderTest {
 protected:
  std::vector<BYTE> Decode(const std::string& path) { return DecodeWithReferenceTool(path); }
};

struct PcmCase {
  int channels;
  int rate;
  std::size_t frames;
};

class FlacRoundTrip : public FlacEncoderTest, public ::testing::WithParamInterface<PcmCase> {};

// Lossless means every byte: a dropped, repeated or reordered chunk, a
// partial frame lost between chunks or a swapped channel shows here. The
// frame counts are not whole chunks, and `flac -t` checks the checksum the
// encoder wrote back into the header.
TEST_P(FlacRoundTrip, DecodesToExactlyTheInput) {
  const PcmCase c = GetParam();
  std::vector<BYTE> pcm = c.channels == 2 && c.rate == 44100
                              ? SyntheticPcm(1000, c.frames)
                              : TestTone(c.frames, c.channels, static_cast<std::uint32_t>(c.rate));
  ComPtr<IVynAudioEncoder> encoder = Create(u"Nuvex.FlacEncoder");
  const std::string path = Path("track.flac");
  EncodeToFile(*encoder, path, pcm, c.channels, c.rate);
  EXPECT_EQ(Decode(path), pcm);
  CommandResult tested = RunCommand("flac -t -s " + Quoted(path));
  EXPECT_EQ(tested.status, 0) << tested.output;
  CommandResult info = RunCommand(
      "metaflac --show-total-samples --show-sample-rate --show-channels " + Quoted(path));
  EXPECT_EQ(info.output, std::to_string(c.frames) + "\n" + std::to_string(c.rate) + "\n" +
                             std::to_string(c.channels) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Formats,
                         FlacRoundTrip,
                         ::testing::Values(PcmCase{2, 44100, 44100 * 3 + 17},
                                           PcmCase{1, 48000, 48000 + 5},
                                           PcmCase{2, 96000, 96000 / 2}));

// Chunks that split sample frames (odd byte counts) must be joined, not
// dropped or shifted.
TEST_F(FlacEncoderTest, ChunksThatSplitSampleFramesAreJoined) {
  std::vector<BYTE> pcm = SyntheticPcm(0, 30000);
  ComPtr<IVynAudioEncoder> encoder = Create(u"Nuvex.FlacEncoder");
  const std::string path = Path("odd.flac");
  ASSERT_EQ(encoder->Open(Bstr(Utf8ToWide(path)).Get()), S_OK);
  ASSERT_EQ(WriteAll(*encoder, pcm, 1001), S_OK);
  ASSERT_EQ(encoder->Close(), S_OK);
  EXPECT_EQ(FirstWrongSample(Decode(path), 0), "");
  EXPECT_EQ(Decode(path).size(), pcm.size());
}

// Each compression level gives the same audio; a higher one is not larger.
TEST_F(FlacEncoderTest, CompressionLevelsAllDecodeToTheInput) {
  std::vector<BYTE> pcm = TestTone(44100, 2, 44100);
  std::uintmax_t fastest = 0, smallest = 0;
  for (float level : {0.0f, 8.0f}) {
    ComPtr<IVynAudioEncoder> encoder = Create(u"Nuvex.FlacEncoder");
    ASSERT_EQ(encoder->SetOutputFormatVBR(level), S_OK);
    const std::string path = Path("level" + std::to_string(static_cast<int>(level)) + ".flac");
    EncodeToFile(*encoder, path, pcm);
    EXPECT_EQ(Decode(path), pcm) << "level " << level;
    (level == 0 ? fastest : smallest) = std::filesystem::file_size(path);
  }
  EXPECT_LT(smallest, fastest);
}

// A pipe cannot seek back to the header: the stream is still complete and
// decodes to the input.
TEST_F(FlacEncoderTest, OpenHandleWritesAWholeStreamToAPipeAndLeavesItOpen) {
  std::vector<BYTE> pcm = SyntheticPcm(500, 44100);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::vector<BYTE> received;
  std::thread reader([&] {
    BYTE buffer[65536];
    while (true) {
      ssize_t got = read(ends[0], buffer, sizeof buffer);
      if (got <= 0)
        break;
      received.insert(received.end(), buffer, buffer + got);
    }
  });
  {
    ComPtr<IVynAudioEncoder> encoder = Create(u"Nuvex.FlacEncoder");
    ASSERT_EQ(encoder->OpenHandle(ends[1]), S_OK);
    EXPECT_EQ(WriteAll(*encoder, pcm), S_OK);
    EXPECT_EQ(encoder->Close(), S_OK);
    BSTR name = nullptr;
    EXPECT_EQ(encoder->get_Filename(&name), S_OK);
    EXPECT_EQ(SysStringLen(name), 0u);
    SysFreeString(name);
  }
  // Still ours to close: the encoder did not close it.
  EXPECT_NE(fcntl(ends[1], F_GETFD), -1);
  EXPECT_EQ(close(ends[1]), 0);
  reader.join();
  close(ends[0]);
  const std::string path = Path("piped.flac");
  {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(received.data()),
               static_cast<std::streamsize>(received.size()));
  }
  EXPECT_EQ(Decode(path), pcm);
}

}  // namespace
}  // namespace vyn::testing
