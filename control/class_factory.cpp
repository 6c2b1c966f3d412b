#include "control/class_factory.h"

#include "automation/class_factory.h"
#include "automation/class_ids.h"
#include "control/vyn_cd_ripper.h"

namespace vyn {

HRESULT GetControlClassObject(REFCLSID clsid, REFIID iid, void** object) {
  // Released by the static's destructor when the module is unloaded.
  static ClassObjects classes({{CLSID_VynCDRipper, [](REFIID wanted, void** made) {
                                  return CreateVynCDRipper(nullptr, wanted, made);
                                }}});
  return classes.Get(clsid, iid, object);
}

}  // namespace vyn
