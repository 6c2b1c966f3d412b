// A server named by a user as "host" or "host:port", and a contact address
// "user@domain": both go into HTTP request lines as they stand, so the
// rules for what may be in them live in one place for every client.
//
// Thread-safe: the functions keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyn {

struct ServerName {
  std::string host;
  std::uint16_t port = 80;
};

// True when `text` is not empty and can go into a request line or its query
// string unchanged: no white space, control characters or characters that
// would change the request's meaning.
bool IsSafeInRequest(std::string_view text);

// "host" or "host:port" (port 80 when left out); nothing when the host is
// empty or not safe in a request, or the port is not 1 to 65535.
std::optional<ServerName> ParseServerName(std::string_view text);

// "user@domain": exactly one '@' with safe text on both sides.
bool IsContactAddress(std::string_view text);

}  // namespace vyn
