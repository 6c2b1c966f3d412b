// Where the user's config file is, reading it, and the settings a command
// runs with from it, the environment and the command line. Bad lines and a
// file that cannot be read are reported on standard error and ignored; a
// missing file is silent.
//
// Main thread: it reads and sets the process's environment.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/result.h"
#include "tools/vynrip/settings.h"

namespace vyn::rip {

// $XDG_CONFIG_HOME/vyn/vynrip.conf, or $HOME/.config/vyn/vynrip.conf when
// XDG_CONFIG_HOME is unset, empty or not an absolute path; empty when
// neither gives a place.
std::string ConfigFilePath(std::string_view xdg_config_home, std::string_view home);

enum class ConfigFileState { kNone, kMissing, kRead, kUnreadable };

struct UserSettings {
  std::string path;  // empty when there is no place for the file
  ConfigFileState state = ConfigFileState::kNone;
  Settings settings;
};

// Reads the file named by the environment and merges it with the command
// line and the environment. Fails only for a contradicting command line.
Result<UserSettings> LoadUserSettings(const Options& command_line);

// Sets the server settings that came from the file as their environment
// variables, before the control is created, so the control and the
// AccurateRip lookup use them.
void ExportServerSettings(const Settings& settings);

}  // namespace vyn::rip
