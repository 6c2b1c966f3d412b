// Calls one of an in-process server module's exports (DllRegisterServer,
// DllUnregisterServer, DllCanUnloadNow) the way vynregsvr does: load the
// module by path, call the entry, unload it.
#pragma once

#include "platform/com/hresult.h"
#include "platform/win/module.h"

namespace vyn::testing {

inline HRESULT CallModuleEntry(const char* module_path, const char* entry) {
  HMODULE module = LoadLibraryA(module_path);
  if (!module)
    return CO_E_DLLNOTFOUND;
  auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, entry));
  HRESULT hr = function ? function() : CO_E_ERRORINDLL;
  FreeLibrary(module);
  return hr;
}

}  // namespace vyn::testing
