// A connected, blocking IPv4 TCP socket: the only socket operations the
// system needs. Interrupted calls are retried here, and sending never
// raises a signal, so callers see plain results. Connecting may be bounded
// by a cancel event and a deadline; once connected the socket blocks.
//
// Move-only; used by one thread at a time. Closes on destruction.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "platform/com/result.h"
#include "platform/net/cancel_event.h"
#include "platform/net/ipv4_address.h"
#include "platform/net/receive_stream.h"
#include "platform/win/sync/deadline.h"

namespace vyn {

class TcpListener;

// What may end a connection attempt before the peer answers it.
struct ConnectLimits {
  // Set before or during the attempt: it fails with ERROR_OPERATION_ABORTED.
  const CancelEvent* cancel = nullptr;
  // Passed: the attempt fails with ERROR_TIMEOUT.
  Deadline deadline = Deadline::Never();
};

class TcpSocket final : public ReceiveStream {
 public:
  // Creates a socket and connects it; fails when either step fails or a
  // limit ends the attempt (the calling thread's last error then tells why).
  static Result<TcpSocket> Connect(Ipv4Address address,
                                   std::uint16_t port,
                                   const ConnectLimits& limits = {});

  // No socket.
  TcpSocket() = default;
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  ~TcpSocket() override;

  bool valid() const { return fd_ >= 0; }
  // Sends some of `bytes`: how many went (at least one), or failure.
  Result<std::size_t> Send(std::span<const char> bytes);
  Received Receive(std::span<char> buffer, ReceiveMode mode, Deadline until) override;
  // Bounds the wait of every later receive by `limit` of real time (and by
  // its deadline); zero: only the deadline bounds it.
  void SetReceiveTimeout(std::chrono::nanoseconds limit) { receive_timeout_ = limit; }
  void Close();

 private:
  friend class TcpListener;
  explicit TcpSocket(int fd) : fd_(fd) {}
  int fd_ = -1;
  std::chrono::nanoseconds receive_timeout_{0};
};

}  // namespace vyn
