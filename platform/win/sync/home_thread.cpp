/*
 * Records a thread id, at construction or at first use, and aborts the process with the call site
 * when a check runs on another thread.
 */
#include "platform/win/sync/home_thread.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/sync/thread.h"

namespace vyn {

HomeThread::HomeThread(Binding binding)
    : id_(binding == Binding::kNow ? GetCurrentThreadId() : 0) {}

bool HomeThread::IsCurrent() const {
  const DWORD current = GetCurrentThreadId();
  DWORD home = 0;
  // The first caller on an unbound object (id 0) binds it atomically; a thread that loses the race
  // gets the winner's id in home.
  if (id_.compare_exchange_strong(home, current, std::memory_order_acq_rel))
    return true;
  return home == current;
}

void HomeThread::Check(const char* file, int line) const {
  if (IsCurrent())
    return;
  std::fprintf(stderr, "%s:%d: called on thread %lu, not on its home thread %lu\n", file, line,
               static_cast<unsigned long>(GetCurrentThreadId()),
               static_cast<unsigned long>(id_.load(std::memory_order_acquire)));
  std::abort();
}

}  // namespace vyn
