// A plain HTTP/1.0 GET on the platform's sockets, bounded so that a slow,
// silent or boundless server cannot hold vynrip: the request, from the
// connection to the last byte, ends within `time`, and the reply may be at
// most `reply_bytes` long.
//
// Runs on the calling thread and keeps no state.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/result.h"

namespace vyn::rip {

struct HttpLimits {
  std::chrono::milliseconds time{30'000};
  std::size_t reply_bytes = 16 * 1024 * 1024;
};

struct HttpReply {
  int status = 0;    // 200, 404, ...
  std::string body;  // the bytes after the head, as they came
};

// "host" or "host:port" (port 80 when left out).
struct HttpServer {
  std::string host;
  std::uint16_t port = 80;
};
Result<HttpServer> ParseHttpServer(const std::string& text);

// GETs `path` from `server`. Fails with a text for the user when the name
// does not resolve, the connection or the transfer fails, a limit is
// passed, or the reply is not HTTP.
Result<HttpReply> HttpGet(const HttpServer& server,
                          const std::string& path,
                          const HttpLimits& limits = {});

// The status and body of a whole reply (head and body).
Result<HttpReply> ParseHttpReply(const std::string& reply);

}  // namespace vyn::rip
