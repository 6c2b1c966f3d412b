// Connection attempts and what may end them early: a deadline and a cancel
// event, against loopback servers only.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/cancel_event.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_socket.h"
#include "platform/win/last_error.h"
#include "tests/platform/net/unanswered_listener.h"

namespace vyn {
namespace {

using namespace std::chrono_literals;

Deadline RealDeadline(std::chrono::milliseconds from_now) {
  return Deadline::At(std::chrono::steady_clock::now() + from_now);
}

// Catches a socket left non-blocking after its bounded connect (its first
// receive would fail at once instead of waiting for the peer), and a
// refusal mistaken for a time-out or a cancellation.
TEST(TcpConnectTest, AnsweredAttemptGivesABlockingSocketAndARefusalFailsAtOnce) {
  auto listener = TcpListener::ListenOnLoopback();
  ASSERT_TRUE(listener);
  CancelEvent cancel;
  std::thread server([&] {
    auto client = listener->Accept(10s);
    ASSERT_TRUE(client);
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(client->Send(std::span<const char>("x", 1)));
  });
  auto socket =
      TcpSocket::Connect(kLoopbackAddress, listener->port(), {&cancel, RealDeadline(10s)});
  ASSERT_TRUE(socket);
  char byte = 0;
  const Received got = socket->Receive(std::span(&byte, 1), ReceiveMode::kTake, Deadline::Never());
  server.join();
  EXPECT_EQ(got.status, ReceiveStatus::kData);
  EXPECT_EQ(byte, 'x');

  std::uint16_t closed_port = 0;
  {
    auto gone = TcpListener::ListenOnLoopback();
    ASSERT_TRUE(gone);
    closed_port = gone->port();
  }
  SetLastError(0);
  EXPECT_FALSE(TcpSocket::Connect(kLoopbackAddress, closed_port, {&cancel, RealDeadline(10s)}));
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_NE(GetLastError(), ERROR_TIMEOUT);
  EXPECT_NE(GetLastError(), ERROR_OPERATION_ABORTED);
}

// Catches a connect to a server that never answers which blocks until the
// system gives up (minutes) although its deadline passed or it was
// cancelled, also when the cancel comes while it waits.
TEST(TcpConnectTest, UnansweredAttemptEndsAtItsDeadlineOrWhenCancelled) {
  auto server = testing::UnansweredListener::Open();
  ASSERT_TRUE(server) << server.error().message;
  // The long deadlines only keep a broken cancel from hanging the test.
  struct Case {
    const char* what;
    std::chrono::milliseconds deadline;
    bool cancel_before;
    bool cancel_while_waiting;
    DWORD expected_error;
  };
  const Case kCases[] = {
      {"deadline", 100ms, false, false, ERROR_TIMEOUT},
      {"cancelled before", 30s, true, false, ERROR_OPERATION_ABORTED},
      {"cancelled while waiting", 30s, false, true, ERROR_OPERATION_ABORTED},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CancelEvent cancel;
    if (c.cancel_before)
      cancel.Set();
    std::thread canceller;
    if (c.cancel_while_waiting) {
      canceller = std::thread([&] {
        std::this_thread::sleep_for(100ms);
        cancel.Set();
      });
    }
    SetLastError(0);
    auto socket =
        TcpSocket::Connect(kLoopbackAddress, server->port(), {&cancel, RealDeadline(c.deadline)});
    const DWORD error = GetLastError();
    if (canceller.joinable())
      canceller.join();
    EXPECT_FALSE(socket);
    EXPECT_EQ(error, c.expected_error);
  }
}

}  // namespace
}  // namespace vyn
