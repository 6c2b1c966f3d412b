// A server that never answers: a listening socket on the loopback address
// whose backlog is full and which never accepts, so the system drops every
// further connection attempt's first packet and the attempt hangs until
// the client gives up. Only the loopback address is used.
//
// Home thread: the test's; move-only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/result.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_socket.h"

namespace vyn::testing {

class UnansweredListener {
 public:
  // Listens and fills the backlog with connections of its own.
  static Result<UnansweredListener> Open();

  std::uint16_t port() const { return listener_.port(); }

 private:
  explicit UnansweredListener(TcpListener listener) : listener_(std::move(listener)) {}

  TcpListener listener_;
  std::vector<TcpSocket> fillers_;  // what the backlog holds
};

}  // namespace vyn::testing
