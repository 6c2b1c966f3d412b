/*
 * Implements events as EventObject, a waitable object whose signalled flag is guarded by a mutex.
 * It is reached through the Event wrapper, which holds the object and one handle to it, or through
 * the Win32-style functions, which look it up by handle.
 */
#include "platform/win/sync/event.h"

#include <mutex>

#include "platform/win/last_error.h"
#include "platform/win/sync/waitable_object.h"

namespace vyn {

class EventObject final : public WaitableObject {
 public:
  EventObject(EventReset reset, bool signalled) : reset_(reset), signalled_(signalled) {}

  // The flag is set under the lock before WakeWaiters runs, so any waiter it wakes finds the event
  // signalled.
  void Set() {
    {
      std::lock_guard lock(mutex_);
      signalled_ = true;
    }
    WakeWaiters();
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
  }
  bool IsSet() {
    std::lock_guard lock(mutex_);
    return signalled_;
  }
  // An auto-reset event clears itself in the same locked step that reports it set, so each Set
  // lets only one waiter acquire it.
  bool TryAcquire() override {
    std::lock_guard lock(mutex_);
    if (!signalled_)
      return false;
    if (reset_ == EventReset::kAuto)
      signalled_ = false;
    return true;
  }

 private:
  const EventReset reset_;
  std::mutex mutex_;
  bool signalled_;  // guarded by mutex_
};

namespace {

HANDLE CreateEventObject(BOOL manual_reset, BOOL initial_state) {
  auto event = std::make_shared<EventObject>(manual_reset ? EventReset::kManual : EventReset::kAuto,
                                             initial_state != FALSE);
  return OpenHandle(std::move(event));
}

template <class Action>
BOOL WithEvent(HANDLE handle, Action action) {
  // A handle to another kind of object casts to null and fails like a closed handle.
  auto event = ObjectFromHandleAs<EventObject>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  action(*event);
  return TRUE;
}

}  // namespace

// The handle holds its own reference to object_; copies share handle_, and the UniqueHandle closes
// it when the last copy goes.
Event::Event(EventReset reset, EventInitially initially)
    : object_(std::make_shared<EventObject>(reset, initially == EventInitially::kSet)),
      handle_(std::make_shared<UniqueHandle>(OpenHandle(object_))) {}

void Event::Set() const {
  object_->Set();
}
void Event::Reset() const {
  object_->Reset();
}
bool Event::IsSet() const {
  return object_->IsSet();
}

bool Event::Wait(DWORD ms) const {
  return WaitUntil(Deadline::AfterMs(ms));
}

bool Event::WaitUntil(Deadline deadline) const {
  WaitableObject* objects[] = {object_.get()};
  // Only WAIT_OBJECT_0 counts as signalled; a time-out or any other result gives false.
  return WaitForObjects(objects, deadline) == WAIT_OBJECT_0;
}

}  // namespace vyn

// Named events are not shared between processes here; the name is ignored.
HANDLE CreateEventA(void*, BOOL manual_reset, BOOL initial_state, const char*) {
  return vyn::CreateEventObject(manual_reset, initial_state);
}

HANDLE CreateEventW(void*, BOOL manual_reset, BOOL initial_state, const WCHAR*) {
  return vyn::CreateEventObject(manual_reset, initial_state);
}

BOOL SetEvent(HANDLE event) {
  return vyn::WithEvent(event, [](vyn::EventObject& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE event) {
  return vyn::WithEvent(event, [](vyn::EventObject& e) { e.Reset(); });
}
