// A deadline for a step of a test that could hang (a deadlock, a wait that
// is never woken): when the step has not finished within its limit, the
// watchdog names it and ends the test process, so the run fails instead of
// hanging until the CI job is killed. A blocked thread cannot be stopped
// any other way.
//
// The watchdog waits on a thread of its own; the step runs on the calling
// thread, so it keeps the thread's queue, error object and last error.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vyn::testing {

class Watchdog {
 public:
  // Watches from now until the object goes; `what` names the step.
  Watchdog(std::chrono::milliseconds limit, std::string what);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  const std::string what_;
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;  // guarded by mutex_
  std::thread thread_;
};

// Runs `body` on the calling thread under a watchdog of `limit`.
void FinishWithin(std::chrono::milliseconds limit,
                  const std::function<void()>& body,
                  std::string what = "a call");

}  // namespace vyn::testing
