// HomeThread: remembers the thread an object belongs to, so its members
// can check that they run there. Debug builds check with
// VYN_CHECK_HOME_THREAD, which ends the process with the place of the
// call when a member runs elsewhere; release builds keep neither the
// member (VYN_HOME_THREAD) nor the check.
//
// Thread-safe: IsCurrent may be called from any thread; an object bound at
// first use binds to the first thread that asks.
#pragma once

#include <atomic>

#include "platform/win/types.h"

namespace vyn {

class HomeThread {
 public:
  // Binds to the first thread that calls IsCurrent: for an object made on
  // another thread than the one it serves.
  enum class Binding { kNow, kAtFirstUse };

  explicit HomeThread(Binding binding = Binding::kNow);
  HomeThread(const HomeThread&) = delete;
  HomeThread& operator=(const HomeThread&) = delete;

  // True on the home thread (binding it first, if it is not bound yet).
  bool IsCurrent() const;
  // Ends the process with `file`:`line` when not on the home thread.
  void Check(const char* file, int line) const;

 private:
  mutable std::atomic<DWORD> id_;  // 0: not bound yet
};

}  // namespace vyn

#ifdef NDEBUG
#define VYN_HOME_THREAD(name, ...) static_assert(true, "")
#define VYN_CHECK_HOME_THREAD(name) ((void)0)
#else
// Declares the member `name`; the optional argument is a HomeThread::Binding.
#define VYN_HOME_THREAD(name, ...) \
  ::vyn::HomeThread name {         \
    __VA_ARGS__                    \
  }
#define VYN_CHECK_HOME_THREAD(name) (name).Check(__FILE__, __LINE__)
#endif
