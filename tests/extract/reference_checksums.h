// The checksum definitions written out plainly, sample by sample, as
// reference values for tests: a bitwise CRC-32 and the AccurateRip sums in
// 64-bit arithmetic over little-endian 16-bit stereo PCM.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "extract/track_checksums.h"

namespace vyn::testing {

inline std::uint32_t BitwiseCrc32(const std::vector<BYTE>& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (BYTE byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return crc ^ 0xFFFFFFFF;
}

// `first`: the disc's first audio track; `last`: its last.
inline ChecksumValues ReferenceChecksums(const std::vector<BYTE>& pcm, bool first, bool last) {
  const std::uint64_t count = pcm.size() / 4;
  std::uint64_t v1 = 0;
  std::uint64_t v2 = 0;
  int peak = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const BYTE* p = &pcm[4 * i];
    const auto left = static_cast<std::int16_t>(p[0] | p[1] << 8);
    const auto right = static_cast<std::int16_t>(p[2] | p[3] << 8);
    peak = std::max({peak, std::abs(int{left}), std::abs(int{right})});
    const std::uint64_t position = i + 1;
    if (first && position < 5 * 588)
      continue;
    if (last && position + 5 * 588 > count)
      continue;
    const std::uint64_t value = std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 |
                                std::uint64_t{p[2]} << 16 | std::uint64_t{p[3]} << 24;
    const std::uint64_t product = value * position;
    v1 += product & 0xFFFFFFFF;
    v2 += (product & 0xFFFFFFFF) + (product >> 32);
  }
  return {BitwiseCrc32(pcm), static_cast<std::uint32_t>(v1), static_cast<std::uint32_t>(v2), peak};
}

}  // namespace vyn::testing
