// The control's class, the one class the module lets hosts create. Its
// factory's CreateInstance runs the control's creation on the calling
// thread, which becomes the control's home thread.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace vyn {

// DllGetClassObject's work: the factory for the control's class id,
// CLASS_E_CLASSNOTAVAILABLE for every other class.
HRESULT GetControlClassObject(REFCLSID clsid, REFIID iid, void** object);

}  // namespace vyn
