#include "tools/vynrip/installed_virtual_drives.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/module.h"

namespace vyn::rip {

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

void UseInstalledVirtualDrives() {
  if (!IsSet("VYN_VIRTUAL_DRIVES") || IsSet("VYN_WINDOWS_DIR"))
    return;
  char program[4096];
  if (GetModuleFileNameA(nullptr, program, sizeof program) == 0)
    return;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(
      std::filesystem::path(program).parent_path() / VYN_VIRTUAL_DIR_FROM_BIN, error);
  if (error || !std::filesystem::exists(folder / "libwnaspi32.so", error))
    return;
  ::setenv("VYN_WINDOWS_DIR", folder.c_str(), 1);
}

}  // namespace vyn::rip
