// vynrip config: the settings a rip with the same options would use, one a
// line, each with where it came from, and which config file was read.
#include <charconv>
#include <cstdio>

#include "tools/vynrip/accuraterip_lookup.h"
#include "tools/vynrip/commands.h"
#include "tools/vynrip/exit_status.h"

namespace vyn::rip {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// std::to_chars for a float writes the shortest text that reads back as the same value, and 32
// bytes is enough for it; "?" is shown only if the conversion reports an error.
std::string Number(float value) {
  char digits[32];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc() ? std::string(digits, end) : "?";
}

// An empty setting means it was left unset, so the unquoted explanation is shown; a set value is
// quoted so any spaces at its ends stay visible.
std::string TextOr(const std::string& text, const char* otherwise) {
  return text.empty() ? otherwise : Quoted(text);
}

std::string ValueText(const Settings& settings, SettingKey key) {
  const Options& options = settings.options;
  switch (key) {
    case SettingKey::kDrive:
      return std::to_string(options.drive);
    case SettingKey::kReadOffset:
      return std::to_string(options.read_offset);
    case SettingKey::kFormat:
      // Adding 1 to the returned C string drops its first character.
      return FormatExtension(options.format) + 1;
    case SettingKey::kQuality:
      // A quality given for WAV is still shown, with the reason it has no effect, rather than
      // being hidden.
      if (settings.unused_quality)
        return Number(*settings.unused_quality) + ", not used: WAV has no quality";
      return options.quality ? Number(*options.quality) : "the encoder's default";
    case SettingKey::kTemplate:
      return TextOr(options.name_template, "none: files are named \"Track NN\"");
    case SettingKey::kOutput:
      return Quoted(options.output_dir);
    case SettingKey::kSecure:
      return options.secure ? "yes" : "no";
    case SettingKey::kCddbServer:
      return TextOr(options.cddb_server, "the control's own");
    case SettingKey::kCddbEmail:
      return TextOr(options.cddb_email, "the control's own");
    case SettingKey::kAccurateRipHost:
      // Unlike the CDDB settings, an empty AccurateRip server shows the built-in server name
      // itself.
      return Quoted(options.accuraterip_server.empty() ? kAccurateRipServer
                                                       : options.accuraterip_server);
  }
  // Reached only for a key value outside the enumerators; it prints an empty value.
  return {};
}

std::string FileLine(const UserSettings& user) {
  switch (user.state) {
    case ConfigFileState::kNone:
      break;
    case ConfigFileState::kMissing:
      return "config file: none (" + user.path + " does not exist)";
    case ConfigFileState::kRead:
      return "config file: " + user.path;
    case ConfigFileState::kUnreadable:
      return "config file: none (" + user.path + " cannot be read)";
  }
  // kNone breaks out of the switch to this line: no config path could be formed at all.
  return "config file: none (neither XDG_CONFIG_HOME nor HOME is set)";
}

}  // namespace

int RunConfigCommand(const UserSettings& user) {
  std::printf("%s\n", FileLine(user).c_str());
  for (SettingKey key : kSettingKeys) {
    // "%-18s" pads each name to 18 columns so the values line up; the order is that of
    // kSettingKeys.
    std::printf("%-18s = %s  (%s)\n", SettingName(key), ValueText(user.settings, key).c_str(),
                DescribeOrigin(user.settings.OriginOf(key)).c_str());
  }
  return kExitOk;
}

}  // namespace vyn::rip
