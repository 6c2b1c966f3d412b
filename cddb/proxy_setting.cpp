/*
 * Reads a proxy host and port from the variable that kHttpProxyVariable names. An absent or empty
 * variable gives a default setting. A text that does not parse shows the system's invalid-data
 * message and also gives a default setting.
 */
#include "cddb/proxy_setting.h"
#include "platform/win/system_error_text.h"

#include <cstdlib>

#include "automation/error_reporting.h"
#include "platform/win/last_error.h"
#include "platform/win/messaging/message_box.h"

namespace vyn {
namespace {

// Lower-cases only the ASCII letters of `text`; `prefix` must already be lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

// No credentials, white space or control characters anywhere.
bool HasOnlyHostCharacters(std::string_view text) {
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || c == '@')
      return false;
  }
  return true;
}

}  // namespace

std::optional<ProxySetting> ParseProxyText(std::string_view text) {
  constexpr std::string_view kScheme = "http://";
  // Only the http scheme is accepted, in any letter case; any other "://" rejects the text.
  if (StartsWithNoCase(text, kScheme))
    text.remove_prefix(kScheme.size());
  else if (text.find("://") != std::string_view::npos)
    return std::nullopt;
  // A trailing path ("http://proxy:3128/") names no part of the proxy.
  text = text.substr(0, text.find('/'));
  // Checks only the host and port left after the scheme and path, so '@' rules out a
  // user:password@host form.
  if (!HasOnlyHostCharacters(text))
    return std::nullopt;

  ProxySetting setting;
  setting.use = ProxyUse::kNamedProxy;
  const std::size_t colon = text.find(':');
  setting.host = std::string(text.substr(0, colon));
  // A text starting with ':' gives an empty host and fails.
  if (setting.host.empty())
    return std::nullopt;
  if (colon == std::string_view::npos) {
    setting.port = kDefaultProxyPort;
    return setting;
  }
  std::uint16_t port = 0;
  // Digits are read up to the first non-digit: "proxy:3128x" gives 3128 and "proxy:" gives 0.
  for (std::size_t i = colon + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    port = static_cast<std::uint16_t>(port * 10 + (text[i] - '0'));
  setting.port = port;
  return setting;
}

ProxySetting ReadProxySetting() {
  const char* text = std::getenv(kHttpProxyVariable);
  if (!text || !*text)
    return {};
  if (auto setting = ParseProxyText(text))
    return *setting;
  // The code is set so that SystemErrorText shows the system's text for invalid data; the box has
  // no owner and blocks until dismissed.
  SetLastError(ERROR_INVALID_DATA);
  MessageBoxA(nullptr, SystemErrorText().c_str(), nullptr, MB_OK);
  return {};
}

}  // namespace vyn
