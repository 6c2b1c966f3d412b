/*
 * Maps module and directory calls onto the dynamic loader. LoadLibraryA turns a desktop-style name
 * into a shared-object name and opens it with dlopen, and GetProcAddress and FreeLibrary wrap
 * dlsym and dlclose. GetModuleFileNameA reads the loader's link map, or the /proc/self/exe link
 * for a null module. The directory calls take a non-empty environment variable first, else the
 * folder of the shared object holding GetSystemDirectoryA.
 */
#include "platform/win/module.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/win/last_error.h"

namespace vyn {

std::string SharedObjectName(std::string_view module_name) {
  std::string name(module_name);
  for (char& c : name) {
    if (c == '\\')
      c = '/';
  }
  std::size_t slash = name.rfind('/');
  std::size_t file_start = slash == std::string::npos ? 0 : slash + 1;
  std::string file = name.substr(file_start);
  constexpr std::string_view kDll = ".dll";
  // Take "C:\Apps\Foo.DLL": backslashes become slashes, the file part is "Foo.DLL", its suffix
  // matches without regard to case, and the stem is lowered, giving "C:/Apps/libfoo.so". The
  // folder keeps its case, and a bare ".dll" is left alone because the file must be longer than
  // the suffix.
  bool is_dll = file.size() > kDll.size() && strncasecmp(file.c_str() + file.size() - kDll.size(),
                                                         kDll.data(), kDll.size()) == 0;
  if (!is_dll)
    return name;
  std::string stem = file.substr(0, file.size() - kDll.size());
  for (char& c : stem)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.substr(0, file_start) + "lib" + stem + ".so";
}

HMODULE ModuleContaining(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname)
    return nullptr;
  // RTLD_NOLOAD returns a handle only for an object already loaded, and that handle is a reference
  // the caller must drop with FreeLibrary.
  return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

std::string ModulePathContaining(const void* address) {
  HMODULE module = ModuleContaining(address);
  if (!module)
    return {};
  char buffer[4096];
  DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
  FreeLibrary(module);
  if (length == 0)
    return {};
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(buffer, error);
  return error ? std::string(buffer) : absolute.string();
}

}  // namespace vyn

namespace {

// Copies `text` the way the directory functions report it.
UINT CopyDirectory(const std::string& text, char* buffer, UINT size) {
  if (text.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // With "/opt/x" and size 6 the answer is 7, the room needed with the terminator; with size 7 the
  // text is copied and 6 is returned.
  if (!buffer || text.size() + 1 > size)
    return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size());
}

std::string InstallDirectory() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&GetSystemDirectoryA), &info) || !info.dli_fname) {
    return {};
  }
  std::error_code error;
  auto path = std::filesystem::weakly_canonical(info.dli_fname, error);
  return (error ? std::filesystem::path(info.dli_fname) : path).parent_path().string();
}

std::string FromEnvironmentOr(const char* variable, std::string fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? std::string(value) : fallback;
}

}  // namespace

HMODULE LoadLibraryA(const char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string file = vyn::SharedObjectName(name);
  // RTLD_NOW resolves every symbol at load, so missing imports fail here rather than at first use.
  HMODULE module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module)
    SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = dlsym(module, name);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module || dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path;
  if (module) {
    struct link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    path = map->l_name;
  } else {
    std::error_code error;
    path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  }
  // A 10-character path with size 5 leaves 4 characters and a terminator in the buffer, and the
  // call returns 0.
  if (path.size() + 1 > size) {
    std::memcpy(buffer, path.c_str(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

UINT GetSystemDirectoryA(char* buffer, UINT size) {
  return CopyDirectory(FromEnvironmentOr("VYN_SYSTEM_DIR", InstallDirectory()), buffer, size);
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  std::string install = InstallDirectory();
  return CopyDirectory(
      FromEnvironmentOr("VYN_WINDOWS_DIR", install.empty() ? "" : install + "/vyn"), buffer, size);
}
