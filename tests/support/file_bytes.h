// Reading back a whole file a test produced; empty when it cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vyn::testing {

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path);

}  // namespace vyn::testing
