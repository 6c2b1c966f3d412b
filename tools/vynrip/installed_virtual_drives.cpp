/*
 * Tells the control where to find the virtual-drive library by setting VYN_WINDOWS_DIR, and for
 * --image also fills VYN_VIRTUAL_DRIVES with the images. PointControlAtVirtualDrives keeps a
 * folder the caller already chose, then tries a folder near this program, then a load through the
 * loader's path. UseInstalledVirtualDrives only acts when VYN_VIRTUAL_DRIVES is already set.
 * UseDiscImages sets that list itself before the search.
 */
#include "tools/vynrip/installed_virtual_drives.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win/module.h"

namespace vyn::rip {

namespace {

namespace fs = std::filesystem;

constexpr char kModuleName[] = "wnaspi32.dll";  // as the control asks for it
constexpr char kLibraryFile[] = "libwnaspi32.so";
// Where a build tree puts the library, from its bin/ folder.
constexpr char kBuildTreeDirFromBin[] = "../lib/virtual";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::optional<fs::path> VirtualDriveFolder() {
  char program[4096];
  // A null module gives this program's own path. A result of 0, or one that fills the buffer, may
  // be missing or cut short, so no folder is guessed from it.
  DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program - 1)
    return std::nullopt;
  const fs::path bin = fs::path(program).parent_path();
  // The install-time folder (set by the build) is tried before the build tree's, and the first
  // that holds the library file wins. The error_code overloads make a missing folder count as not
  // found instead of throwing.
  for (const char* relative : {VYN_VIRTUAL_DIR_FROM_BIN, kBuildTreeDirFromBin}) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(bin / relative, error);
    if (!error && fs::is_regular_file(folder / kLibraryFile, error))
      return folder;
  }
  return std::nullopt;
}

bool PointControlAtVirtualDrives() {
  if (IsSet("VYN_WINDOWS_DIR"))
    return true;
  if (std::optional<fs::path> folder = VirtualDriveFolder()) {
    ::setenv("VYN_WINDOWS_DIR", folder->c_str(), 1);
    return true;
  }
  // Found on the loader's path (LD_LIBRARY_PATH), the control loads it too.
  if (HMODULE module = LoadLibraryA(kModuleName)) {
    // The load only checks that the library can be found; it is released at once, and
    // VYN_WINDOWS_DIR stays unset.
    FreeLibrary(module);
    return true;
  }
  return false;
}

}  // namespace

void UseInstalledVirtualDrives() {
  if (IsSet("VYN_VIRTUAL_DRIVES"))
    PointControlAtVirtualDrives();
}

Result<void> UseDiscImages(const std::vector<std::string>& images) {
  std::string list;
  // The first image that is not a regular, openable file, or whose path holds ';', ends the call
  // before the environment is changed.
  for (const std::string& image : images) {
    std::error_code error;
    const fs::path path = fs::absolute(image, error);
    if (error || !fs::is_regular_file(path, error) || !std::ifstream(path).is_open())
      return Error{E_INVALIDARG, "cannot read the disc image '" + image + "'"};
    // The drive list separates images with ';'.
    if (path.string().find(';') != std::string::npos)
      return Error{E_INVALIDARG, "the disc image's path '" + image + "' holds a ';'"};
    // Images "a.cue" and "b.cue" in /x give "/x/a.cue;/x/b.cue".
    list += (list.empty() ? "" : ";") + path.string();
  }
  ::setenv("VYN_VIRTUAL_DRIVES", list.c_str(), 1);
  // A VYN_WINDOWS_DIR that was already set counts as found, without checking that its folder holds
  // the library.
  if (!PointControlAtVirtualDrives())
    return Error{E_FAIL, "the virtual drive that plays disc images (" + std::string(kLibraryFile) +
                             ") is not installed beside vynrip"};
  return Ok();
}

}  // namespace vyn::rip
