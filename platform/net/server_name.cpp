/*
 * Validates user-given server names and contact addresses for request lines, with IsSafeInRequest
 * as the one character rule that both parsers apply.
 */
#include "platform/net/server_name.h"

namespace vyn {

bool IsSafeInRequest(std::string_view text) {
  for (unsigned char c : text) {
    // This rejects space, control bytes, DEL and the listed delimiters; bytes above 0x7F pass.
    if (c <= 0x20 || c == 0x7F || c == '%' || c == '&' || c == '+' || c == '?' || c == '#' ||
        c == '/' || c == '=')
      return false;
  }
  return !text.empty();
}

std::optional<ServerName> ParseServerName(std::string_view text) {
  const std::size_t colon = text.find(':');
  ServerName server;
  const std::string_view host = text.substr(0, colon);
  if (!IsSafeInRequest(host))
    return std::nullopt;
  server.host = std::string(host);
  if (colon == std::string_view::npos)
    return server;
  const std::string_view digits = text.substr(colon + 1);
  // Five digits at most keeps the value below 100000, so it cannot overflow: "99999" parses, then
  // fails as above 65535.
  if (digits.empty() || digits.size() > 5)
    return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value == 0 || value > 65535)
    return std::nullopt;
  server.port = static_cast<std::uint16_t>(value);
  return server;
}

bool IsContactAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  return at != std::string_view::npos && text.find('@', at + 1) == std::string_view::npos &&
         IsSafeInRequest(text.substr(0, at)) && IsSafeInRequest(text.substr(at + 1));
}

}  // namespace vyn
