/*
 * Copies the file through istreambuf_iterator in binary mode, so no line ends are changed; a file
 * that cannot be opened gives an empty range and so an empty vector.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace vyn::testing {

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

}  // namespace vyn::testing
