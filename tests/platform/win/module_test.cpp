/*
 * Checks how module names map to shared-object files, how loading, export lookup and module paths
 * report their results and error codes, and how the system and Windows directories follow their
 * environment overrides.
 */
#include "platform/win/module.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/win/last_error.h"
#include "tests/support/scoped_environment.h"

namespace {

// Catches a name mapping that breaks paths or misses the module suffix.
TEST(ModuleTest, DesktopModuleNamesMapToSharedObjects) {
  // In the expected mapping, the directory part is kept with backslashes turned into slashes. The
  // base name is lowercased and a trailing .dll becomes lib<name>.so. A name without that suffix,
  // or with no base name before it, comes back unchanged.
  static const struct {
    const char* name;
    const char* file;
  } kCases[] = {
      {"wnaspi32.dll", "libwnaspi32.so"},
      {"WNASPI32.DLL", "libwnaspi32.so"},
      {"/opt/x/wnaspi32.dll", "/opt/x/libwnaspi32.so"},
      {"C:\\dir\\Foo.Dll", "C:/dir/libfoo.so"},
      {"libm.so.6", "libm.so.6"},
      {".dll", ".dll"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vyn::SharedObjectName(c.name), c.file);
  }
}

TEST(ModuleTest, MissingModuleAndExportSetTheirCodes) {
  // Clearing the last error first means the ERROR_MOD_NOT_FOUND checked below can only come from
  // the failed load.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("no-such-module.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  HMODULE libm = LoadLibraryA("libm.so.6");
  ASSERT_NE(libm, nullptr);
  EXPECT_NE(GetProcAddress(libm, "cos"), nullptr);
  EXPECT_EQ(GetProcAddress(libm, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  char path[MAX_PATH];
  EXPECT_GT(GetModuleFileNameA(libm, path, sizeof path), 0u);
  EXPECT_NE(std::string(path).find("libm"), std::string::npos);
  EXPECT_TRUE(FreeLibrary(libm));
}

// Catches directory lookups that ignore the overrides tests rely on, or
// overrun a small buffer.
TEST(ModuleTest, DirectoriesFollowTheirOverrides) {
  char buffer[MAX_PATH];
  UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
  ASSERT_GT(length, 0u);
  std::string system(buffer, length);
  length = GetWindowsDirectoryA(buffer, sizeof buffer);
  // With no override set, the Windows directory is the system directory plus "/vyn".
  EXPECT_EQ(std::string(buffer, length), system + "/vyn");

  vyn::testing::ScopedEnvironment windows_dir("VYN_WINDOWS_DIR", "/tmp/windows-here");
  length = GetWindowsDirectoryA(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, length), "/tmp/windows-here");
  char tiny[4];
  // A 4-byte buffer is too small, so the call returns the size it needs, terminator included: 17
  // characters plus 1 gives 18.
  EXPECT_EQ(GetWindowsDirectoryA(tiny, sizeof tiny), sizeof("/tmp/windows-here"));
}

// Catches a registered server path that is relative or names the wrong
// module.
TEST(ModuleTest, ModulePathContainingNamesTheLoadedFile) {
  std::string path = vyn::ModulePathContaining(reinterpret_cast<const void*>(&GetSystemDirectoryA));
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("libvynplatform.so"), std::string::npos);
  int on_the_stack = 0;
  // A stack address lies in no loaded module, so the result is an empty string.
  EXPECT_EQ(vyn::ModulePathContaining(&on_the_stack), "");
}

}  // namespace
