/*
 * Merges command line, environment and config file into one Settings, recording each key's origin,
 * then reconciles a quality with a WAV format.
 */
#include "tools/vynrip/settings.h"

#include "tools/vynrip/option_values.h"

namespace vyn::rip {
namespace {

// The control and the lookup check a variable's text themselves; here it is
// only shown, as it stands.
void SetFromVariable(Options& options, SettingKey key, const std::string& text) {
  // Keys other than the three server settings are ignored.
  if (key == SettingKey::kCddbServer)
    options.cddb_server = text;
  else if (key == SettingKey::kCddbEmail)
    options.cddb_email = text;
  else if (key == SettingKey::kAccurateRipHost)
    options.accuraterip_server = text;
}

}  // namespace

std::string DescribeOrigin(const Origin& origin) {
  switch (origin.kind) {
    case Origin::Kind::kDefault:
      break;
    case Origin::Kind::kCommandLine:
      return "command line";
    case Origin::Kind::kEnvironment:
      return "environment (" + origin.place + ")";
    case Origin::Kind::kFile:
      return origin.place + ":" + std::to_string(origin.line);
  }
  return "default";
}

Result<Settings> MergeSettings(const Options& command_line,
                               const std::string& file_path,
                               const ConfigFile& file,
                               const std::map<SettingKey, std::string>& environment) {
  Settings settings;
  // A key nobody sets keeps the command line's value and its kDefault origin.
  settings.options = command_line;
  for (SettingKey key : kSettingKeys) {
    Origin& origin = settings.origins[SettingIndex(key)];
    auto variable = environment.find(key);
    // Precedence per key: command line, then a variable for one of the three server keys, then a
    // file line; environment entries for other keys are ignored.
    if (command_line.given.contains(key)) {
      origin.kind = Origin::Kind::kCommandLine;
    } else if (variable != environment.end() && SettingVariable(key)) {
      SetFromVariable(settings.options, key, variable->second);
      origin = {Origin::Kind::kEnvironment, SettingVariable(key), 0};
    } else if (int line = file.LineOf(key); line > 0) {
      CopyOption(settings.options, file.values, key);
      origin = {Origin::Kind::kFile, file_path, line};
    }
  }
  Options& options = settings.options;
  if (options.quality && !IsEncoded(options.format)) {
    const Origin& quality = settings.OriginOf(SettingKey::kQuality);
    // The format may have come from anywhere; only a quality given on the command line is an
    // error.
    if (quality.kind == Origin::Kind::kCommandLine) {
      return Error{E_INVALIDARG,
                   "--quality applies to flac, mp3 and opus, not to wav (the format set in " +
                       DescribeOrigin(settings.OriginOf(SettingKey::kFormat)) + ")"};
    }
    // A quality kept in the file for encoded rips does not stop a WAV rip.
    settings.unused_quality = options.quality;
    // For example, a file quality with --format wav is moved to unused_quality and the rip
    // proceeds without one.
    options.quality.reset();
  }
  return settings;
}

}  // namespace vyn::rip
