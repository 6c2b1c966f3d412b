// The entry points of the loadable module libvynctl.so, and its type
// library under the well-known symbol. These are the only names the module
// exports (vynctl.map).
#include "automation/module_lock.h"
#include "automation/type_library.h"
#include "control/class_factory.h"
#include "control/server_registration.h"
#include "control/type_library_registration.h"
#include "platform/com/server_exports.h"
#include "platform/win/module.h"

extern "C" {

// The name is vyn::tlb::kTypeLibrarySymbol.
VYN_EXPORT extern const vyn::tlb::Library* const VynTypeLibrary1;

}  // extern "C"

const vyn::tlb::Library* const VynTypeLibrary1 = &vyn::kVynTypeLibrary;

namespace {

// This module's full path, as the registry records it.
std::string ModulePath() {
  return vyn::ModulePathContaining(reinterpret_cast<const void*>(&DllRegisterServer));
}

}  // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return vyn::GetControlClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
  return vyn::ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
  std::string path = ModulePath();
  if (path.empty())
    return E_UNEXPECTED;
  if (HRESULT hr = vyn::WriteServerEntries(path); FAILED(hr))
    return hr;
  return vyn::RegisterModuleTypeLibrary(path);
}

HRESULT DllUnregisterServer() {
  vyn::RemoveServerEntries();
  std::string path = ModulePath();
  if (!path.empty())
    vyn::UnregisterModuleTypeLibrary(path);
  return S_OK;
}
