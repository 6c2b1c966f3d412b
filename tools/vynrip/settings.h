// The settings a command runs with: each from the command line, else from
// its environment variable (the three server settings), else from the
// config file, else the built-in default, and where each came from.
//
// Pure functions and plain values; thread-safe.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/com/result.h"
#include "tools/vynrip/command_line.h"
#include "tools/vynrip/config_file.h"
#include "tools/vynrip/setting_key.h"

namespace vyn::rip {

struct Origin {
  enum class Kind { kDefault, kCommandLine, kEnvironment, kFile };
  Kind kind = Kind::kDefault;
  std::string place;  // the variable's name, or the file's path
  int line = 0;       // in the file
};

// "default", "command line", "environment (VYN_CDDB_SERVER)" or "FILE:LINE".
std::string DescribeOrigin(const Origin& origin);

struct Settings {
  Options options;  // what the command runs with
  std::array<Origin, kSettingCount> origins;
  // The file's quality when the format is WAV, which has none: shown by
  // `vynrip config`, not used.
  std::optional<float> unused_quality;

  const Origin& OriginOf(SettingKey key) const { return origins[SettingIndex(key)]; }
};

// The config file's path and `file` read from it; `environment` holds the
// non-empty values of the settings' variables. Fails, as a wrong command
// line does, when the command line asks for a quality and the file's
// format is WAV.
Result<Settings> MergeSettings(const Options& command_line,
                               const std::string& file_path,
                               const ConfigFile& file,
                               const std::map<SettingKey, std::string>& environment);

}  // namespace vyn::rip
