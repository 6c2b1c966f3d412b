/*
 * A minimal HTTP/1.0 GET. ParseHttpServer splits "host" or "host:port". HttpGet starts the
 * sockets, resolves the host (dotted IPv4 first, then a lookup) and connects, sends the request
 * with "Connection: close" and reads until the server closes. One deadline covers connecting and
 * reading. ParseHttpReply then finds the end of the header and reads the status. Each failure is
 * E_FAIL with a message for the user.
 */
#include "tools/vynrip/http_get.h"

#include <charconv>
#include <span>

#include "platform/net/ipv4_address.h"
#include "platform/net/server_name.h"
#include "platform/net/socket_startup.h"
#include "platform/net/tcp_socket.h"
#include "platform/win/sync/deadline.h"

namespace vyn::rip {
namespace {

Error Failed(const std::string& why) {
  return Error{E_FAIL, why};
}

// Send may accept only part of the text, so the loop advances past the bytes sent until none
// remain.
Result<void> SendAll(TcpSocket& socket, const std::string& text) {
  std::span<const char> rest(text);
  while (!rest.empty()) {
    Result<std::size_t> sent = socket.Send(rest);
    if (!sent)
      return Failed("could not send the request");
    rest = rest.subspan(*sent);
  }
  return Ok();
}

}  // namespace

Result<HttpServer> ParseHttpServer(const std::string& text) {
  std::optional<ServerName> named = ParseServerName(text);
  if (!named)
    return Error{E_INVALIDARG, "'" + text + "' is not host or host:port"};
  return HttpServer{named->host, named->port};
}

Result<HttpReply> ParseHttpReply(const std::string& reply) {
  const std::size_t head_end = reply.find("\r\n\r\n");
  const std::size_t lf_end = reply.find("\n\n");
  std::size_t body = std::string::npos;
  // The header ends at whichever of CRLFCRLF or LFLF comes first: "HTTP/1.0 200 OK\r\n\r\nabc" has
  // head_end 15, so the body starts at 19.
  if (head_end != std::string::npos && (lf_end == std::string::npos || head_end < lf_end))
    body = head_end + 4;
  else if (lf_end != std::string::npos)
    body = lf_end + 2;
  // "HTTP/1.x NNN ..."
  if (body == std::string::npos || reply.rfind("HTTP/", 0) != 0 || reply.size() < 12 ||
      reply[8] != ' ')
    return Failed("the server's reply is not HTTP");
  HttpReply result;
  // The status must be exactly the three characters at offsets 9 to 11: "HTTP/1.1 404" gives 404,
  // and "HTTP/1.1 20x" fails.
  auto [end, error] = std::from_chars(reply.data() + 9, reply.data() + 12, result.status);
  if (error != std::errc() || end != reply.data() + 12)
    return Failed("the server's reply has no status");
  result.body = reply.substr(body);
  return result;
}

Result<HttpReply> HttpGet(const HttpServer& server,
                          const std::string& path,
                          const HttpLimits& limits) {
  auto sockets = SocketSession::Start();
  if (!sockets)
    return Failed("the sockets could not be started");
  std::optional<Ipv4Address> address = ParseDottedIpv4(server.host);
  if (!address)
    address = LookUpHostIpv4(server.host);
  if (!address)
    return Failed("cannot find the server " + server.host);
  // The deadline is set once from limits.time, so time spent connecting leaves less time for
  // receiving.
  const Deadline deadline =
      Deadline::At(std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(limits.time));
  auto socket = TcpSocket::Connect(*address, server.port, ConnectLimits{nullptr, deadline});
  if (!socket)
    return Failed(deadline.Passed() ? "timed out connecting to " + server.host
                                    : "cannot connect to " + server.host);
  const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + server.host +
                              "\r\nUser-Agent: vynrip\r\nConnection: close\r\n\r\n";
  if (Result<void> sent = SendAll(*socket, request); !sent)
    return sent.error();
  std::string reply;
  char buffer[16384];
  while (true) {
    Received got = socket->Receive(buffer, ReceiveMode::kTake, deadline);
    // With HTTP/1.0 and "Connection: close", the server closing the connection marks the end of
    // the reply.
    if (got.status == ReceiveStatus::kClosed)
      break;
    if (got.status == ReceiveStatus::kTimedOut)
      return Failed("timed out waiting for " + server.host);
    if (got.status == ReceiveStatus::kFailed)
      return Failed("the connection to " + server.host + " failed");
    // The limit is checked before appending, so the kept reply never grows past reply_bytes.
    if (reply.size() + got.bytes > limits.reply_bytes)
      return Failed("the reply of " + server.host + " is too long");
    reply.append(buffer, got.bytes);
  }
  return ParseHttpReply(reply);
}

}  // namespace vyn::rip
