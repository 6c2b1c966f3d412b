// vynrip's config file, read into the settings its good lines set, each
// with its line number, and a problem for each bad line. The file is
// `key = value` lines: blank lines and lines whose first character after
// white space is '#' are skipped; white space around the key and the value
// is trimmed; a value in double quotes is taken as it stands between them
// (so it may keep spaces at its ends); "~/" at the start of the output
// folder means the home folder. A later line for the same key wins.
//
// Pure functions and plain values; thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vynrip/command_line.h"
#include "tools/vynrip/setting_key.h"

namespace vyn::rip {

// A line longer than this is refused: no setting needs more.
inline constexpr std::size_t kMaxConfigLine = 4096;

struct ConfigProblem {
  int line = 0;         // from 1
  std::string message;  // what is wrong, for the user
  friend bool operator==(const ConfigProblem&, const ConfigProblem&) = default;
};

struct ConfigFile {
  Options values;                          // the settings the good lines set
  std::array<int, kSettingCount> lines{};  // by SettingIndex: the line that set it, 0: none
  std::vector<ConfigProblem> problems;     // in line order

  int LineOf(SettingKey key) const { return lines[SettingIndex(key)]; }
};

// Reads the file's `text`. `home` replaces the "~" of "~/"; when it is
// empty such a line is a problem.
ConfigFile ParseConfigFile(std::string_view text, std::string_view home);

}  // namespace vyn::rip
