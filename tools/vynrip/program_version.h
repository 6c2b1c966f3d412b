// vynrip's name and version, as its log and reports name the program. The
// version is the project's, set by the build.
#pragma once

namespace vyn::rip {

inline constexpr char kProgramVersion[] = "vynrip " VYN_VERSION;

}  // namespace vyn::rip
