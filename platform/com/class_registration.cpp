/*
 * Writes and removes the registry entries of one in-process class. WriteClassEntries deletes the
 * class key's tree, writes the fixed entries from CommonEntries in order, then the extra entries
 * under the class key, and stops at the first registry call that fails, returning WriteFailure of
 * its status. Write turns each entry into either a string value or a bare key. RemoveClassEntries
 * deletes the three trees and ignores their statuses.
 */
#include "platform/com/class_registration.h"

#include <vector>

#include "platform/com/registry_keys.h"
#include "platform/win/registry/registry.h"

namespace vyn::reg {
namespace {

struct Entry {
  std::u16string key;  // below HKEY_CLASSES_ROOT
  std::u16string value_name;
  std::optional<std::u16string> text;
};

// Builds the eleven entries in the order they are written: both ProgID keys first, then the class
// key and its subkeys. InprocServer32 appears twice, once for its default value (the module path)
// and once for ThreadingModel.
std::vector<Entry> CommonEntries(const ClassRegistration& entry, std::u16string_view path) {
  const std::u16string clsid = entry.clsid.ToWide();
  const std::u16string key = ClassKey(entry.clsid);
  const std::u16string prog_id(entry.prog_id);
  const std::u16string independent(entry.independent_prog_id);
  const std::u16string description(entry.description);
  return {
      {prog_id, u"", description},
      {prog_id + u"\\CLSID", u"", clsid},
      {independent, u"", description},
      {independent + u"\\CLSID", u"", clsid},
      {independent + u"\\CurVer", u"", prog_id},
      {key, u"", description},
      {key + u"\\ProgID", u"", prog_id},
      {key + u"\\VersionIndependentProgID", u"", independent},
      {key + u"\\Programmable", u"", std::nullopt},
      {key + u"\\InprocServer32", u"", std::u16string(path)},
      {key + u"\\InprocServer32", u"ThreadingModel", std::u16string(entry.threading_model)},
  };
}

// An entry without text only creates its key, as Programmable has no value; with text it sets the
// named value, where an empty name is the key's default value.
LONG Write(const std::u16string& key,
           const std::u16string& value_name,
           const std::optional<std::u16string>& text) {
  return text ? SetString(key, value_name, *text) : CreateKey(key);
}

}  // namespace

std::u16string ClassKey(const CLSID& clsid) {
  return u"CLSID\\" + clsid.ToWide();
}

HRESULT WriteClassEntries(const ClassRegistration& entry,
                          std::u16string_view module_path,
                          std::span<const ClassKeyEntry> extra) {
  const std::u16string key = ClassKey(entry.clsid);
  // Deleting first means no subkey from an earlier registration survives, such as an extra entry
  // no longer passed. A failure here ends the call before anything is written.
  if (LONG status = DeleteTree(key); status != ERROR_SUCCESS)
    return WriteFailure(status);
  for (const Entry& common : CommonEntries(entry, module_path)) {
    if (LONG status = Write(common.key, common.value_name, common.text); status != ERROR_SUCCESS)
      return WriteFailure(status);
  }
  for (const ClassKeyEntry& more : extra) {
    if (LONG status = Write(key + u"\\" + more.subkey, more.value_name, more.text);
        status != ERROR_SUCCESS)
      return WriteFailure(status);
  }
  return S_OK;
}

// Each DeleteTree status is ignored, so a failure on one tree does not keep the other trees from
// being removed.
void RemoveClassEntries(const ClassRegistration& entry) {
  DeleteTree(entry.prog_id);
  DeleteTree(entry.independent_prog_id);
  DeleteTree(ClassKey(entry.clsid));
}

}  // namespace vyn::reg
