// A private store for one test: a fresh temporary directory, with
// VYN_REGISTRY pointing at "classes.reg" inside it while the test runs, and
// VYN_SYSTEM_REGISTRY at "system.reg" beside it (not made), so no test reads
// the machine's system-wide registry.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/com/guid.h"
#include "platform/win/registry/registry_store.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace vyn::testing {

class RegistryTest : public ::testing::Test {
 protected:
  void WriteStoreFile(const std::string& bytes) const {
    std::ofstream(store_path_, std::ios::binary) << bytes;
  }

  std::string ReadStoreFile() const {
    std::ifstream in(store_path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Gives the class `clsid` the ProgID `prog_id` in the store, as error
  // reports look it up.
  void RegisterProgId(const GUID& clsid, const std::string& prog_id) const {
    RegistryStore store(store_path_);
    const std::string key = "CLSID\\" + clsid.ToString() + "\\ProgID";
    ASSERT_TRUE(store.CreateKey(key).ok());
    ASSERT_TRUE(store.SetString(key, "", prog_id).ok());
  }

  // Made and removed with the fixture; the variable is restored after
  // TearDown.
  TempFolder folder_;
  std::string directory_ = folder_.path().string();
  std::string store_path_ = directory_ + "/classes.reg";
  ScopedEnvironment registry_{"VYN_REGISTRY", store_path_};
  std::string system_store_path_ = directory_ + "/system.reg";
  ScopedEnvironment system_registry_{"VYN_SYSTEM_REGISTRY", system_store_path_};
};

}  // namespace vyn::testing
