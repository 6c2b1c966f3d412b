#include "drive/disc_poller.h"

#include <new>

#include "automation/module_lock.h"
#include "drive/toc_reader.h"
#include "platform/win/last_error.h"
#include "platform/win/messaging/message_delivery.h"
#include "platform/win/messaging/message_loop.h"
#include "platform/win/messaging/timer.h"
#include "platform/win/sync/thread.h"
#include "platform/win/sync/wait.h"

namespace vyn {

struct DiscPoller::Context {
  explicit Context(std::shared_ptr<PolledDrive> drive) : state(std::move(drive)) {}

  const std::shared_ptr<PolledDrive> state;
  TocReply buffer{};  // the thread's alone
  std::atomic<std::uint64_t> ticks{0};
};

namespace {

// The thread's body. A thread timer carries no context, so the loop handles
// its own WM_TIMER itself instead of dispatching it.
void RunPollLoop(DiscPoller::Context& context) {
  const UINT_PTR timer = SetTimer(nullptr, 0, kPollIntervalMs, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && !message.hwnd && message.wParam == timer) {
      context.ticks.fetch_add(1, std::memory_order_relaxed);
      PollOnce(*context.state, &context.buffer);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Also drops a WM_TIMER of it that is still queued.
  if (timer)
    KillTimer(nullptr, timer);
}

}  // namespace

PollOutcome PollOnce(PolledDrive& state, TocReply* buffer) {
  if (!state.PollWanted())
    return PollOutcome::kSkipped;
  DriveAddress address;
  if (!state.LoadStoredReply(buffer, &address))
    return PollOutcome::kSkipped;
  ReadTocReply(address, buffer);
  if (!state.DiffersFromStoredReply(*buffer))
    return PollOutcome::kUnchanged;
  // A failing Refresh still reports the change.
  (void)state.Refresh();
  state.NotifyDiscChanged();
  return PollOutcome::kChanged;
}

Result<std::unique_ptr<DiscPoller>> DiscPoller::Start(std::shared_ptr<PolledDrive> state) {
  auto context = std::make_shared<Context>(std::move(state));
  auto thread = StartModuleThread([context] { RunPollLoop(*context); });
  if (!thread)
    return Error{thread.code(), "cannot start the polling thread"};
  return std::unique_ptr<DiscPoller>(new DiscPoller(std::move(context), std::move(*thread)));
}

DiscPoller::DiscPoller(std::shared_ptr<Context> context, Thread thread)
    : context_(std::move(context)), thread_(std::move(thread)), thread_id_(thread_.id()) {}

DiscPoller::~DiscPoller() {
  Stop();
}

bool DiscPoller::Stop() {
  if (!thread_.valid())
    return true;
  PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
  if (thread_.Wait(kPollStopWaitMs)) {
    thread_.Join();
    return true;
  }
  // A thread still inside a tick runs on with its own references and ends
  // after it; nothing waits for it.
  thread_.Abandon();
  return false;
}

std::uint64_t DiscPoller::ticks() const {
  return context_->ticks.load(std::memory_order_relaxed);
}

}  // namespace vyn
