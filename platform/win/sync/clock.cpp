/*
 * Implements the real and scaled clocks over std::chrono::steady_clock and keeps the current clock
 * in an atomic pointer that overrides swap and restore. GetTickCount reads virtual time from
 * whichever clock is current, and Sleep turns virtual milliseconds into real time through its
 * RealDuration.
 */
#include "platform/win/sync/clock.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/win/sync/deadline.h"

namespace vyn {
namespace {

const RealClock g_real_clock;
// Starts at the real clock, so CurrentClock works before any override.
std::atomic<const Clock*> g_clock{&g_real_clock};

Clock::TimePoint SteadyNow() {
  return std::chrono::duration_cast<Clock::TimePoint>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

Clock::TimePoint RealClock::Now() const {
  return SteadyNow();
}

// A factor that is not positive becomes 1.0, so RealDuration never divides by zero or a negative.
// Virtual time continues from the clock current now, so it does not jump back.
ScaledClock::ScaledClock(double factor)
    : factor_(factor > 0 ? factor : 1.0),
      virtual_start_(CurrentClock().Now()),
      real_start_(std::chrono::steady_clock::now()) {}

// Example: with factor 4 and 10 ms of real time since construction, this gives virtual_start_ plus
// 40 ms.
Clock::TimePoint ScaledClock::Now() const {
  auto real = std::chrono::steady_clock::now() - real_start_;
  return virtual_start_ +
         Duration(static_cast<Duration::rep>(static_cast<double>(real.count()) * factor_));
}

// Example: 10 ns of virtual time at factor 4 gives ceil(2.5) = 3 ns of real time.
Clock::Duration ScaledClock::RealDuration(Duration span) const {
  // Round up, so a wait never ends before its virtual span has passed.
  return Duration(
      static_cast<Duration::rep>(std::ceil(static_cast<double>(span.count()) / factor_)));
}

const Clock& CurrentClock() {
  return *g_clock.load(std::memory_order_acquire);
}

ScopedClockOverride::ScopedClockOverride(const Clock& clock)
    : previous_(g_clock.exchange(&clock, std::memory_order_acq_rel)) {}

ScopedClockOverride::~ScopedClockOverride() {
  g_clock.store(previous_, std::memory_order_release);
}

}  // namespace vyn

DWORD GetTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(vyn::CurrentClock().Now());
  // Truncating to DWORD makes the count wrap modulo 2^32 milliseconds.
  return static_cast<DWORD>(static_cast<std::uint64_t>(ms.count()));
}

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  // INFINITE never returns; it sleeps a day at a time, forever.
  if (ms == INFINITE) {
    for (;;)
      std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(vyn::CurrentClock().RealDuration(std::chrono::milliseconds(ms)));
}
