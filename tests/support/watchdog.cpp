/*
 * A Watchdog starts a thread that waits up to its limit for done_ and aborts the whole process
 * with a message if it is still false; the destructor sets done_, wakes that thread and joins it.
 * FinishWithin runs a call inside one.
 */
#include "tests/support/watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace vyn::testing {

Watchdog::Watchdog(std::chrono::milliseconds limit, std::string what)
    : what_(std::move(what)), thread_([this, limit] {
        std::unique_lock lock(mutex_);
        // The predicate form rechecks done_ after spurious wakeups and answers false only when the
        // limit passes with done_ still unset.
        if (!done_changed_.wait_for(lock, limit, [this] { return done_; })) {
          std::fprintf(stderr, "Watchdog: %s did not finish within %lld ms (hung or deadlocked)\n",
                       what_.c_str(), static_cast<long long>(limit.count()));
          std::fflush(stderr);
          // stderr is flushed first so the message is not lost when abort ends the process.
          std::abort();
        }
      }) {}

Watchdog::~Watchdog() {
  {
    // Set under the lock, so the thread cannot check done_ and then miss the notify.
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  done_changed_.notify_all();
  thread_.join();
}

void FinishWithin(std::chrono::milliseconds limit,
                  const std::function<void()>& body,
                  std::string what) {
  Watchdog watchdog(limit, std::move(what));
  body();
}

}  // namespace vyn::testing
