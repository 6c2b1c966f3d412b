/*
 * Implements the class factories and the module's per-class factory table. Get finds the class by
 * clsid, makes its factory on first request under the mutex, and queries it for the requested
 * interface. CreateInstance refuses aggregation and then runs the class's creation. LockServer
 * pairs each counted lock with a module lock.
 */
#include "automation/class_factory.h"

#include "automation/module_lock.h"

namespace vyn {
namespace {

// Lowers `count` by one unless it is zero; false when it was.
bool TakeOneIfAny(std::atomic<long>& count) {
  long held = count.load();
  // A failed compare_exchange_weak reloads `held`, so the loop retries with the fresh value and
  // stops once it reads zero.
  while (held > 0) {
    if (count.compare_exchange_weak(held, held - 1))
      return true;
  }
  return false;
}

}  // namespace

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (outer)
    return CLASS_E_NOAGGREGATION;
  return create_(iid, object);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (lock) {
    server_locks_.fetch_add(1);
    ModuleLocks().Add();
    return S_OK;
  }
  // Drops a module lock only when this factory counted one, so an unmatched unlock leaves the
  // count at zero.
  if (TakeOneIfAny(server_locks_))
    ModuleLocks().Drop();
  return S_OK;
}

ClassObjects::ClassObjects(std::vector<CreatableClass> classes)
    : classes_(std::move(classes)), factories_(classes_.size()) {}

HRESULT ClassObjects::Get(REFCLSID clsid, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  std::size_t index = 0;
  while (index < classes_.size() && classes_[index].clsid != clsid)
    ++index;
  if (index == classes_.size())
    return CLASS_E_CLASSNOTAVAILABLE;
  ComPtr<ClassFactory> made;
  {
    std::lock_guard lock(mutex_);
    // If Create yields null, the slot stays empty and a later Get tries again.
    if (!factories_[index])
      factories_[index] = ClassFactory::Create(classes_[index].create);
    made = factories_[index];
  }
  if (!made)
    return E_OUTOFMEMORY;
  return made->QueryInterface(iid, object);
}

}  // namespace vyn
