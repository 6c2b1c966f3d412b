// The host's answer to "may this existing file be replaced?".
#pragma once

namespace vyn {

enum class OverwriteAnswer : int { kKeep = 0, kReplace = 1 };

}  // namespace vyn
