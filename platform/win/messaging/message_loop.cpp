/*
 * Implements retrieving messages from the calling thread's MessageQueue and dispatching them.
 * GetMessageW and MsgWaitForMultipleObjects register a Waiter with the queue and then loop: handle
 * sent messages, try to take input, and otherwise sleep until woken or the next relevant timer
 * deadline. PeekMessageW makes one such pass without waiting. DispatchMessageW sends a taken
 * message either to a timer callback or, on the owner thread only, to the window procedure.
 */
#include "platform/win/messaging/message_loop.h"

#include <vector>

#include "platform/win/last_error.h"
#include "platform/win/messaging/message_queue.h"
#include "platform/win/messaging/window_object.h"
#include "platform/win/sync/clock.h"
#include "platform/win/sync/thread.h"
#include "platform/win/sync/wait.h"
#include "platform/win/sync/waitable_object.h"

namespace {

// Must hold the same value MessageFilter::Matches treats as thread-only, so that ValidFilterWindow
// accepts it.
HWND const kThreadOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

// Null and the thread-only value are always accepted; any other handle must still name a window
// that Find returns.
bool ValidFilterWindow(HWND hwnd) {
  if (!hwnd || hwnd == kThreadOnly || vyn::WindowObject::Find(hwnd))
    return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

}  // namespace

BOOL GetMessageW(MSG* message, HWND hwnd, UINT min, UINT max) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!ValidFilterWindow(hwnd))
    return -1;
  // The queue is created here on first use, so a first GetMessageW call on a thread also gives
  // that thread its queue.
  auto queue = vyn::MessageQueue::ForCurrentThread();
  vyn::MessageFilter filter{hwnd, min, max};
  vyn::Waiter waiter;
  // The registration lasts the whole loop, so a WakeWaiters call on the queue reaches this waiter
  // even if it comes between a failed TakeInput and WaitUntil.
  vyn::ScopedWaiterRegistration registration(*queue, waiter);
  for (;;) {
    queue->HandleSentMessages();
    // QuitMessage::kTake makes a pending quit a result; a taken WM_QUIT returns 0, any other
    // message returns 1.
    if (queue->TakeInput(message, filter, vyn::Removal::kRemove, vyn::QuitMessage::kTake)) {
      return message->message == WM_QUIT ? 0 : 1;
    }
    // With no matching timers the deadline is Never, so only a wake from the queue ends this wait.
    waiter.WaitUntil(queue->NextTimerDeadline(filter));
  }
}

BOOL PeekMessageW(MSG* message, HWND hwnd, UINT min, UINT max, UINT flags) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ValidFilterWindow(hwnd))
    return FALSE;
  auto queue = vyn::MessageQueue::ForCurrentThread();
  queue->HandleSentMessages();
  // Only the PM_REMOVE bit is tested, so PM_NOYIELD changes nothing: flags 3 removes, flags 2
  // keeps.
  auto removal = (flags & PM_REMOVE) ? vyn::Removal::kRemove : vyn::Removal::kKeep;
  return queue->TakeInput(message, {hwnd, min, max}, removal, vyn::QuitMessage::kTake) ? TRUE
                                                                                       : FALSE;
}

BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (!message)
    return 0;
  // TakeInput puts a timer's TIMERPROC in lParam, so such a WM_TIMER goes to the callback, even
  // with a null window, and never to a window procedure.
  if (message->message == WM_TIMER && message->lParam != 0) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                 GetTickCount());
    return 0;
  }
  if (!message->hwnd)
    return 0;
  auto window = vyn::WindowObject::Find(message->hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (window->owner_thread() != GetCurrentThreadId()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  return window->Call(message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exit_code) {
  vyn::MessageQueue::ForCurrentThread()->PostQuit(exit_code);
}

DWORD MsgWaitForMultipleObjects(DWORD count,
                                const HANDLE* handles,
                                BOOL wait_all,
                                DWORD ms,
                                DWORD wake_mask) {
  // Zero handles with a null array is accepted and waits on the queue alone.
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  if (wait_all) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<vyn::WaitableObject>> objects;
  if (!vyn::WaitableObjectsFromHandles({handles, count}, &objects))
    return WAIT_FAILED;

  // Only the posted and timer bits end the wait; sent messages are handled on every pass whatever
  // the mask. QS_ALLINPUT sets both bits.
  const bool posted = (wake_mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) != 0;
  const bool timers = (wake_mask & QS_TIMER) != 0;
  vyn::Deadline deadline = vyn::Deadline::AfterMs(ms);
  auto queue = vyn::MessageQueue::ForCurrentThread();
  vyn::Waiter waiter;
  vyn::ScopedWaiterRegistration registration(*queue, waiter);
  // Each object gets the same waiter, so a signal and a queue change both wake the single
  // WaitUntil below.
  for (auto& object : objects)
    object->AddWaiter(&waiter);
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    queue->HandleSentMessages();
    bool done = false;
    // Handles are tried in index order and the loop stops at the first success, so with handles 0
    // and 2 signalled the result is WAIT_OBJECT_0 and handle 2 is left untouched.
    for (DWORD i = 0; i < count && !done; ++i) {
      if (objects[i]->TryAcquire()) {
        result = WAIT_OBJECT_0 + i;
        done = true;
      }
    }
    // Queue input only counts when no handle was acquired; with count 2 it reports WAIT_OBJECT_0 +
    // 2.
    if (!done && queue->HasInput(posted, timers)) {
      result = WAIT_OBJECT_0 + count;
      done = true;
    }
    // The deadline is checked only after one attempt, so ms 0 still polls once.
    if (done || deadline.Passed())
      break;
    vyn::Deadline wake = deadline;
    if (timers)
      wake = wake.Earlier(queue->NextTimerDeadline({}));
    waiter.WaitUntil(wake);
  }
  // Every exit from the loop passes here, so no object keeps a pointer to the waiter after it is
  // gone.
  for (auto& object : objects)
    object->RemoveWaiter(&waiter);
  return result;
}
