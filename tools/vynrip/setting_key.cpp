/*
 * Maps each setting key to its config-file name and, for three of them, to an environment
 * variable; SettingNamed inverts SettingName.
 */
#include "tools/vynrip/setting_key.h"

namespace vyn::rip {

const char* SettingName(SettingKey key) {
  switch (key) {
    case SettingKey::kDrive:
      return "drive";
    case SettingKey::kReadOffset:
      return "offset";
    case SettingKey::kFormat:
      return "format";
    case SettingKey::kQuality:
      return "quality";
    case SettingKey::kTemplate:
      return "template";
    case SettingKey::kOutput:
      return "output";
    case SettingKey::kSecure:
      return "secure";
    case SettingKey::kCddbServer:
      return "cddb-server";
    case SettingKey::kCddbEmail:
      return "cddb-email";
    case SettingKey::kAccurateRipHost:
      return "accuraterip-server";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

std::optional<SettingKey> SettingNamed(std::string_view name) {
  // A linear, case-sensitive search in kSettingKeys order; "Offset" or "read-offset" give nullopt.
  for (SettingKey key : kSettingKeys) {
    if (name == SettingName(key))
      return key;
  }
  return std::nullopt;
}

const char* SettingVariable(SettingKey key) {
  switch (key) {
    case SettingKey::kCddbServer:
      return "VYN_CDDB_SERVER";
    case SettingKey::kCddbEmail:
      return "VYN_CDDB_EMAIL";
    case SettingKey::kAccurateRipHost:
      return "VYN_ACCURATERIP_SERVER";
    // The other seven keys have no variable, which MergeSettings relies on to ignore them.
    default:
      return nullptr;
  }
}

}  // namespace vyn::rip
