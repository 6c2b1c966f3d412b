/*
 * Checks WAV bytes two ways, reading every field straight from the bytes. ReadCdWav walks the RIFF
 * chunks in order, as a player would, and returns the first data chunk once a CD-audio format
 * chunk has come before it, or nothing with the reason put in `why`. WavData instead expects the
 * fixed 46-byte layout at fixed offsets and reports each mismatch as a test failure. The
 * HeaderDataLength pair read only that layout's data length field.
 */
#include "tests/support/wav_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "tests/support/file_bytes.h"

namespace vyn::testing {
namespace {

// Offsets of that layout: RIFF header 0 to 11, the "fmt " id at 12 and its size at 16, the 18-byte
// format record at 20 to 37, "data" at 38, its length at 42, and samples from 46.
constexpr std::size_t kHeaderBytes = 46;

// The 18-byte format record of 44,100 Hz 16-bit stereo PCM, as written out
// here rather than taken from the writer.
constexpr std::uint8_t kCdAudioFormat[18] = {0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10,
                                             0xB1, 0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x00, 0x00};

// The top byte is widened to unsigned 32 bits before its shift, since a byte promoted to int and
// shifted by 24 could reach the sign bit.
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadCdWav(const std::string& path, std::string* why) {
  std::vector<std::uint8_t> file = FileBytes(path);
  auto fail = [&](const std::string& reason) {
    *why = path + ": " + reason;
    return std::nullopt;
  };
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF WAVE file");
  // The RIFF size counts what follows its own 8 bytes, so a 1,046-byte file must claim 1,038.
  if (Le32(file.data() + 4) != file.size() - 8)
    return fail("RIFF size does not match the file");
  bool format_ok = false;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    std::uint32_t size = Le32(file.data() + at + 4);
    const std::uint8_t* body = file.data() + at + 8;
    if (at + 8 + size > file.size())
      return fail("a chunk runs past the end");
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0) {
      // Any format record of at least 16 bytes passes, so the 18-byte one with its extension field
      // does too; a later format chunk replaces an earlier one's verdict.
      format_ok = size >= 16 && Le16(body) == 1 && Le16(body + 2) == 2 && Le32(body + 4) == 44100 &&
                  Le32(body + 8) == 176400 && Le16(body + 12) == 4 && Le16(body + 14) == 16;
    } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
      if (!format_ok)
        return fail("no CD-audio format chunk before the data");
      return std::vector<std::uint8_t>(body, body + size);
    }
    // Odd-sized chunks carry one pad byte, so a chunk of size 17 moves `at` on by 8 + 17 + 1 = 26.
    at += 8 + size + (size & 1);
  }
  return fail("no data chunk");
}

std::vector<std::uint8_t> WavData(const std::vector<std::uint8_t>& file) {
  const std::string header(file.begin(),
                           file.begin() + std::min<std::size_t>(file.size(), kHeaderBytes));
  EXPECT_GE(file.size(), kHeaderBytes);
  // Stops here so that the fixed offsets below never read past a short file.
  if (file.size() < kHeaderBytes)
    return {};
  EXPECT_EQ(header.substr(0, 4), "RIFF");
  EXPECT_EQ(Le32(file.data() + 4), file.size() - 8) << "RIFF length";
  EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(file.data() + 16), 18u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 20, file.begin() + 38),
            std::vector<std::uint8_t>(std::begin(kCdAudioFormat), std::end(kCdAudioFormat)));
  EXPECT_EQ(header.substr(38, 4), "data");
  EXPECT_EQ(Le32(file.data() + 42), file.size() - kHeaderBytes) << "data length";
  EXPECT_EQ((file.size() - kHeaderBytes) % 4, 0u) << "data ends inside a stereo frame";
  return std::vector<std::uint8_t>(file.begin() + kHeaderBytes, file.end());
}

std::uint32_t HeaderDataLength(std::span<const std::uint8_t> file) {
  return file.size() < kHeaderBytes ? 0 : Le32(file.data() + 42);
}

std::uint32_t HeaderDataLength(const std::filesystem::path& path) {
  std::uint8_t header[kHeaderBytes] = {};
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened, or is shorter than the header, leaves gcount below 46, so the
  // overload above returns 0.
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return HeaderDataLength(
      std::span<const std::uint8_t>(header, static_cast<std::size_t>(in.gcount())));
}

}  // namespace vyn::testing
