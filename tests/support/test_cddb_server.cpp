/*
 * A thread accepts one connection at a time, reads a request up to its blank line, records it,
 * sends the responder's reply and then carries out the reply's after-behaviour. Every loop polls
 * stop_, which the destructor sets, so the join waits only for the current receive timeout or
 * trickle pause. Recorded requests and the connection count sit under mutex_, and served_ is
 * signalled after each finished connection. The free helpers pull the CDDB command out of a query
 * string and build plain-text HTTP replies.
 */
#include "tests/support/test_cddb_server.h"

#include "platform/win/sync/clock.h"
#include "platform/win/sync/deadline.h"

namespace vyn::testing {
namespace {

using namespace std::chrono_literals;

// Send may take fewer bytes than given, so the rest is sent again until none is left; a failed
// send gives false.
bool SendAllBytes(TcpSocket& socket, std::string_view bytes) {
  while (!bytes.empty()) {
    auto sent = socket.Send(bytes);
    if (!sent)
      return false;
    bytes.remove_prefix(*sent);
  }
  return true;
}

}  // namespace

std::string CommandOf(const std::string& request) {
  const std::size_t start = request.find("cmd=");
  if (start == std::string::npos)
    return {};
  // Takes the text from after "cmd=" to the next '&', or to the end when there is none, since npos
  // minus the offset is still past the end and substr clamps it;
  // "cmd=cddb+query+03000d02+2&hello=x" gives "cddb query 03000d02 2". Only '+' becomes a space.
  std::string command = request.substr(start + 4, request.find('&', start) - start - 4);
  for (char& c : command) {
    if (c == '+')
      c = ' ';
  }
  return command;
}

std::string WithLineEnds(const std::string& text, LineEnd line_end) {
  if (line_end == LineEnd::kLf)
    return text;
  std::string out;
  for (char c : text) {
    // Each LF gets a CR before it, so "a\nb\n" becomes "a\r\nb\r\n".
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

std::string HttpOk(const std::string& body, LineEnd line_end) {
  // Only the head goes through WithLineEnds; the body is sent as given, so its line ends are the
  // caller's.
  return WithLineEnds("HTTP/1.0 200 OK\nServer: test\nContent-Type: text/plain\n\n", line_end) +
         body;
}

TestCddbServer::TestCddbServer(Responder responder)
    : listener_(TcpListener::ListenOnLoopback().value()), responder_(std::move(responder)) {
  // The thread starts in the body, after listener_ and responder_ exist, since Run uses both.
  thread_ = std::thread([this] { Run(); });
}

TestCddbServer::~TestCddbServer() {
  // Run and Serve poll stop_, so the join returns once the current wait ends.
  stop_ = true;
  thread_.join();
}

std::string TestCddbServer::address() const {
  return "127.0.0.1:" + std::to_string(port());
}

std::vector<std::string> TestCddbServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool TestCddbServer::WaitForConnections(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // connections_ is raised only after Serve returns, so a true answer means those replies were
  // sent.
  return served_.wait_for(lock, limit, [&] { return connections_ >= count; });
}

void TestCddbServer::Run() {
  while (!stop_) {
    // Accept waits at most 20 ms, so stop_ is seen again soon even when no client comes.
    if (auto client = listener_.Accept(20ms)) {
      Serve(*client);
      std::lock_guard lock(mutex_);
      ++connections_;
      served_.notify_all();
    }
  }
}

void TestCddbServer::Serve(TcpSocket& client) {
  client.SetReceiveTimeout(20ms);
  std::string request;
  char buffer[4096];
  // A timed-out receive only loops again, so stop_ and this 5 s limit are checked about every 20
  // ms for a client that never ends its request.
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  // A request ends with an empty line, with or without CRs.
  while (request.find("\n\n") == std::string::npos &&
         request.find("\r\n\r\n") == std::string::npos && !stop_ &&
         std::chrono::steady_clock::now() < give_up) {
    const Received got = client.Receive(buffer, ReceiveMode::kTake, Deadline::Never());
    if (got.status == ReceiveStatus::kData)
      request.append(buffer, got.bytes);
    else if (got.status != ReceiveStatus::kTimedOut)
      break;
  }
  {
    std::lock_guard lock(mutex_);
    // Recorded even when empty, so a test can see a connection that asked nothing.
    requests_.push_back(request);
  }
  if (request.empty())
    return;  // a connection that never asked anything
  const ServerReply reply = responder_(request);
  // When the client has already gone, the after-behaviour is skipped.
  if (!SendAllBytes(client, reply.bytes))
    return;
  switch (reply.after) {
    case AfterReply::kClose:
      return;
    case AfterReply::kHoldOpen: {
      const auto limit = std::chrono::steady_clock::now() + 5s;
      while (!stop_ && std::chrono::steady_clock::now() < limit) {
        // Peek leaves anything the client sends unread; only a close or a failure ends the hold
        // early, and a hold that reaches its 5 s is counted.
        const Received got = client.Receive(buffer, ReceiveMode::kPeek, Deadline::Never());
        if (got.status == ReceiveStatus::kClosed || got.status == ReceiveStatus::kFailed)
          return;
      }
      ++expired_holds_;
      return;
    }
    case AfterReply::kTrickle:
      Trickle(client, reply);
      return;
    case AfterReply::kEndlessLines:
    case AfterReply::kEndlessBytes: {
      // Endless lines are 100-character TTITLE0 lines ending in CR LF; endless bytes are 4096-byte
      // chunks without any LF. Both go on until a send fails or stop_ is set.
      const std::string chunk = reply.after == AfterReply::kEndlessLines
                                    ? "TTITLE0=" + std::string(100, 'x') + "\r\n"
                                    : std::string(4096, 'x');
      while (!stop_ && SendAllBytes(client, chunk)) {
      }
      return;
    }
  }
}

void TestCddbServer::Trickle(TcpSocket& client, const ServerReply& reply) {
  // An empty trickle means the endless kind: single "x" bytes until a send fails, for at most 5
  // minutes.
  const bool endless = reply.trickle.empty();
  const Deadline limit = Deadline::After(std::chrono::minutes(5));
  for (std::size_t at = 0; endless || at < reply.trickle.size(); ++at) {
    if (endless && limit.Passed()) {
      ++expired_holds_;
      return;
    }
    // The pause comes before each byte, the first included, and stop_ is checked only after it, so
    // with the default 15 s the destructor may wait that long.
    Sleep(static_cast<DWORD>(reply.trickle_every.count()));
    if (stop_ || !SendAllBytes(client, endless ? "x" : reply.trickle.substr(at, 1)))
      return;
  }
}

}  // namespace vyn::testing
