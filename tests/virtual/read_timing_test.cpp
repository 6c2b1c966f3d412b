#include "virtual/read_timing.h"

#include <gtest/gtest.h>

namespace vyn::virtual_drive {
namespace {

using std::chrono::milliseconds;

// Catches a model that forgets the seek, charges one for a continuing
// read, lets reads overlap on the drive, or keeps reading ahead while the
// host is away.
TEST(ReadTimingTest, ChargesTransferSeeksAndQueuesReadsOneAtATime) {
  // At 10x a drive reads 750 sectors a second: 75 sectors take 100 ms.
  static const struct {
    const char* what;
    std::int32_t lba;
    std::int32_t count;
    int asked_at_ms;
    int ready_after_ms;
  } kReads[] = {
      {"first read: the head is nowhere yet", 0, 75, 0, 80 + 100},
      {"continues at once", 75, 75, 180, 100},
      {"asked 80 ms before the last ends: waits", 150, 75, 200, 80 + 100},
      {"after an idle second: no read-ahead", 225, 75, 2000, 100},
      {"backwards: a seek", 100, 75, 2100, 80 + 100},
      {"forwards with a gap: a seek", 300, 75, 2280, 80 + 100},
  };
  ReadTiming timing;
  for (const auto& read : kReads) {
    SCOPED_TRACE(read.what);
    EXPECT_EQ(timing.Schedule(read.lba, read.count, 10, milliseconds(read.asked_at_ms)),
              milliseconds(read.ready_after_ms));
  }
  EXPECT_EQ(timing.busy_total(), milliseconds(6 * 100 + 3 * 80));  // no waits counted
  EXPECT_EQ(timing.seek_count(), 3u);
}

// Catches a speed-less drive that still delays or counts, and a reset that
// keeps the head's place (the next read must seek).
TEST(ReadTimingTest, SpeedZeroIsInstantAndResetForgetsTheHead) {
  ReadTiming timing;
  EXPECT_EQ(timing.Schedule(0, 26, 0, milliseconds(0)), milliseconds(0));
  EXPECT_EQ(timing.seek_count(), 0u);
  EXPECT_EQ(timing.Schedule(0, 75, 1, milliseconds(0)), milliseconds(80 + 1000));
  timing.Reset();
  EXPECT_EQ(timing.busy_total(), milliseconds(0));
  EXPECT_EQ(timing.Schedule(75, 75, 1, milliseconds(0)), milliseconds(80 + 1000));
  EXPECT_EQ(ReadTiming::TransferTime(74 * 60 * 75, 48), milliseconds(92500));
}

}  // namespace
}  // namespace vyn::virtual_drive
