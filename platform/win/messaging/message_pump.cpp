/*
 * Lets code outside a message loop drive the calling thread's queue. RunUntilIdle drains sent
 * messages, posted messages and due timers without ever waiting. PumpMessagesUntil drains in the
 * same way, but between drains it waits until the earliest of the deadline, the next timer and the
 * recheck interval. Both use QuitMessage::kLeave, so WM_QUIT stays in the queue for GetMessageW.
 */
#include "platform/win/messaging/message_pump.h"

#include "platform/win/messaging/message_loop.h"
#include "platform/win/messaging/message_queue.h"

namespace vyn {

int CurrentThreadQueueFd() {
  return MessageQueue::ForCurrentThread()->fd();
}

int RunUntilIdle() {
  auto queue = MessageQueue::ForCurrentThread();
  int handled = 0;
  for (;;) {
    // Adds one for each call that handled any sent messages, not one per message.
    if (queue->HandleSentMessages())
      ++handled;
    MSG message;
    // With kLeave a pending quit is not input, so the loop ends when only WM_QUIT remains.
    if (!queue->TakeInput(&message, {}, Removal::kRemove, QuitMessage::kLeave))
      break;
    DispatchMessageW(&message);
    ++handled;
  }
  // A send that arrived during the last dispatch.
  if (queue->HandleSentMessages())
    ++handled;
  return handled;
}

bool PumpMessagesUntil(const std::function<bool()>& done,
                       Deadline deadline,
                       std::chrono::milliseconds recheck) {
  auto queue = MessageQueue::ForCurrentThread();
  Waiter waiter;
  ScopedWaiterRegistration registration(*queue, waiter);
  for (;;) {
    // Checked before touching the queue, so a condition that already holds returns without
    // dispatching anything.
    if (done())
      return true;
    queue->HandleSentMessages();
    MSG message;
    if (queue->TakeInput(&message, {}, Removal::kRemove, QuitMessage::kLeave)) {
      DispatchMessageW(&message);
      continue;
    }
    // Checked again before the deadline, so a condition met by the last dispatch returns true even
    // when the deadline has passed.
    if (done())
      return true;
    if (deadline.Passed())
      return false;
    Deadline wake = deadline.Earlier(queue->NextTimerDeadline({}));
    // milliseconds::max() turns periodic rechecks off, leaving only queue wakes and timers.
    if (recheck != std::chrono::milliseconds::max()) {
      wake = wake.Earlier(Deadline::At(std::chrono::steady_clock::now() + recheck));
    }
    waiter.WaitUntil(wake);
  }
}

bool PumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds real_timeout) {
  // The deadline is taken from steady_clock now, and the recheck interval keeps its 2 ms default.
  return PumpMessagesUntil(done, Deadline::At(std::chrono::steady_clock::now() + real_timeout));
}

}  // namespace vyn
