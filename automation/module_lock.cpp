/*
 * Owns the module's single lock count, built on first use, and starts threads that count in it.
 */
#include "automation/module_lock.h"

namespace vyn {

LockCount& ModuleLocks() {
  static LockCount count;
  return count;
}

long ModuleLockCount() {
  return ModuleLocks().value();
}

Result<Thread> StartModuleThread(std::function<void()> body) {
  return Thread::Start(std::move(body), ModuleLocks());
}

}  // namespace vyn
