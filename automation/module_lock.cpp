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

Result<void> StartModuleBackgroundThread(std::function<void()> body) {
  auto thread = StartModuleThread(std::move(body));
  if (!thread)
    return thread.error();
  thread->Abandon();
  return {};
}

}  // namespace vyn
