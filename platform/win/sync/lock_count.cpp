#include "platform/win/sync/lock_count.h"

namespace vyn {

// Out of line on purpose: a thread's last act is a Drop, and it must run
// this library's code, never a copy inlined into the module it counts for.
void LockCount::Add() {
  count_.fetch_add(1, std::memory_order_relaxed);
}

void LockCount::Drop() {
  count_.fetch_sub(1, std::memory_order_acq_rel);
}

long LockCount::value() const {
  return count_.load(std::memory_order_acquire);
}

}  // namespace vyn
