/*
 * Implements PostMessageW, PostThreadMessageW and SendMessageW. Posting queues a MSG stamped with
 * the tick count, either on the queue of the window's owner thread or on the named thread's queue.
 * Sending calls the window directly when it belongs to the calling thread. Otherwise it hands a
 * SentMessage to the owner's queue and waits, answering messages sent to this thread meanwhile.
 */
#include "platform/win/messaging/message_delivery.h"

#include "platform/win/last_error.h"
#include "platform/win/messaging/message_queue.h"
#include "platform/win/messaging/window_object.h"
#include "platform/win/sync/clock.h"
#include "platform/win/sync/thread.h"

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // A null window posts a thread message to the calling thread's own queue.
  if (!hwnd)
    return PostThreadMessageW(GetCurrentThreadId(), message, wparam, lparam);
  auto window = vyn::WindowObject::Find(hwnd);
  if (!window ||
      !window->owner()->Post(MSG{hwnd, message, wparam, lparam, GetTickCount()}, window.get())) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  auto queue = thread_id == GetCurrentThreadId() ? vyn::MessageQueue::ForCurrentThread()
                                                 : vyn::MessageQueue::ForThread(thread_id);
  // Both an unknown thread and a queue that refuses the post report ERROR_INVALID_THREAD_ID.
  if (!queue || !queue->Post(MSG{nullptr, message, wparam, lparam, GetTickCount()}, nullptr)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = vyn::WindowObject::Find(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (window->owner_thread() == GetCurrentThreadId())
    return window->Call(message, wparam, lparam);

  auto self = vyn::MessageQueue::ForCurrentThread();
  auto sent = std::make_shared<vyn::SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wparam = wparam;
  sent->lparam = lparam;
  sent->sender = self;

  // The waiter is registered with this thread's queue before the message goes out, so queue
  // activity from then on can wake the loop below.
  vyn::Waiter waiter;
  vyn::ScopedWaiterRegistration registration(*self, waiter);
  if (!window->owner()->Send(sent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // While waiting, messages sent to this thread are handled, including any from the target thread
  // itself. The answer is checked again before sleeping, so an answer that arrived during that
  // handling is not slept through.
  while (!sent->answered()) {
    if (self->HandleSentMessages())
      continue;
    if (sent->answered())
      break;
    waiter.WaitUntil(vyn::Deadline::Never());
  }
  // Reached only once the message is answered. The failure paths above return 0 with the last
  // error set.
  return sent->result();
}
