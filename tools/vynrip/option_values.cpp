/*
 * SetOption checks the text for each key with the parsers below, and writes the key's single field
 * only on success. On failure it returns the phrase from Wants, for the caller to finish.
 * CopyOption switches over the same keys and copies the one field.
 */
#include "tools/vynrip/option_values.h"

#include <charconv>
#include <cmath>

#include "platform/net/server_name.h"

namespace vyn::rip {
namespace {

Error Wants(std::string what) {
  return Error{E_INVALIDARG, std::move(what)};
}

// from_chars does not accept '+', so it is stripped first. The whole text must parse: "+6" gives
// 6, while "6x" and "" fail.
std::optional<int> SignedNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Only the whole text counts. "0.8" passes; "inf" and "nan" parse but fail the finite check; an
// empty text fails.
std::optional<float> Number(std::string_view text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Matching is exact and case-sensitive, so "Yes" or "ON" is refused.
std::optional<bool> Switch(std::string_view text) {
  for (std::string_view on : {"yes", "true", "on", "1"}) {
    if (text == on)
      return true;
  }
  for (std::string_view off : {"no", "false", "off", "0"}) {
    if (text == off)
      return false;
  }
  return std::nullopt;
}

bool IsServer(std::string_view text) {
  return ParseServerName(text).has_value();
}

}  // namespace

// No sign is allowed. "-1" parses but fails the check against 1, "0" fails, and "" or a value too
// large for int fails through from_chars' error.
std::optional<int> PositiveNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1)
    return std::nullopt;
  return value;
}

Result<void> SetOption(Options& options, SettingKey key, std::string_view text) {
  switch (key) {
    case SettingKey::kDrive: {
      std::optional<int> number = PositiveNumber(text);
      if (!number)
        return Wants("a drive number from 1");
      options.drive = *number;
      return Ok();
    }
    case SettingKey::kReadOffset: {
      std::optional<int> samples = SignedNumber(text);
      // Both bounds are inclusive, so exactly ±kMaxReadOffset is accepted.
      if (!samples || *samples < -kMaxReadOffset || *samples > kMaxReadOffset)
        return Wants("a number of samples from -5880 to 5880, like 6 or -472");
      options.read_offset = *samples;
      return Ok();
    }
    case SettingKey::kFormat: {
      std::optional<OutputFormat> format = OutputFormatNamed(text);
      if (!format)
        return Wants("one of flac, mp3, opus, wav");
      options.format = *format;
      return Ok();
    }
    case SettingKey::kQuality: {
      std::optional<float> quality = Number(text);
      if (!quality)
        return Wants("a number, like 5 or 0.8");
      options.quality = *quality;
      return Ok();
    }
    // Only emptiness is checked here; the template's fields and the folder's existence are not.
    case SettingKey::kTemplate:
      if (text.empty())
        return Wants("a template, like \"%6 %2\"");
      options.name_template = text;
      return Ok();
    case SettingKey::kOutput:
      if (text.empty())
        return Wants("a folder");
      options.output_dir = text;
      return Ok();
    case SettingKey::kSecure: {
      std::optional<bool> secure = Switch(text);
      if (!secure)
        return Wants("yes or no (also true/false, on/off, 1/0)");
      options.secure = *secure;
      return Ok();
    }
    case SettingKey::kCddbServer:
    case SettingKey::kAccurateRipHost:
      if (!IsServer(text))
        return Wants("a server as host or host:port");
      (key == SettingKey::kCddbServer ? options.cddb_server : options.accuraterip_server) = text;
      return Ok();
    case SettingKey::kCddbEmail:
      if (!IsContactAddress(text))
        return Wants("a contact address like me@example.org");
      options.cddb_email = text;
      return Ok();
  }
  // Reached only for a key that matches no case above.
  return Wants("a known setting");
}

// A key that matches no case copies nothing.
void CopyOption(Options& to, const Options& from, SettingKey key) {
  switch (key) {
    case SettingKey::kDrive:
      to.drive = from.drive;
      break;
    case SettingKey::kReadOffset:
      to.read_offset = from.read_offset;
      break;
    case SettingKey::kFormat:
      to.format = from.format;
      break;
    case SettingKey::kQuality:
      to.quality = from.quality;
      break;
    case SettingKey::kTemplate:
      to.name_template = from.name_template;
      break;
    case SettingKey::kOutput:
      to.output_dir = from.output_dir;
      break;
    case SettingKey::kSecure:
      to.secure = from.secure;
      break;
    case SettingKey::kCddbServer:
      to.cddb_server = from.cddb_server;
      break;
    case SettingKey::kCddbEmail:
      to.cddb_email = from.cddb_email;
      break;
    case SettingKey::kAccurateRipHost:
      to.accuraterip_server = from.accuraterip_server;
      break;
  }
}

}  // namespace vyn::rip
