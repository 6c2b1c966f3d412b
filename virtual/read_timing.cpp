/*
 * Models when a drive at a fixed speed has READ CD data ready. Schedule keeps the previous read's
 * extent and the time the drive is busy until, then charges either a buffered continuation or a
 * seek plus a full transfer, both timed by TransferTime. The totals accumulate until Reset.
 */
#include "virtual/read_timing.h"

#include <algorithm>

namespace vyn::virtual_drive {

// The result is sectors × 10^9 / (75 × speed) nanoseconds, so 150 sectors at 2× take exactly one
// second.
ReadTiming::Duration ReadTiming::TransferTime(std::int64_t sectors, std::uint32_t speed) {
  if (speed == 0 || sectors <= 0)
    return Duration(0);
  const std::int64_t per_second = std::int64_t{kSectorsPerSecondAt1x} * speed;
  return Duration(sectors * std::int64_t{1'000'000'000} / per_second);
}

ReadTiming::Duration ReadTiming::Schedule(std::int32_t lba,
                                          std::int32_t count,
                                          std::uint32_t speed,
                                          TimePoint now) {
  if (speed == 0)
    return Duration(0);
  std::lock_guard lock(mutex_);
  const std::int32_t end = lba + std::max(count, 0);
  TimePoint ready;
  // A buffer hit is a read that starts between the previous read's start and its end. For example,
  // after reading LBA 0 to 27, a read of 27 sectors from LBA 27 pays only for those 27, counted
  // from busy_until_.
  if (head_known_ && lba >= buffer_first_ && lba <= next_lba_) {
    // Only what lies beyond the buffer is new. The drive has been reading
    // it since the last read ended, up to its read-ahead, and has stood
    // still from then until now.
    const std::int32_t fresh = std::max(end - next_lba_, 0);
    ready = std::max(now, busy_until_ + TransferTime(fresh, speed));
    // Read-ahead stops after kReadAheadSectors, so the remainder can only start at now.
    if (fresh > kReadAheadSectors)
      ready = std::max(ready, now + TransferTime(fresh - kReadAheadSectors, speed));
    busy_total_ += TransferTime(fresh, speed);
    next_lba_ = std::max(next_lba_, end);
  } else {
    // A miss, or the first read of all, pays a seek plus every requested sector, starting after
    // any read still under way.
    const Duration cost = kSeekCost + TransferTime(end - lba, speed);
    ready = std::max(now, busy_until_) + cost;
    busy_total_ += cost;
    ++seeks_;
    next_lba_ = end;
  }
  head_known_ = true;
  buffer_first_ = lba;
  busy_until_ = ready;
  return ready - now;
}

ReadTiming::Duration ReadTiming::busy_total() const {
  std::lock_guard lock(mutex_);
  return busy_total_;
}

std::uint32_t ReadTiming::seek_count() const {
  std::lock_guard lock(mutex_);
  return seeks_;
}

void ReadTiming::Reset() {
  std::lock_guard lock(mutex_);
  head_known_ = false;
  buffer_first_ = 0;
  next_lba_ = 0;
  busy_until_ = TimePoint(0);
  busy_total_ = Duration(0);
  seeks_ = 0;
}

}  // namespace vyn::virtual_drive
