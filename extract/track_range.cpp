#include "extract/track_range.h"

#include <algorithm>

namespace vyn {
namespace {

int PositionOfTrack(const DiscToc& toc, int number) {
  for (int i = 0; i < toc.entry_count; ++i) {
    if (toc.track_number[i] == number && toc.track_number[i] != kLeadOutTrack)
      return i;
  }
  return -1;
}

// One past the last sector of the run of audio tracks, each starting right
// after the one before ends, that begins with track `number`. The run ends
// at a data track, at the lead-out and at the end of a session.
std::int32_t EndOfAudioFrom(const DiscToc& toc, int number) {
  int position = PositionOfTrack(toc, number);
  while (position >= 0) {
    const std::int32_t last = TrackEndLba(toc, toc.track_number[position]);
    if (last < 0)
      return kNoReadLimit;
    const int next = position + 1;
    if (next >= toc.entry_count || !IsAudioEntry(toc, next) || toc.start_lba[next] != last + 1 ||
        toc.session_end[position] == SessionEnd::kYes) {
      return last + 1;
    }
    position = next;
  }
  return kNoReadLimit;
}

// The first sector of the run of audio tracks that ends with track
// `number`: the disc's first sector when the run starts with the table's
// first entry (its pregap is audio too), else the run's first track.
std::int32_t StartOfAudioUpTo(const DiscToc& toc, int number) {
  int position = PositionOfTrack(toc, number);
  while (position > 0) {
    const int previous = position - 1;
    if (!IsAudioEntry(toc, previous) || toc.session_end[previous] == SessionEnd::kYes ||
        TrackEndLba(toc, toc.track_number[previous]) + 1 != toc.start_lba[position]) {
      return std::max(toc.start_lba[position], 0);
    }
    position = previous;
  }
  return 0;
}

}  // namespace

TrackRange RangeOfTrack(const DiscToc& toc, int track_index) {
  TrackRange range;
  if (track_index < 0 || track_index >= toc.TrackCount())
    return range;
  const int number = TrackNumberAt(toc, track_index);
  const std::int32_t start = TrackStartLba(toc, number);
  const std::int32_t last = TrackEndLba(toc, number);
  range.first_lba = std::max(start, 0);
  range.end_lba = std::max(last + 1, range.first_lba);
  range.read_limit_lba = EndOfAudioFrom(toc, number);
  range.read_floor_lba = StartOfAudioUpTo(toc, number);
  return range;
}

}  // namespace vyn
