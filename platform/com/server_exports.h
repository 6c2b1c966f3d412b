// The entry points an in-process server module exports, declared once for
// every module that is one. Each module defines them in its module entry
// file and lists them in its linker version script.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

#define VYN_EXPORT __attribute__((visibility("default")))

extern "C" {

VYN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
VYN_EXPORT HRESULT DllCanUnloadNow();
VYN_EXPORT HRESULT DllRegisterServer();
VYN_EXPORT HRESULT DllUnregisterServer();

}  // extern "C"
