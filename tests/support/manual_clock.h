// A clock that stands still until the test moves it: for code that reads
// the time (to measure a speed, say) without waiting on it. Waiting on it
// would block for the span asked, as on the real clock.
//
// Thread-safe: the time may be read from any thread while the test moves it.
#pragma once

#include <atomic>

#include "platform/win/sync/clock.h"

namespace vyn {

class ManualClock final : public Clock {
 public:
  TimePoint Now() const override { return TimePoint(now_.load()); }
  Duration RealDuration(Duration span) const override { return span; }

  void Advance(Duration span) { now_ += span.count(); }
  // Moves to `at` since the clock's start; never backwards.
  void AdvanceTo(Duration at) {
    if (at.count() > now_.load())
      now_.store(at.count());
  }

 private:
  std::atomic<Duration::rep> now_{0};
};

}  // namespace vyn
