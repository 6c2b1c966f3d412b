// The settings a user may keep in vynrip's config file, by the names the
// file uses (the long options' names where there is one), and the
// environment variables that set three of them for the control and for
// vynrip's AccurateRip lookup.
//
// Immutable data; thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vyn::rip {

enum class SettingKey {
  kDrive,
  kReadOffset,
  kFormat,
  kQuality,
  kTemplate,
  kOutput,
  kSecure,
  kCddbServer,
  kCddbEmail,
  kAccurateRipHost,  // "accuraterip-server"
};

// Every key, in the order `vynrip config` lists them.
inline constexpr SettingKey kSettingKeys[] = {
    SettingKey::kDrive,           SettingKey::kReadOffset, SettingKey::kFormat,
    SettingKey::kQuality,         SettingKey::kTemplate,   SettingKey::kOutput,
    SettingKey::kSecure,          SettingKey::kCddbServer, SettingKey::kCddbEmail,
    SettingKey::kAccurateRipHost,
};
inline constexpr std::size_t kSettingCount = std::size(kSettingKeys);

inline constexpr std::size_t SettingIndex(SettingKey key) {
  return static_cast<std::size_t>(key);
}

// "drive", "offset", "format", "quality", "template", "output", "secure",
// "cddb-server", "cddb-email", "accuraterip-server".
const char* SettingName(SettingKey key);
std::optional<SettingKey> SettingNamed(std::string_view name);

// VYN_CDDB_SERVER, VYN_CDDB_EMAIL or VYN_ACCURATERIP_SERVER; null for the
// keys that no variable sets.
const char* SettingVariable(SettingKey key);

}  // namespace vyn::rip
