/*
 * Searches data for a copy of one reference sector, starting at the expected offset and
 * alternating outward a stereo frame at a time, and returns the offset just past the first match.
 */
#include "extract/overlap_match.h"

#include <algorithm>
#include <cstring>

#include "extract/audio_units.h"

namespace vyn {

OverlapMatch MatchOverlap(std::span<const BYTE> reference,
                          std::span<const BYTE> data,
                          std::uint32_t expected) {
  const auto length = static_cast<std::uint32_t>(data.size());
  const std::uint32_t window = std::min(length, kSearchWindowBytes);
  if (reference.size() != kSectorBytes || data.empty() || window <= kSectorBytes)
    return {};
  // Candidates are the starts of a whole copy inside the window.
  const std::uint32_t last = window - kSectorBytes;
  auto matches_at = [&](std::uint32_t position) {
    return std::memcmp(data.data() + position, reference.data(), kSectorBytes) == 0;
  };
  // Reach is the farther of the two sides, so both directions are searched out to the window's
  // ends.
  const std::uint32_t reach = std::max(expected, last > expected ? last - expected : 0);
  for (std::uint32_t i = 0; i <= reach; i += kStereoFrameBytes) {
    if (i <= expected && expected - i <= last && matches_at(expected - i))
      return {expected - i + kSectorBytes, false};
    if (i > 0 && expected + i <= last && matches_at(expected + i))
      return {expected + i + kSectorBytes, false};
  }
  // With no match, the offset is the expected end clamped to the data length.
  return {std::min(expected + kSectorBytes, length), length > kSectorBytes};
}

}  // namespace vyn
