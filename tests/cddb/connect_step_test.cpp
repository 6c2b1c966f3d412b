// The connection step on its own thread (counted in the module's lock count
// until it ends), and the process-wide name cache.
#include "cddb/cddb_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "automation/messages.h"
#include "automation/module_lock.h"
#include "cddb/resolve_host.h"
#include "platform/win/messaging/message_pump.h"
#include "platform/win/sync/clock.h"
#include "tests/platform/net/unanswered_listener.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/test_cddb_server.h"

namespace vyn {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnvironment;
using testing::ServerReply;
using testing::TestCddbServer;

// A name service that answers only when the test lets it.
class HeldLookup {
 public:
  std::optional<Ipv4Address> Lookup() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
    return kLoopbackAddress;
  }
  bool WaitUntilEntered(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return entered_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;   // guarded by mutex_
  bool released_ = false;  // guarded by mutex_
};

// Catches a connection step that makes the caller wait past its time-out;
// one that, once given up, writes into the caller's data (ASan and TSan
// watch that) or still connects when its name lookup returns; and a step
// whose thread the module's lock count does not hold until it has ended.
TEST(ConnectStepTest, AStepThatTakesTooLongIsGivenUpAndEndsWithoutConnecting) {
  TestCddbServer server([](const std::string&) { return ServerReply{}; });
  ScopedEnvironment env;
  env.Set(kHttpProxyVariable, nullptr);
  auto held = std::make_shared<HeldLookup>();
  auto cache = std::make_shared<HostAddressCache>();
  const long locks_before = ModuleLockCount();
  {
    ScaledClock fast(1000);  // 20.1 s of waiting in about 20 ms
    ScopedClockOverride clock(fast);
    CddbSettings settings = FixedCddbSettings();
    settings.server_host = "slow.invalid";
    settings.server_port = server.port();
    ConnectSeams seams;
    seams.cache = cache.get();
    seams.lookup = [held](const std::string&) { return held->Lookup(); };
    auto connection = ConnectToCddbServer(settings, seams);
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error().message, MessageText(Message::kCddbConnectTimedOut));
    EXPECT_TRUE(held->WaitUntilEntered(5s));
  }
  EXPECT_EQ(ModuleLockCount(), locks_before + 1) << "the given-up step is not counted";
  held->Release();
  EXPECT_TRUE(PumpMessagesUntil([&] { return ModuleLockCount() == locks_before; }, 10s))
      << "the given-up step never ended";
  EXPECT_FALSE(server.WaitForConnections(1, 200ms)) << "the given-up step connected";
}

// Catches a given-up step left blocked in a connect that the server never
// answers: the system would end it only after minutes, and until then the
// module could not be unloaded (or, uncounted, would be unloaded under it).
TEST(ConnectStepTest, AGivenUpConnectToAServerThatNeverAnswersEndsAtOnce) {
  auto unanswered = testing::UnansweredListener::Open();
  ASSERT_TRUE(unanswered) << unanswered.error().message;
  ScopedEnvironment env;
  env.Set(kHttpProxyVariable, nullptr);
  const long locks_before = ModuleLockCount();
  {
    ScaledClock fast(1000);
    ScopedClockOverride clock(fast);
    CddbSettings settings = FixedCddbSettings();
    settings.server_host = "127.0.0.1";
    settings.server_port = unanswered->port();
    auto connection = ConnectToCddbServer(settings);
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error().message, MessageText(Message::kCddbConnectTimedOut));
  }
  EXPECT_TRUE(PumpMessagesUntil([&] { return ModuleLockCount() == locks_before; }, 10s))
      << "the given-up connect still waits for the server";
}

// Catches a connection wait that outlasts the bound of the request (or of
// the lookup) it belongs to, or reports it as the connection's own
// time-out.
TEST(ConnectStepTest, TheWaitEndsAtTheRequestsBound) {
  TestCddbServer server([](const std::string&) { return ServerReply{}; });
  ScopedEnvironment env;
  env.Set(kHttpProxyVariable, nullptr);
  auto held = std::make_shared<HeldLookup>();
  auto cache = std::make_shared<HostAddressCache>();
  {
    ScaledClock fast(1000);
    ScopedClockOverride clock(fast);
    CddbSettings settings = FixedCddbSettings();
    settings.server_host = "slow.invalid";
    settings.server_port = server.port();
    settings.timeout_seconds = 1'000'000;  // only the bound can end the wait
    ConnectSeams seams;
    seams.cache = cache.get();
    seams.lookup = [held, cache](const std::string&) { return held->Lookup(); };
    auto connection =
        ConnectToCddbServer(settings, seams, Deadline::After(std::chrono::seconds(5)));
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error().message, MessageText(Message::kSocketTimedOut));
  }
  held->Release();
  // A step given up does not connect once its slow name lookup returns.
  EXPECT_FALSE(server.WaitForConnections(1, 500ms)) << "the given-up step still connected";
}

// Catches a name looked up again after it was resolved once in the process,
// lookups of dotted addresses, and races on the cache between steps.
TEST(ConnectStepTest, NamesAreLookedUpOncePerProcess) {
  HostAddressCache cache;
  std::atomic<int> lookups{0};
  const HostLookup lookup = [&](const std::string& name) -> std::optional<Ipv4Address> {
    ++lookups;
    if (name == "cddb.invalid")
      return Ipv4Address{0x7F000002};
    return std::nullopt;
  };
  ASSERT_EQ(ResolveHost("cddb.invalid", cache, lookup), (Ipv4Address{0x7F000002}));
  std::vector<std::thread> drives;
  for (int i = 0; i < 8; ++i) {
    drives.emplace_back([&] {
      for (int j = 0; j < 100; ++j)
        EXPECT_EQ(ResolveHost("cddb.invalid", cache, lookup), (Ipv4Address{0x7F000002}));
    });
  }
  for (auto& drive : drives)
    drive.join();
  EXPECT_EQ(lookups.load(), 1);
  EXPECT_EQ(ResolveHost("127.0.0.1", cache, lookup), kLoopbackAddress);
  EXPECT_EQ(lookups.load(), 1);
  EXPECT_EQ(ResolveHost("unknown.invalid", cache, lookup), std::nullopt);
  EXPECT_EQ(ResolveHost("unknown.invalid", cache, lookup), std::nullopt);
  EXPECT_EQ(lookups.load(), 3);  // failures are not remembered
  EXPECT_EQ(cache.Find("cddb.invalid"), "127.0.0.2");
}

}  // namespace
}  // namespace vyn
