// The one place that decides what a valid value of each setting is, for
// the command line and the config file alike: a drive number, a read
// offset, a format, a quality, a template, a folder, a yes/no switch, a
// server's host[:port] and a contact address.
//
// Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/result.h"
#include "tools/vynrip/command_line.h"
#include "tools/vynrip/setting_key.h"

namespace vyn::rip {

// Sets `key` in `options` from `text`. Fails, leaving `options` as it was,
// with what the setting wants ("a drive number from 1"), so the caller can
// say "-d needs a drive number from 1". An empty text is never valid.
Result<void> SetOption(Options& options, SettingKey key, std::string_view text);

// Copies the setting `key` from `from` into `to`.
void CopyOption(Options& to, const Options& from, SettingKey key);

// A whole number from 1, in decimal digits only.
std::optional<int> PositiveNumber(std::string_view text);

}  // namespace vyn::rip
