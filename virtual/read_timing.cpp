#include "virtual/read_timing.h"

#include <algorithm>

namespace vyn::virtual_drive {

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
  Duration cost(0);
  if (head_known_ && lba >= buffer_first_ && lba <= next_lba_) {
    cost = TransferTime(end - next_lba_, speed);  // only what lies beyond the buffer
    buffer_first_ = lba;
    next_lba_ = std::max(next_lba_, end);
  } else {
    cost = kSeekCost + TransferTime(end - lba, speed);
    ++seeks_;
    buffer_first_ = lba;
    next_lba_ = end;
  }
  head_known_ = true;
  busy_until_ = std::max(now, busy_until_) + cost;
  busy_total_ += cost;
  return busy_until_ - now;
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
