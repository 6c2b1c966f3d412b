// vynrip's name and version, as its log and reports name the program.
#pragma once

namespace vyn::rip {

inline constexpr char kProgramVersion[] = "vynrip 0.1";

}  // namespace vyn::rip
