/*
 * Implements the per-thread queue. A thread-local handle creates it on first use, and a registry
 * maps thread ids to queues so other threads can reach it. Every change to queued state happens
 * under mutex_ and calls ChangedLocked to refresh the pollable descriptor; WakeWaiters follows
 * once the lock is released, so blocked loops re-check. Sent messages are shared SentMessage
 * objects that the owner answers after running the procedure; Shutdown and DiscardWindow answer
 * leftover ones with 0. TakeInput fixes the priority: matching posted messages first, then quit,
 * then the earliest due timer.
 */
#include "platform/win/messaging/message_queue.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/win/messaging/window_object.h"
#include "platform/win/sync/clock.h"
#include "platform/win/sync/thread.h"

namespace vyn {
namespace {

// Queues by thread identifier, for PostThreadMessage. Never destroyed:
// threads end while the process exits.
class QueueRegistry {
 public:
  void Add(const std::shared_ptr<MessageQueue>& queue) {
    std::lock_guard lock(mutex_);
    // A second queue with the same thread id replaces the first.
    queues_[queue->thread_id()] = queue;
  }
  void Remove(DWORD thread_id) {
    std::lock_guard lock(mutex_);
    queues_.erase(thread_id);
  }
  // Returns a shared copy, so the queue stays usable by the caller even if Remove runs at the same
  // moment.
  std::shared_ptr<MessageQueue> Find(DWORD thread_id) {
    std::lock_guard lock(mutex_);
    auto found = queues_.find(thread_id);
    return found == queues_.end() ? nullptr : found->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues_;  // guarded by mutex_
};

QueueRegistry& Registry() {
  static auto* registry = new QueueRegistry;
  return *registry;
}

// Ends the thread's queue when the thread ends, however it was started.
struct CurrentQueue {
  std::shared_ptr<MessageQueue> queue;
  // Runs at thread exit; it does nothing when the thread never asked for a queue.
  ~CurrentQueue() { MessageQueue::DestroyCurrentThreadQueue(); }
};
thread_local CurrentQueue t_current;

// Shorter periods are raised to this, so SetTimer with 0 ms fires every 10 ms.
constexpr DWORD kMinimumTimerMs = 10;
// Each new thread timer takes the next value, so the first one gets 0x7FFE0001.
std::atomic<UINT_PTR> g_next_thread_timer_id{0x7FFE0000};

}  // namespace

// result_ is written before the release store, so a sender that sees answered() through its
// acquire load also reads the result. Nudge then wakes the sender's waits.
void SentMessage::Answer(LRESULT value) {
  result_ = value;
  answered_.store(true, std::memory_order_release);
  sender->Nudge();
}

std::shared_ptr<MessageQueue> MessageQueue::ForCurrentThread() {
  if (!t_current.queue) {
    t_current.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    Registry().Add(t_current.queue);
  }
  return t_current.queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThread(DWORD thread_id) {
  return Registry().Find(thread_id);
}

void MessageQueue::DestroyCurrentThreadQueue() {
  // Moving out leaves t_current empty, so a second call returns at once.
  std::shared_ptr<MessageQueue> queue = std::move(t_current.queue);
  if (!queue)
    return;
  Registry().Remove(queue->thread_id());
  queue->Shutdown();
}

void MessageQueue::Shutdown() {
  std::deque<std::shared_ptr<SentMessage>> unanswered;
  std::vector<std::shared_ptr<WindowObject>> windows;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock that Post and Send check, so once it is set every later post or send is
    // refused.
    gone_ = true;
    unanswered.swap(sent_);
    windows.swap(windows_);
    // Marking the windows dead under the lock makes posts aimed at them fail from now on.
    for (auto& window : windows)
      window->alive = false;
    posted_.clear();
    timers_.clear();
    quit_ = false;
    ChangedLocked();
  }
  // The windows go without their procedures being called: the thread that
  // would run them is ending.
  for (auto& window : windows)
    WindowObject::Forget(window->hwnd());
  // Answered after the lock is released, and each with 0, since no procedure will run.
  for (auto& message : unanswered)
    message->Answer(0);
  WakeWaiters();
}

bool MessageQueue::Post(const MSG& message, const WindowObject* window) {
  {
    std::lock_guard lock(mutex_);
    // A null window skips the window check, so thread messages need only a live queue.
    if (gone_ || (window && !window->alive))
      return false;
    posted_.push_back(message);
    ChangedLocked();
  }
  WakeWaiters();
  return true;
}

bool MessageQueue::Send(std::shared_ptr<SentMessage> message) {
  {
    std::lock_guard lock(mutex_);
    // message->window is dereferenced here, so a sent message must always name a window.
    if (gone_ || !message->window->alive)
      return false;
    sent_.push_back(std::move(message));
    ChangedLocked();
  }
  WakeWaiters();
  return true;
}

void MessageQueue::PostQuit(int exit_code) {
  {
    std::lock_guard lock(mutex_);
    // A second call overwrites the exit code; only one WM_QUIT is ever produced.
    quit_ = true;
    quit_code_ = exit_code;
    ChangedLocked();
  }
  WakeWaiters();
}

void MessageQueue::AdoptWindow(std::shared_ptr<WindowObject> window) {
  std::lock_guard lock(mutex_);
  windows_.push_back(std::move(window));
}

void MessageQueue::DiscardWindow(const std::shared_ptr<WindowObject>& window) {
  std::vector<std::shared_ptr<SentMessage>> unanswered;
  {
    std::lock_guard lock(mutex_);
    // Cleared under the same lock Post and Send check, so nothing for this window can be queued
    // after the erasures below.
    window->alive = false;
    HWND hwnd = window->hwnd();
    std::erase_if(posted_, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(timers_, [&](const Timer& t) { return t.window == hwnd; });
    std::erase(windows_, window);
    // Sends aimed at this window are pulled out and answered with 0 after the lock is released.
    std::erase_if(sent_, [&](const std::shared_ptr<SentMessage>& m) {
      if (m->window != window)
        return false;
      unanswered.push_back(m);
      return true;
    });
    ChangedLocked();
  }
  for (auto& message : unanswered)
    message->Answer(0);
}

UINT_PTR MessageQueue::SetTimer(HWND window, UINT_PTR id, DWORD ms, TIMERPROC proc) {
  Clock::Duration period = std::chrono::milliseconds(std::max(ms, kMinimumTimerMs));
  Clock::TimePoint due = CurrentClock().Now() + period;
  {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(timers_.begin(), timers_.end(),
                              [&](const Timer& t) { return t.window == window && t.id == id; });
    // An existing timer with a nonzero id, or any window timer, is restarted with the new period
    // and callback. A thread timer gets a counter id when it has id 0 or an id that matches
    // nothing.
    if (found != timers_.end() && (window || id != 0)) {
      *found = Timer{window, id, period, due, proc};
    } else {
      if (!window)
        id = ++g_next_thread_timer_id;
      timers_.push_back(Timer{window, id, period, due, proc});
    }
    ChangedLocked();
  }
  WakeWaiters();
  // A window timer created with id 0 is stored under 0 but reports 1.
  return window && id == 0 ? 1 : id;
}

bool MessageQueue::KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  // Timer messages are built from timers_ when taken, so removing the timer also removes any
  // WM_TIMER still waiting for it.
  auto removed =
      std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
  ChangedLocked();
  return removed != 0;
}

bool MessageQueue::HandleSentMessages() {
  assert(thread_id_ == GetCurrentThreadId());
  bool handled = false;
  for (;;) {
    std::shared_ptr<SentMessage> message;
    {
      std::lock_guard lock(mutex_);
      if (sent_.empty())
        break;
      // Takes one message per locking, so a procedure can post or send to this queue and any send
      // that arrives meanwhile is handled in the same loop.
      message = std::move(sent_.front());
      sent_.pop_front();
      ChangedLocked();
    }
    handled = true;
    LRESULT result = 0;
    // If the window was destroyed after the send was queued, the sender gets 0 and no procedure
    // runs.
    if (message->window->alive) {
      result = message->window->Call(message->message, message->wparam, message->lparam);
    }
    message->Answer(result);
  }
  return handled;
}

bool MessageQueue::TakeInput(MSG* out,
                             const MessageFilter& filter,
                             Removal removal,
                             QuitMessage quit) {
  assert(thread_id_ == GetCurrentThreadId());
  Clock::TimePoint now = CurrentClock().Now();
  std::lock_guard lock(mutex_);
  // Takes the first posted message that matches; messages that don't match keep their order.
  auto posted = std::find_if(posted_.begin(), posted_.end(),
                             [&](const MSG& m) { return filter.Matches(m.hwnd, m.message); });
  if (posted != posted_.end()) {
    *out = *posted;
    if (removal == Removal::kRemove) {
      posted_.erase(posted);
      ChangedLocked();
    }
    return true;
  }
  // Under kLeave a pending quit is invisible, and timers can still be returned.
  if (quit_ && quit == QuitMessage::kTake) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quit_code_), 0, GetTickCount()};
    if (removal == Removal::kRemove) {
      quit_ = false;
      ChangedLocked();
    }
    return true;
  }
  Timer* due = nullptr;
  // The earliest due time wins; with equal times the strict comparison keeps the earlier timer in
  // the vector.
  for (Timer& timer : timers_) {
    if (timer.due <= now && filter.Matches(timer.window, WM_TIMER) &&
        (!due || timer.due < due->due)) {
      due = &timer;
    }
  }
  if (!due)
    return false;
  *out = MSG{due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), GetTickCount()};
  // A timer with a 10 ms period that fell due at 100 and is taken at 105 next falls due at 115.
  if (removal == Removal::kRemove) {
    // At most one WM_TIMER per timer waits; the next comes a period after
    // this one was taken.
    due->due = now + due->period;
    ChangedLocked();
  }
  return true;
}

