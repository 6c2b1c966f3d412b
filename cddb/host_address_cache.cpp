#include "cddb/host_address_cache.h"

#include "automation/module_lock.h"

namespace vyn {

HostAddressCache& HostAddressCache::Process() {
  static HostAddressCache* const cache = new HostAddressCache;
  // Static objects are destroyed when the module is unloaded, which only
  // happens once nothing of it runs, and at process exit, when a step's
  // thread may still be counted.
  static const struct Release {
    ~Release() {
      if (ModuleLockCount() == 0)
        delete cache;
    }
  } release;
  return *cache;
}

std::optional<std::string> HostAddressCache::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(name);
  if (found == entries_.end())
    return std::nullopt;
  return found->second;
}

void HostAddressCache::Store(const std::string& name, std::string dotted) {
  std::lock_guard lock(mutex_);
  entries_[name] = std::move(dotted);
}

}  // namespace vyn
