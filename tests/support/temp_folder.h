// A fresh folder under the system's temporary directory for one test,
// removed with everything in it when the object goes. Its name is unique
// (mkdtemp), so tests running at the same time never share one.
//
// Home thread: the test's; other threads may use the files inside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vyn::testing {

class TempFolder {
 public:
  // Fails the test, leaving path() empty, when no folder can be made.
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes the file `name` in the folder with `bytes`; returns its path.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const;
  std::filesystem::path Write(const std::string& name, std::span<const std::uint8_t> bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace vyn::testing
