#include "tests/platform/net/unanswered_listener.h"

#include <chrono>

#include "platform/win/last_error.h"

namespace vyn::testing {

Result<UnansweredListener> UnansweredListener::Open() {
  // The smallest backlog: one connection fills it.
  auto listener = TcpListener::ListenOnLoopback(0);
  if (!listener)
    return listener.error();
  UnansweredListener server(std::move(*listener));
  // Real time: a test may run a fast clock meanwhile.
  constexpr auto kUnanswered = std::chrono::milliseconds(200);
  for (int attempt = 0; attempt < 8; ++attempt) {
    auto filler = TcpSocket::Connect(
        kLoopbackAddress, server.port(),
        {.deadline = Deadline::At(std::chrono::steady_clock::now() + kUnanswered)});
    if (!filler) {
      if (GetLastError() == ERROR_TIMEOUT)
        return server;  // the attempt got no answer: the backlog is full
      return filler.error();
    }
    server.fillers_.push_back(std::move(*filler));
  }
  return Error{E_FAIL, "the listener kept answering"};
}

}  // namespace vyn::testing
