// LockCount: how many things keep a loadable module in memory (its live
// objects, its running threads, its class factory's locks). The module
// owns the count; the platform's threads hold a unit of it (thread.h) and
// drop it from here, after the module's code on the thread is done.
//
// Thread-safe: changed and read with atomic operations from any thread.
#pragma once

#include <atomic>

namespace vyn {

class LockCount {
 public:
  LockCount() = default;
  LockCount(const LockCount&) = delete;
  LockCount& operator=(const LockCount&) = delete;

  void Add();
  // Every Drop matches an Add of the same holder.
  void Drop();
  long value() const;

 private:
  std::atomic<long> count_{0};
};

// Holds one unit of a count for as long as it lives.
class LockCountHold {
 public:
  explicit LockCountHold(LockCount& count) : count_(count) { count_.Add(); }
  ~LockCountHold() { count_.Drop(); }
  LockCountHold(const LockCountHold&) = delete;
  LockCountHold& operator=(const LockCountHold&) = delete;

 private:
  LockCount& count_;
};

}  // namespace vyn
