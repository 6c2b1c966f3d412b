// The system's message text for the calling thread's last error code, as
// error messages quote it: without its closing period and line break.
// Thread-safe.
#pragma once

#include <string>

namespace vyn {

// Empty when the system has no text for the code.
std::string SystemErrorText();

}  // namespace vyn
