#include "control/class_factory.h"

#include <mutex>

#include "automation/class_ids.h"
#include "automation/module_lock.h"
#include "control/vyn_cd_ripper.h"

namespace vyn {
namespace {

// Lowers `count` by one unless it is zero; false when it was.
bool TakeOneIfAny(std::atomic<long>& count) {
  long held = count.load();
  while (held > 0) {
    if (count.compare_exchange_weak(held, held - 1))
      return true;
  }
  return false;
}

}  // namespace

HRESULT ControlClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (outer)
    return CLASS_E_NOAGGREGATION;
  return CreateVynCDRipper(nullptr, iid, object);
}

HRESULT ControlClassFactory::LockServer(BOOL lock) {
  if (lock) {
    server_locks_.fetch_add(1);
    ModuleLocks().Add();
    return S_OK;
  }
  if (TakeOneIfAny(server_locks_))
    ModuleLocks().Drop();
  return S_OK;
}

HRESULT GetControlClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_VynCDRipper)
    return CLASS_E_CLASSNOTAVAILABLE;
  // Released by the static's destructor when the module is unloaded. The
  // factory holds no module lock: its own static would then keep the module
  // loaded for ever; a host that wants that calls LockServer.
  static std::mutex mutex;
  static ComPtr<ControlClassFactory> factory;  // guarded by mutex
  ComPtr<ControlClassFactory> made;
  {
    std::lock_guard lock(mutex);
    if (!factory)
      factory = ControlClassFactory::Create();
    made = factory;
  }
  if (!made)
    return E_OUTOFMEMORY;
  return made->QueryInterface(iid, object);
}

}  // namespace vyn
