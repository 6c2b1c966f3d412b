// The class registry entries of one creatable class of an in-process
// server: its two ProgIDs (versioned and version-independent, each naming
// the class id) and its class key (description, ProgIDs, module path,
// threading model), plus whatever else the server keeps under that key.
// Thread-safe; each call rewrites or removes the entries as a whole.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace vyn::reg {

struct ClassRegistration {
  CLSID clsid;
  std::u16string_view prog_id;              // "Vendor.Class.1"
  std::u16string_view independent_prog_id;  // "Vendor.Class"
  std::u16string_view description;
  std::u16string_view threading_model;  // "Apartment", "Both", ...
};

// One more entry below the class key.
struct ClassKeyEntry {
  std::u16string subkey;               // below the class key
  std::u16string value_name;           // empty: the default value
  std::optional<std::u16string> text;  // none: the key alone
};

// "CLSID\{...}", below HKEY_CLASSES_ROOT.
std::u16string ClassKey(const CLSID& clsid);

// Replaces the class key as a whole (nothing of an older registration
// lingers in it), then writes the ProgIDs, the class key for the module at
// `module_path` and the `extra` entries. The first failure ends the writing
// and is returned; what was written stays.
HRESULT WriteClassEntries(const ClassRegistration& entry,
                          std::u16string_view module_path,
                          std::span<const ClassKeyEntry> extra = {});
// Removes the two ProgID keys and the class key with everything under it;
// the CLSID key above them stays.
void RemoveClassEntries(const ClassRegistration& entry);

}  // namespace vyn::reg
