// Sets or clears environment variables for one test and restores every one
// of them, in reverse order, when the object goes.
//
// Home thread: the test's. The environment is process-wide and not safe to
// change while another thread reads it: set it before starting the
// threads (or the library) that read it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vyn::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  // Sets one variable, as Set does.
  ScopedEnvironment(const std::string& name, const char* value) { Set(name, value); }
  ScopedEnvironment(const std::string& name, const std::string& value) { Set(name, value); }
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Sets `name` to `value`; a null value clears the variable.
  ScopedEnvironment& Set(const std::string& name, const char* value);
  ScopedEnvironment& Set(const std::string& name, const std::string& value) {
    return Set(name, value.c_str());
  }

 private:
  // Each variable as it was before each Set, oldest first.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace vyn::testing
