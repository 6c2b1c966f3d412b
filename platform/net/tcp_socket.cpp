#include "platform/net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <utility>

#include "platform/win/last_error.h"

namespace vyn {
namespace {

// How long poll may block before `deadline`, rounded up to whole
// milliseconds; -1 for no deadline.
int PollTimeoutMs(Deadline deadline) {
  if (deadline.IsNever())
    return -1;
  using std::chrono::milliseconds;
  const auto left = deadline.when() - std::chrono::steady_clock::now();
  if (left <= left.zero())
    return 0;
  const auto ms = std::chrono::ceil<milliseconds>(left).count();
  return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                              : static_cast<int>(ms);
}

// Waits for a non-blocking connect under way on `fd`: 0 once connected,
// else the errno that ended it (ECANCELED, ETIMEDOUT or the connect's own).
int AwaitConnect(int fd, const ConnectLimits& limits) {
  // Without a descriptor of its own the cancel event is looked at this often.
  constexpr int kCancelCheckMs = 50;
  const int cancel_fd = limits.cancel ? limits.cancel->fd() : -1;
  for (;;) {
    if (limits.cancel && limits.cancel->IsSet())
      return ECANCELED;
    int timeout = PollTimeoutMs(limits.deadline);
    if (limits.cancel && cancel_fd < 0 && (timeout < 0 || timeout > kCancelCheckMs))
      timeout = kCancelCheckMs;
    pollfd entries[2] = {{fd, POLLOUT, 0}, {cancel_fd, POLLIN, 0}};
    const int ready = poll(entries, cancel_fd >= 0 ? 2 : 1, timeout);
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (entries[0].revents != 0) {
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
      return error;
    }
    if (limits.deadline.Passed())
      return ETIMEDOUT;
  }
}

enum class Readiness { kReady, kTimedOut, kFailed };

// Waits until the socket has bytes or an end (or a failure) for a receive
// to report, or `limit` passes.
Readiness WaitReadable(int fd, Deadline limit) {
  using namespace std::chrono;
  for (;;) {
    timespec wait{};
    if (!limit.IsNever()) {
      const nanoseconds left = std::max(nanoseconds::zero(), limit.when() - steady_clock::now());
      wait.tv_sec = static_cast<time_t>(duration_cast<seconds>(left).count());
      wait.tv_nsec = static_cast<long>((left % seconds(1)).count());
    }
    pollfd entry{fd, POLLIN, 0};
    const int ready = ppoll(&entry, 1, limit.IsNever() ? nullptr : &wait, nullptr);
    if (ready > 0)
      return Readiness::kReady;
    if (ready == 0)
      return Readiness::kTimedOut;
    if (errno != EINTR)
      return Readiness::kFailed;
  }
}

}  // namespace

// The attempt runs non-blocking so that a limit can end it; the connected
// socket blocks again, as the rest of the class expects.
Result<TcpSocket> TcpSocket::Connect(Ipv4Address address,
                                     std::uint16_t port,
                                     const ConnectLimits& limits) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return Error{E_FAIL, "socket creation failed"};
  }
  TcpSocket owned(fd);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = htonl(address.value);
  int error = 0;
  if (limits.cancel && limits.cancel->IsSet()) {
    error = ECANCELED;
  } else if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    error = errno;
    if (error == EINPROGRESS || error == EINTR)
      error = AwaitConnect(fd, limits);
  }
  if (error == 0) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      error = errno;
  }
  if (error != 0) {
    SetLastErrorFromErrno(error);
    return Error{E_FAIL, error == ECANCELED   ? "connect cancelled"
                         : error == ETIMEDOUT ? "connect timed out"
                                              : "connect failed"};
  }
  return owned;
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TcpSocket::~TcpSocket() {
  Close();
}

Result<std::size_t> TcpSocket::Send(std::span<const char> bytes) {
  for (;;) {
    const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0 || (sent == 0 && bytes.empty()))
      return static_cast<std::size_t>(sent);
    if (sent < 0 && errno == EINTR)
      continue;
    SetLastErrorFromErrno(sent < 0 ? errno : EPIPE);
    return Error{E_FAIL, "send failed"};
  }
}

// What has arrived is taken at once; only an empty socket is waited for,
// so a reply that is already there costs one call per receive.
Received TcpSocket::Receive(std::span<char> buffer, ReceiveMode mode, Deadline until) {
  Deadline limit = until;
  if (receive_timeout_ > std::chrono::nanoseconds::zero()) {
    limit = limit.Earlier(
        Deadline::At(std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<Deadline::RealTime::duration>(receive_timeout_)));
  }
  const int flags = MSG_DONTWAIT | (mode == ReceiveMode::kPeek ? MSG_PEEK : 0);
  for (;;) {
    const ssize_t got = recv(fd_, buffer.data(), buffer.size(), flags);
    if (got > 0)
      return {ReceiveStatus::kData, static_cast<std::size_t>(got)};
    if (got == 0)
      return {ReceiveStatus::kClosed, 0};
    int error = errno;
    if (error == EINTR)
      continue;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      const Readiness readiness = WaitReadable(fd_, limit);
      if (readiness == Readiness::kReady)
        continue;
      if (readiness == Readiness::kTimedOut) {
        SetLastErrorFromErrno(error);
        return {ReceiveStatus::kTimedOut, 0};
      }
      error = errno;
    }
    SetLastErrorFromErrno(error);
    return {ReceiveStatus::kFailed, 0};
  }
}

void TcpSocket::Close() {
  if (fd_ >= 0)
    close(std::exchange(fd_, -1));
}

}  // namespace vyn
