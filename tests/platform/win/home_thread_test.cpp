#include "platform/win/sync/home_thread.h"

#include <gtest/gtest.h>

#include "platform/win/sync/thread.h"

namespace vyn {
namespace {

// Runs `body` on a new thread and waits for it.
template <typename Body>
void OnAnotherThread(Body body) {
  auto thread = Thread::Start(body);
  ASSERT_TRUE(thread.ok());
  thread->Join();
}

// Catches a checker that accepts any thread, forgets its home, or binds a
// first-use object to the thread that made it instead of the first caller.
TEST(HomeThreadTest, KnowsItsThread) {
  const struct {
    const char* name;
    HomeThread::Binding binding;
    bool home_is_maker;  // else: the first thread that asks
  } kCases[] = {
      {"bound now", HomeThread::Binding::kNow, true},
      {"bound at first use", HomeThread::Binding::kAtFirstUse, false},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    HomeThread home(test.binding);
    bool first_ask = false;
    bool second_ask = true;
    OnAnotherThread([&] {
      first_ask = home.IsCurrent();
      second_ask = home.IsCurrent();
    });
    EXPECT_EQ(first_ask, !test.home_is_maker);
    EXPECT_EQ(second_ask, !test.home_is_maker);
    EXPECT_EQ(home.IsCurrent(), test.home_is_maker);
  }
}

#ifndef NDEBUG
// Catches a debug check that lets a member run off its home thread.
TEST(HomeThreadDeathTest, DebugCheckEndsTheProcessOffItsHomeThread) {
  VYN_HOME_THREAD(home);
  VYN_CHECK_HOME_THREAD(home);  // at home: nothing happens
  EXPECT_DEATH(OnAnotherThread([&] { VYN_CHECK_HOME_THREAD(home); }), "not on its home thread");
}
#endif

}  // namespace
}  // namespace vyn
