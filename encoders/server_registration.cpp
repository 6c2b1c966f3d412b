#include "encoders/server_registration.h"

#include <optional>
#include <vector>

#include "encoders/class_factory.h"
#include "platform/com/registry_keys.h"
#include "platform/text/code_page.h"
#include "platform/win/registry/registry.h"

namespace vyn::enc {
namespace {

struct Entry {
  std::u16string key;                  // below HKEY_CLASSES_ROOT
  std::u16string value_name;           // empty: the default value
  std::optional<std::u16string> text;  // none: the key alone
};

std::u16string ClassKey(const EncoderFormat& format) {
  return u"CLSID\\" + format.clsid.ToWide();
}

std::vector<Entry> ClassEntries(const EncoderFormat& format, const std::u16string& path) {
  const std::u16string clsid = format.clsid.ToWide();
  const std::u16string key = ClassKey(format);
  const std::u16string prog_id = format.prog_id;
  const std::u16string independent = format.independent_prog_id;
  const std::u16string description = format.description;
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
      {key + u"\\InprocServer32", u"", path},
      {key + u"\\InprocServer32", u"ThreadingModel", u"Both"},
  };
}

}  // namespace

HRESULT WriteEncoderEntries(const std::string& module_path) {
  const std::u16string path = Utf8ToWide(module_path);
  for (const EncoderFormat* format : kEncoderFormats) {
    if (LONG status = reg::DeleteTree(ClassKey(*format)); status != ERROR_SUCCESS)
      return reg::WriteFailure(status);
    for (const Entry& entry : ClassEntries(*format, path)) {
      LONG status = entry.text ? reg::SetString(entry.key, entry.value_name, *entry.text)
                               : reg::CreateKey(entry.key);
      if (status != ERROR_SUCCESS)
        return reg::WriteFailure(status);
    }
  }
  return S_OK;
}

void RemoveEncoderEntries() {
  for (const EncoderFormat* format : kEncoderFormats) {
    reg::DeleteTree(format->prog_id);
    reg::DeleteTree(format->independent_prog_id);
    reg::DeleteTree(ClassKey(*format));
  }
}

}  // namespace vyn::enc
