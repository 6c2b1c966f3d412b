/*
 * Makes a uniquely named folder with mkdtemp, writes files into it through ofstream, and removes
 * the whole tree when the object goes.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace vyn::testing {

TempFolder::TempFolder() {
  std::error_code error;
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer; on
  // success it then holds the new folder's path.
  std::string pattern = (std::filesystem::temp_directory_path(error) / "vyn-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()))
    path_ = pattern;
  else
    ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Skipped when creation failed, so remove_all never runs on an empty path.
  if (!path_.empty())
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, std::string_view bytes) const {
  std::filesystem::path file = path_ / name;
  // The default open mode truncates, so writing a name twice leaves only the second contents.
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::filesystem::path TempFolder::Write(const std::string& name,
                                        std::span<const std::uint8_t> bytes) const {
  // Views the bytes as chars so both overloads share one writer.
  return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vyn::testing
