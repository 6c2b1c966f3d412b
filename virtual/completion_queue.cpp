/*
 * Runs SCSI requests on one worker thread in submission order, each once its due time has passed.
 * A request finishes by storing its status and, when asked, setting its event. CompleteNow lets a
 * caller run a request on its own thread when nothing is queued or running. Because running_ is
 * set under the mutex, at most one request executes at a time. Abort takes a queued or held
 * request out, or waits for a running one.
 */
#include "virtual/completion_queue.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/win/sync/event.h"

namespace vyn::virtual_drive {

// A drive cannot work without its completion thread, so failing to start
// it fails the drive's construction, as a system thread's would.
CompletionQueue::CompletionQueue(Executor executor) : executor_(std::move(executor)) {
  auto thread = Thread::Start([this] { Run(); });
  if (!thread)
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            thread.error().message);
  thread_ = std::move(thread.value());
}

CompletionQueue::~CompletionQueue() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that Run, woken by notify_all, leaves its loop. Held and waiting
    // requests finish as SS_ABORTED.
    stopping_ = true;
    for (const Pending& pending : waiting_)
      Finish(pending, SS_ABORTED);
    for (const Pending& pending : held_)
      Finish(pending, SS_ABORTED);
    waiting_.clear();
    held_.clear();
  }
  changed_.notify_all();
  // A request already executing on the worker finishes before Join returns.
  thread_.Join();
}

void CompletionQueue::Submit(SRB_ExecSCSICmd* request,
                             std::chrono::nanoseconds delay,
                             Completion completion) {
  // SRB_PostProc is used as the event handle only when SRB_EVENT_NOTIFY is set.
  Pending pending{request, request->SRB_PostProc, (request->SRB_Flags & SRB_EVENT_NOTIFY) != 0,
                  std::chrono::steady_clock::now() + delay};
  // Pending before the completion thread can see it, so a fast completion
  // is never overwritten.
  std::atomic_ref<BYTE>(request->SRB_Status).store(SS_PENDING, std::memory_order_release);
  {
    std::lock_guard lock(mutex_);
    if (completion == Completion::kNever) {
      // Held requests are never executed. Only Abort or destruction finishes them, so the worker
      // is not woken.
      held_.push_back(pending);
      return;
    }
    waiting_.push_back(pending);
  }
  changed_.notify_all();
}

std::optional<BYTE> CompletionQueue::CompleteNow(SRB_ExecSCSICmd& request) {
  const Pending pending{&request, request.SRB_PostProc, (request.SRB_Flags & SRB_EVENT_NOTIFY) != 0,
                        std::chrono::steady_clock::now()};
  {
    std::lock_guard lock(mutex_);
    // Refusing while anything is queued or running keeps an inline request from overtaking earlier
    // ones or running beside them.
    if (stopping_ || !waiting_.empty() || running_ != nullptr)
      return std::nullopt;
    running_ = &request;
  }
  std::atomic_ref<BYTE>(request.SRB_Status).store(SS_PENDING, std::memory_order_release);
  // The executor runs without the lock. running_ keeps the worker from starting another request
  // meanwhile.
  const BYTE status = executor_(request);
  Finish(pending, status);
  {
    std::lock_guard lock(mutex_);
    running_ = nullptr;
  }
  // Wakes the worker, which skipped its queue while running_ was set, and any Abort waiting on
  // this request.
  changed_.notify_all();
  return status;
}

bool CompletionQueue::Abort(const void* request) {
  std::unique_lock lock(mutex_);
  auto matches = [request](const Pending& pending) { return pending.request == request; };
  if (auto found = std::find_if(waiting_.begin(), waiting_.end(), matches);
      found != waiting_.end()) {
    Finish(*found, SS_ABORTED);
    waiting_.erase(found);
    // Wakes the worker in case it was waiting for this request's due time.
    changed_.notify_all();
    return true;
  }
  if (auto found = std::find_if(held_.begin(), held_.end(), matches); found != held_.end()) {
    Finish(*found, SS_ABORTED);
    held_.erase(found);
    return true;
  }
  // A running request cannot be stopped, so the call waits for it and returns false. An unknown
  // request returns false at once.
  changed_.wait(lock, [&] { return running_ != request; });
  return false;
}

void CompletionQueue::Finish(const Pending& pending, BYTE status) {
  std::atomic_ref<BYTE>(pending.request->SRB_Status).store(status, std::memory_order_release);
  if (pending.notify)
    SetEvent(pending.event);
}

void CompletionQueue::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // A request completed on its caller's thread runs alone, too.
    if (waiting_.empty() || running_ != nullptr) {
      // A wake with nothing to do just loops back, which also covers spurious wakeups.
      changed_.wait(lock);
      continue;
    }
    const Pending pending = waiting_.front();
    if (std::chrono::steady_clock::now() < pending.due) {
      changed_.wait_until(lock, pending.due);  // an abort may take it meanwhile
      // The front is read again after the wait, since an Abort or the time passing may have
      // changed it.
      continue;
    }
    waiting_.pop_front();
    running_ = pending.request;
    // The lock is released while executing so that Submit, Abort and CompleteNow are not blocked.
    lock.unlock();
    const BYTE status = executor_(*pending.request);
    Finish(pending, status);
    lock.lock();
    running_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace vyn::virtual_drive
