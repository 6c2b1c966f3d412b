/*
 * Turns virtual time-outs into real steady_clock deadlines through the current clock's
 * RealDuration, and sleeps until one passes.
 */
#include "platform/win/sync/deadline.h"

#include <thread>

namespace vyn {

Deadline Deadline::AfterMs(DWORD ms) {
  if (ms == INFINITE)
    return Never();
  return After(std::chrono::milliseconds(ms));
}

Deadline Deadline::After(Clock::Duration span) {
  // A zero or negative span, such as a virtual time AtVirtual finds already reached, is due at
  // once.
  if (span <= Clock::Duration::zero())
    return Deadline(std::chrono::steady_clock::now());
  auto real = CurrentClock().RealDuration(span);
  return Deadline(std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<RealTime::duration>(real));
}

Deadline Deadline::AtVirtual(Clock::TimePoint when) {
  return After(when - CurrentClock().Now());
}

void SleepUntil(Deadline deadline) {
  while (!deadline.Passed())
    std::this_thread::sleep_until(deadline.when());
}

}  // namespace vyn
