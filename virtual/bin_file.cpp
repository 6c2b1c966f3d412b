/*
 * Opens the image file and wraps it in a shared read-only BinFile, passing any open error back.
 */
#include "virtual/bin_file.h"

namespace vyn::virtual_drive {

Result<std::shared_ptr<const BinFile>> BinFile::Open(const std::string& path) {
  auto file = ImageFile::Open(path, "the BIN file");
  if (!file)
    return file.error();
  return std::shared_ptr<const BinFile>(new BinFile(std::move(*file)));
}

}  // namespace vyn::virtual_drive
