// Which sectors a job delivers and how far its reads may reach. A job
// delivers its track's first to last sector, both included, exactly: that
// is the track's Size, one sector long or many. A short track is not padded
// to a minimum length, which would add silence or the next track's audio.
// Reads may run past the track into the audio that follows it in the same
// session, never beyond: a drive refuses a READ CD that reaches a session's
// lead-out or the gap after it, and the valid sectors of that command would
// be lost with it. Likewise, reads shifted back by a read offset reach no
// further than the start of the run of audio the track belongs to: the
// disc's first sector before the first track, never the lead-in, a data
// track or an earlier session.
// Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <limits>

#include "drive/disc_toc.h"

namespace vyn {

inline constexpr std::int32_t kNoReadLimit = std::numeric_limits<std::int32_t>::max();

struct TrackRange {
  std::int32_t first_lba = 0;  // first sector delivered
  std::int32_t end_lba = 0;    // one past the last sector delivered
  // One past the last sector a READ CD may ask for: the end of the
  // session's audio, or kNoReadLimit when the table does not say.
  std::int32_t read_limit_lba = kNoReadLimit;
  // The first sector a READ CD may ask for.
  std::int32_t read_floor_lba = 0;
  std::int32_t sectors() const { return end_lba - first_lba; }
  friend bool operator==(const TrackRange&, const TrackRange&) = default;
};

// The range of the track at 0-based position `track_index` of the table
// (the entry there, whatever its number). A position the table does not
// have gives an empty range.
TrackRange RangeOfTrack(const DiscToc& toc, int track_index);

}  // namespace vyn
