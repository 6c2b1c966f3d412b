/*
 * Set saves each variable's value, or its absence, before changing it with setenv or unsetenv, and
 * the destructor replays the saved values newest first.
 */
#include "tests/support/scoped_environment.h"

#include <stdlib.h>

namespace vyn::testing {

ScopedEnvironment::~ScopedEnvironment() {
  // Newest first, so a name set twice is restored last from its first saved value, the one it had
  // before the test.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
}

ScopedEnvironment& ScopedEnvironment::Set(const std::string& name, const char* value) {
  const char* old = ::getenv(name.c_str());
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  if (value)
    ::setenv(name.c_str(), value, 1);
  else
    ::unsetenv(name.c_str());
  return *this;
}

}  // namespace vyn::testing
