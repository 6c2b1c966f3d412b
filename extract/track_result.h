// What the last extraction of a track delivered and met: the checksums of
// the delivered audio, what reading it met, how it was read, and whether
// all of it arrived.
//
// Value type.
#pragma once

#include "extract/read_options.h"
#include "extract/track_checksums.h"

namespace vyn {

struct TrackResult {
  ChecksumValues checksums;
  ReadReport report;
  ReadOptions options;
  // Every byte of the track delivered and finished in its output, neither
  // cancelled nor failed. Unreadable sectors arrive as zeros and still
  // count as delivered: the report lists them.
  bool complete = false;
};

}  // namespace vyn
