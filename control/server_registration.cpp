/*
 * Writes and removes the control's registry entries: a fixed class registration with apartment
 * threading, plus the control-specific subkeys built from the module path. The path arrives as
 * UTF-8 and is converted to UTF-16 before any entry uses it.
 */
#include "control/server_registration.h"

#include <vector>

#include "automation/class_ids.h"
#include "automation/type_library.h"
#include "control/vyn_cd_ripper.h"
#include "platform/com/class_registration.h"
#include "platform/text/code_page.h"

namespace vyn {
namespace {

constexpr reg::ClassRegistration kRegistration = {
    CLSID_VynCDRipper, kProgId, kVersionIndependentProgId, kClassDescription, u"Apartment"};

std::u16string Decimal(long value) {
  return Utf8ToWide(std::to_string(value));
}

// What a control keeps under its class key besides what every class has.
std::vector<reg::ClassKeyEntry> ControlEntries(const std::u16string& path) {
  // ToolboxBitmap32 joins the module path and the bitmap's resource id with a comma and a space,
  // and Version joins the type library's major and minor numbers with a dot, so major 1 and minor
  // 0 give "1.0".
  return {
      {u"Control", u"", std::nullopt},
      {u"Insertable", u"", std::nullopt},
      {u"ToolboxBitmap32", u"", path + u", " + Decimal(kToolboxBitmapId)},
      {u"MiscStatus", u"", u"0"},
      {u"MiscStatus\\1", u"", Decimal(kControlMiscStatus)},
      {u"TypeLib", u"", LIBID_VYNCTLLib.ToWide()},
      {u"Version", u"", Decimal(kTypeLibraryMajor) + u"." + Decimal(kTypeLibraryMinor)},
  };
}

}  // namespace

HRESULT WriteServerEntries(const std::string& module_path) {
  const std::u16string path = Utf8ToWide(module_path);
  return reg::WriteClassEntries(kRegistration, path, ControlEntries(path));
}

void RemoveServerEntries() {
  reg::RemoveClassEntries(kRegistration);
}

}  // namespace vyn
