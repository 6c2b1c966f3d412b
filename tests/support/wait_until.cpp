/*
 * Loops on done with the steady clock; the deadline is checked only after a false answer, so a
 * done that is already true returns at once, even past the deadline.
 */
#include "tests/support/wait_until.h"

#include <thread>

namespace vyn::testing {

bool WaitUntil(RealTime deadline,
               const std::function<bool()>& done,
               std::chrono::milliseconds poll) {
  while (!done()) {
    // Asking done once more lets a condition that came true during the last sleep still pass.
    if (std::chrono::steady_clock::now() >= deadline)
      return done();
    if (poll.count() > 0)
      std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace vyn::testing
