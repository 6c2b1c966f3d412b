// How long a drive spinning at a fixed speed takes to deliver READ CD
// data. At N× the drive reads 75·N sectors a second. Sectors of the
// previous read are still in the drive's buffer: a read that starts inside
// them (an overlapping re-read) or just behind them (a continuation) gets
// those at once and reads only the sectors beyond; any other read first
// pays a fixed seek (the first read of all, with the head at an unknown
// place, too). The drive works on one read at a time: a read asked for
// while the previous one is still under way starts when that one ends.
// Between reads it goes on reading the sectors that follow into its
// buffer, as drives do, until kReadAheadSectors wait there: a host that
// asks again within that time loses nothing; one that stays away longer
// (a stalled rip) stops the drive, and the rip takes longer than the
// disc's read time by as much.
//
// Speed 0 models no drive time at all (every read is instant, and nothing
// is counted).
//
// Thread-safe: one mutex guards the head's state.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace vyn::virtual_drive {

inline constexpr std::chrono::milliseconds kSeekCost{80};
inline constexpr int kSectorsPerSecondAt1x = 75;
// A 1 MiB read-ahead buffer, smaller than most drives have.
inline constexpr std::int32_t kReadAheadSectors = (1 << 20) / 2352;

class ReadTiming {
 public:
  using Duration = std::chrono::nanoseconds;
  using TimePoint = std::chrono::nanoseconds;  // on the platform clock's line

  // The drive time of `sectors` read in one go at `speed`×, without a seek.
  static Duration TransferTime(std::int64_t sectors, std::uint32_t speed);

  // A READ CD of `count` sectors from `lba` asked for at `now` of a drive
  // at `speed`×: how long after `now` the drive has the data.
  Duration Schedule(std::int32_t lba, std::int32_t count, std::uint32_t speed, TimePoint now);

  // The drive time modelled so far (transfers and seeks, not the waits for
  // the host), and how many seeks it holds.
  Duration busy_total() const;
  std::uint32_t seek_count() const;
  // Forgets the head's place and the totals.
  void Reset();

 private:
  mutable std::mutex mutex_;
  bool head_known_ = false;        // guarded by mutex_
  std::int32_t buffer_first_ = 0;  // guarded by mutex_: the previous read's start
  std::int32_t next_lba_ = 0;      // guarded by mutex_: the end of the sectors read
  TimePoint busy_until_{0};        // guarded by mutex_
  Duration busy_total_{0};         // guarded by mutex_
  std::uint32_t seeks_ = 0;        // guarded by mutex_
};

}  // namespace vyn::virtual_drive
