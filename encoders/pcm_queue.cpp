/*
 * Both ends share one mutex and one condition variable, changed_, and every state change calls
 * notify_all, so each waiter re-checks its own condition. Push waits for room, Pop waits for data,
 * and Stop, CloseInput and Fail end those waits.
 */
#include "encoders/pcm_queue.h"

namespace vyn::enc {

Result<void> PcmQueue::Push(std::span<const BYTE> bytes) {
  std::vector<BYTE> chunk(bytes.begin(), bytes.end());  // copied before the lock
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    // The bytes_ == 0 case lets an oversized chunk in: with a capacity of 65,536 and a
    // 100,000-byte chunk, Push waits until the queue is empty, and bytes_ then exceeds the
    // capacity.
    return failure_ || stopped_ || bytes_ == 0 || bytes_ + chunk.size() <= capacity_;
  });
  // The failure is checked before the stop, so the consumer's error is returned even after Stop.
  if (failure_)
    return *failure_;
  if (stopped_)
    return Error{E_ABORT, "The encoder was stopped."};
  bytes_ += chunk.size();
  chunks_.push_back(std::move(chunk));
  changed_.notify_all();
  return Ok();
}

void PcmQueue::CloseInput() {
  std::lock_guard lock(mutex_);
  input_closed_ = true;
  changed_.notify_all();
}

void PcmQueue::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

std::optional<std::vector<BYTE>> PcmQueue::Pop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || !chunks_.empty() || input_closed_; });
  // After Stop, queued chunks are given up; without Stop, nullopt only comes once input is closed
  // and the queue is drained.
  if (stopped_ || chunks_.empty())
    return std::nullopt;
  std::vector<BYTE> chunk = std::move(chunks_.front());
  chunks_.pop_front();
  bytes_ -= chunk.size();
  // This wakes a Push that is waiting for the room just freed.
  changed_.notify_all();
  return chunk;
}

void PcmQueue::Fail(Error error) {
  std::lock_guard lock(mutex_);
  // Only the first error is kept, but every call drops the queued bytes, so a waiting Push wakes
  // and returns it.
  if (!failure_)
    failure_ = std::move(error);
  chunks_.clear();
  bytes_ = 0;
  changed_.notify_all();
}

std::optional<Error> PcmQueue::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace vyn::enc

namespace vyn::enc {

bool PcmQueue::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

}  // namespace vyn::enc
