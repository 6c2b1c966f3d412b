// The disc as the AccurateRip database identifies it: which tracks it
// counts and the two identifiers summed from their start addresses.
//
// The database counts audio tracks only, numbered 1.. in disc order (a
// data track before them, as on a mixed-mode disc, is left out and does
// not shift the numbers). Its lead-out is the disc's own, the last
// session's: on a disc with a data session after the audio (CD-Extra)
// the identifiers still end with the lead-out after that data track, not
// with the end of the audio session.
//   id1 = sum of the counted tracks' start LBAs + lead-out LBA
//   id2 = sum of max(start LBA, 1) x counted number + lead-out x (count + 1)
// both modulo 2^32.
//
// Pure functions of the table; thread-safe.
#pragma once

#include <cstdint>
#include <vector>

#include "drive/disc_toc.h"

namespace vyn {

struct AccurateRipIds {
  std::int32_t track_count = 0;
  std::uint32_t id1 = 0;
  std::uint32_t id2 = 0;
  friend bool operator==(const AccurateRipIds&, const AccurateRipIds&) = default;
};

// Table positions of the tracks the database counts, in order.
std::vector<int> AccurateRipTrackPositions(const DiscToc& toc);

// All zeros for a table without audio tracks.
AccurateRipIds ComputeAccurateRipIds(const DiscToc& toc);

}  // namespace vyn
