// The module's lock count: how many things of this module are alive that
// keep it from being unloaded. Every object the module hands out holds a
// ModuleLock for its life, the class factory's LockServer holds one per
// lock, and every thread the module starts holds one until no code of the
// module runs on it any more (the platform drops it after the body).
// DllCanUnloadNow answers S_OK only at zero: a host that frees unused
// libraries must not unload code that a track, a record or a thread still runs.
//
// Thread-safe.
#pragma once

#include <functional>

#include "platform/com/result.h"
#include "platform/win/sync/lock_count.h"
#include "platform/win/sync/thread.h"

namespace vyn {

// The one count of this module.
LockCount& ModuleLocks();
long ModuleLockCount();

// Holds one module lock for as long as the owning object lives.
class ModuleLock {
 public:
  ModuleLock() : lock_(ModuleLocks()) {}

 private:
  LockCountHold lock_;
};

// Starts a thread that counts in the module's lock count for its whole
// life: how every thread of the module is started. A thread that nobody
// waits for is abandoned by its starter; it ends on its own, and the
// module stays loaded until it has. Tests make it fail with a
// ScopedThreadStartFailure.
Result<Thread> StartModuleThread(std::function<void()> body);

}  // namespace vyn
