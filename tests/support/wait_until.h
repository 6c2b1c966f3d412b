// Waiting in a test for a condition that another thread or process brings
// about, with a deadline in real time (never the product's clock, which a
// test may run faster), so a condition that never comes fails the test
// instead of hanging it.
//
// Any thread; the condition is checked on the calling thread.
#pragma once

#include <chrono>
#include <functional>

namespace vyn::testing {

using RealTime = std::chrono::steady_clock::time_point;

// The point `limit` of real time from now.
inline RealTime FromNow(std::chrono::milliseconds limit) {
  return std::chrono::steady_clock::now() + limit;
}

// Checks `done` until it returns true or `deadline` passes, sleeping
// `poll` between checks (0: checks again at once, for a `done` that blocks
// for a while itself). Returns the last answer of `done`, which is asked
// once more after the deadline.
bool WaitUntil(RealTime deadline,
               const std::function<bool()>& done,
               std::chrono::milliseconds poll = std::chrono::milliseconds(1));

}  // namespace vyn::testing
