// Feeds arbitrary UTF-16 records and templates to file-name generation: it
// must never crash or read out of bounds, no name may keep one of the
// seven characters a file name cannot hold, and no value from the record
// may add a folder level, form a "." or ".." component, carry a control
// character or pass its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cddb/filename_template.h"
#include "cddb/name_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  const int track_index = data[0];
  std::u16string units;
  for (std::size_t i = 1; i + 1 < size; i += 2)
    units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  // A NUL unit separates the record from the template.
  const std::size_t split = units.find(u'\0');
  const std::u16string_view record = std::u16string_view(units).substr(0, split);
  const std::u16string_view name_template = split == std::u16string::npos
                                                ? std::u16string_view()
                                                : std::u16string_view(units).substr(split + 1);
  auto name = vyn::GenerateFilename(record, track_index, name_template);
  if (!name)
    std::abort();
  if (name->find_first_of(u":*?<>\"|") != std::u16string::npos)
    std::abort();

  // Each value alone between the template's own slashes.
  auto values = vyn::GenerateFilename(record, track_index, u"%1/%2/%3/%4/%5/%7/");
  if (!values)
    std::abort();
  std::size_t components = 0;
  for (std::size_t at = 0, slash; (slash = values->find(u'/', at)) != std::u16string::npos;
       at = slash + 1, ++components) {
    const std::u16string_view value = std::u16string_view(*values).substr(at, slash - at);
    if (value == u"." || value == u".." || value.size() > vyn::kMaxNameValueUnits)
      std::abort();
    for (char16_t c : value) {
      if (c < 0x20 || c == 0x7f || c == u'\\')
        std::abort();
    }
  }
  if (components != 6)
    std::abort();
  return 0;
}
