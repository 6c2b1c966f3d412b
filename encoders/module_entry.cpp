// The entry points of the loadable module libvynenc.so, the only names it
// exports (vynenc.map). The encoders' interfaces are described by the
// control's type library, which this module carries too: IDispatch is
// served from it, so it registers no library of its own.
#include "automation/module_lock.h"
#include "encoders/class_factory.h"
#include "encoders/server_registration.h"
#include "platform/com/server_exports.h"
#include "platform/win/module.h"

namespace {

// This module's full path, as the registry records it.
std::string ModulePath() {
  return vyn::ModulePathContaining(reinterpret_cast<const void*>(&DllRegisterServer));
}

}  // namespace

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return vyn::enc::GetEncoderClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() {
  return vyn::ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
  std::string path = ModulePath();
  if (path.empty())
    return E_UNEXPECTED;
  return vyn::enc::WriteEncoderEntries(path);
}

HRESULT DllUnregisterServer() {
  vyn::enc::RemoveEncoderEntries();
  return S_OK;
}
