// The class registry entries that let hosts find and create the encoders:
// for each class its two ProgIDs (Nuvex.FlacEncoder.1 and
// Nuvex.FlacEncoder, ...) and its class key (module path, threading model
// "Both": an encoder takes calls from any thread). Thread-safe; each call
// rewrites or removes the entries as a whole.
#pragma once

#include <string>

#include "platform/com/hresult.h"

namespace vyn::enc {

// Writes the entries for the module at `module_path` (UTF-8); each class
// key is replaced as a whole. The first failure ends the writing and is
// returned; what was written stays.
HRESULT WriteEncoderEntries(const std::string& module_path);
// Removes the ProgID keys and the class keys with everything under them.
void RemoveEncoderEntries();

}  // namespace vyn::enc
