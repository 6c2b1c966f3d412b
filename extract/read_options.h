// How a job reads its track: the drive's read offset and the secure mode.
// The control's settings when the job starts; value type.
#pragma once

#include <cstdint>
#include <vector>

namespace vyn {

// The largest read offset a drive is known to have, in stereo samples.
inline constexpr int kMaxReadOffset = 5880;

struct ReadOptions {
  // The drive delivers a sector's audio this many samples late (positive)
  // or early; the reader shifts what it delivers back by as many.
  int offset_samples = 0;
  // Every chunk is read until two reads agree, instead of once.
  bool secure = false;
};

// What reading a track met, for the track's result.
struct ReadReport {
  std::vector<std::int32_t> unreadable_lbas;  // ascending, each once
  // Sectors read more than once before they were delivered right: those a
  // sector-by-sector retry read when nothing of their chunk stayed
  // unreadable, and, in secure mode, those whose reads disagreed (or
  // failed) before two agreed. Ascending, each once; never unreadable.
  std::vector<std::int32_t> recovered_lbas;
  int jitter_misses = 0;
  // Sectors read again because a READ CD failed (the sector-by-sector
  // retry) or, in secure mode, because two reads did not yet agree (reads
  // beyond the two every chunk gets); the overlap of jitter correction is
  // not counted.
  int rereads = 0;
};

}  // namespace vyn
