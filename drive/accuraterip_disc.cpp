/*
 * Sums the database identifiers over the audio entries only; unsigned arithmetic wraps, giving the
 * modulo 2^32.
 */
#include "drive/accuraterip_disc.h"

#include <algorithm>

namespace vyn {

std::vector<int> AccurateRipTrackPositions(const DiscToc& toc) {
  std::vector<int> positions;
  for (int position = 0; position < toc.TrackCount(); ++position) {
    if (IsAudioEntry(toc, position))
      positions.push_back(position);
  }
  return positions;
}

AccurateRipIds ComputeAccurateRipIds(const DiscToc& toc) {
  const std::vector<int> positions = AccurateRipTrackPositions(toc);
  if (positions.empty())
    return {};
  AccurateRipIds ids;
  ids.track_count = static_cast<std::int32_t>(positions.size());
  std::uint32_t number = 0;
  for (int position : positions) {
    const auto start = static_cast<std::uint32_t>(toc.start_lba[position]);
    ids.id1 += start;
    ids.id2 += std::max<std::uint32_t>(start, 1) * ++number;
  }
  // The lead-out is the table's last entry. For audio tracks at 0 and 1000 with the lead-out at
  // 5000: id1 = 6000 and id2 = 1x1 + 1000x2 + 5000x3 = 17001.
  const auto lead_out = static_cast<std::uint32_t>(toc.start_lba[toc.entry_count - 1]);
  ids.id1 += lead_out;
  ids.id2 += lead_out * (number + 1);
  return ids;
}

}  // namespace vyn
