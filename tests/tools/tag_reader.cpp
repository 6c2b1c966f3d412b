/*
 * Opens the path with TagLib and copies its property map into a plain name-to-UTF-8-text map, or
 * returns nothing when TagLib cannot open it.
 */
#include "tests/tools/tag_reader.h"

#include <fileref.h>
#include <tpropertymap.h>

namespace vyn::testing {

std::optional<TagMap> ReadTags(const std::string& path) {
  TagLib::FileRef file(path.c_str());
  // The checks run in this order so that file() is dereferenced only after it is known to be
  // non-null.
  if (file.isNull() || file.file() == nullptr || !file.file()->isValid())
    return std::nullopt;
  TagMap tags;
  const TagLib::PropertyMap properties = file.file()->properties();
  for (const auto& [name, values] : properties)
    tags[name.to8Bit(true)] = values.toString("; ").to8Bit(true);
  return tags;
}

}  // namespace vyn::testing