bool MessageQueue::HasInput(bool posted, bool timers) {
  Clock::TimePoint now = CurrentClock().Now();
  std::lock_guard lock(mutex_);
  return HasInputLocked(now, posted, timers);
}

Deadline MessageQueue::NextTimerDeadline(const MessageFilter& filter) {
  std::lock_guard lock(mutex_);
  std::optional<Clock::TimePoint> next;
  for (const Timer& timer : timers_) {
    if (filter.Matches(timer.window, WM_TIMER) && (!next || timer.due < *next))
      next = timer.due;
  }
  // An already-due timer gives a deadline in the past, so a wait on it returns at once.
  return next ? Deadline::AtVirtual(*next) : Deadline::Never();
}

int MessageQueue::fd() {
  std::lock_guard lock(mutex_);
  // The descriptor is made only on the first call, and ChangedLocked then sets it to the current
  // state straight away.
  if (!fd_.Open())
    return -1;
  ChangedLocked();
  return fd_.fd();
}

void MessageQueue::ChangedLocked() {
  if (!fd_.is_open())
    return;
  Clock::TimePoint now = CurrentClock().Now();
  // Ready covers every posted message, the quit request, due timers and sends, ignoring any
  // filter.
  fd_.Update(HasInputLocked(now, true, true) || !sent_.empty(), NextFutureTimerLocked(now));
}

bool MessageQueue::HasInputLocked(Clock::TimePoint now, bool posted, bool timers) const {
  if (posted && (!posted_.empty() || quit_))
    return true;
  if (timers) {
    for (const Timer& timer : timers_) {
      if (timer.due <= now)
        return true;
    }
  }
  return false;
}

std::optional<Clock::TimePoint> MessageQueue::NextFutureTimerLocked(Clock::TimePoint now) const {
  std::optional<Clock::TimePoint> next;
  for (const Timer& timer : timers_) {
    // Only future timers are armed; due ones already show up in the ready flag.
    if (timer.due > now && (!next || timer.due < *next))
      next = timer.due;
  }
  return next;
}

}  // namespace vyn
