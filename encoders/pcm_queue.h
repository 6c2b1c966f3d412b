// The bounded buffer between an encoder's caller and its codec thread:
// Write copies PCM in and returns at once unless the buffer is full, so a
// fast reader never waits on the codec for longer than the buffer takes to
// drain, and memory stays bounded however far the reader runs ahead.
//
// Thread-safe: one producer (the caller's thread), one consumer (the codec
// thread); every field is guarded by mutex_.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/com/result.h"
#include "platform/win/types.h"

namespace vyn::enc {

class PcmQueue {
 public:
  explicit PcmQueue(std::size_t capacity) : capacity_(capacity) {}

  // Producer: copies `bytes` in, waiting while the buffer is full (a chunk
  // larger than the whole buffer waits for it to be empty). Fails with the
  // consumer's error once it has failed.
  Result<void> Push(std::span<const BYTE> bytes);
  // Producer: no more bytes will come.
  void CloseInput();
  // Producer: give up; the consumer's next Pop ends its work.
  void Stop();

  // Consumer: the next chunk, waiting for one; none at the end of the input
  // or after Stop.
  std::optional<std::vector<BYTE>> Pop();
  // Consumer: it cannot go on; the producer's pushes fail with `error`.
  void Fail(Error error);

  // The consumer's failure, if any.
  std::optional<Error> failure() const;
  bool stopped() const;

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<BYTE>> chunks_;  // guarded by mutex_
  std::size_t bytes_ = 0;                 // guarded by mutex_
  bool input_closed_ = false;             // guarded by mutex_
  bool stopped_ = false;                  // guarded by mutex_
  std::optional<Error> failure_;          // guarded by mutex_
};

}  // namespace vyn::enc
