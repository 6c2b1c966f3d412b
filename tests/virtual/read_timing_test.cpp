#include "virtual/read_timing.h"

#include <gtest/gtest.h>

namespace vyn::virtual_drive {
namespace {

using std::chrono::milliseconds;

// Catches a model that forgets the seek, charges one for a continuing or
// overlapping read, charges again for sectors still in the drive's buffer,
// lets reads overlap on the drive, reads nothing ahead while the host is
// away, or reads ahead without end.
TEST(ReadTimingTest, ChargesTransferSeeksAndQueuesReadsOneAtATime) {
  // At 10x a drive reads 750 sectors a second: 75 sectors take 100 ms.
  const struct {
    const char* what;
    std::int32_t lba;
    std::int32_t count;
    int asked_at_ms;
    std::chrono::nanoseconds ready_after;
  } kReads[] = {
      {"first read: the head is nowhere yet", 0, 75, 0, milliseconds(80 + 100)},
      {"continues at once", 75, 75, 180, milliseconds(100)},
      {"asked 80 ms before the last ends: waits", 150, 75, 200, milliseconds(80 + 100)},
      {"after an idle second: read ahead, at once", 225, 75, 2000, milliseconds(0)},
      {"more than the read-ahead after an idle second: the rest from now", 300,
       kReadAheadSectors + 75, 3000, milliseconds(100)},
      {"backwards: a seek", 100, 75, 3100, milliseconds(80 + 100)},
      {"forwards with a gap: a seek", 1000, 75, 3280, milliseconds(80 + 100)},
      {"7 sectors back, inside the last read: only 68 new", 1068, 75, 3460,
       ReadTiming::TransferTime(68, 10)},
      {"all inside the buffer: at once", 1100, 20, 3600, milliseconds(0)},
      {"before the last read's start: a seek", 1067, 1, 3600,
       kSeekCost + ReadTiming::TransferTime(1, 10)},
  };
  ReadTiming timing;
  for (const auto& read : kReads) {
    SCOPED_TRACE(read.what);
    EXPECT_EQ(timing.Schedule(read.lba, read.count, 10, milliseconds(read.asked_at_ms)),
              read.ready_after);
  }
  // No waits counted.
  EXPECT_EQ(timing.busy_total(), std::chrono::nanoseconds(milliseconds(6 * 100 + 4 * 80)) +
                                     ReadTiming::TransferTime(kReadAheadSectors + 75, 10) +
                                     ReadTiming::TransferTime(68, 10) +
                                     ReadTiming::TransferTime(1, 10));
  EXPECT_EQ(timing.seek_count(), 4u);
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
