// The thread that drains a WAV sink's pipe into the file's "data" chunk,
// so reading the disc and writing the file overlap. It writes the bytes
// straight from the pipe's buffer, as much as lies together at a time.
// At every kLengthUpdateBytes of data it records the lengths of the "data"
// chunk and of the RIFF form, once the bytes they count are written, so
// a process killed in the middle of a track leaves a WAV file that holds
// what was written up to the last update. It stops when the pipe's write
// end is closed and the pipe is empty, or at the first failure; either way
// it closes the read end, so the producer's next write fails instead of
// blocking forever.
//
// Owned by the sink on the extraction worker's thread. The file and its
// two open chunks belong to the writer thread from Start until Join
// returns; the outcome is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/com/result.h"
#include "platform/riff/riff_file.h"
#include "platform/win/sync/in_process_pipe.h"
#include "platform/win/sync/thread.h"

namespace vyn {

enum class WriterOutcome {
  kRunning,
  kDrained,      // every byte that entered the pipe is in the file
  kWriteFailed,  // the file refused a block
};

// The data the writer appends between two updates of the lengths. Each
// update is two 4-byte writes into the header, never a flush to the disk.
inline constexpr std::uint64_t kLengthUpdateBytes = 4 << 20;

// The chunks of a WAV file that grow while the writer appends.
struct GrowingChunks {
  RiffChunk* form = nullptr;  // the RIFF form
  RiffChunk* data = nullptr;  // the "data" chunk inside it, being written
};

class WavWriterThread {
 public:
  // Starts draining `source` into `file`, whose open chunks are `chunks`;
  // all must stay put until Join. The thread counts in the module's lock
  // count.
  static Result<WavWriterThread> Start(InProcessPipeReader source,
                                       RiffFile& file,
                                       GrowingChunks chunks);

  WavWriterThread(WavWriterThread&&) noexcept = default;
  WavWriterThread& operator=(WavWriterThread&&) = delete;
  ~WavWriterThread() { Join(); }

  // Waits until the thread has stopped; how it stopped.
  WriterOutcome Join();

 private:
  struct State {
    InProcessPipeReader source;
    RiffFile* file = nullptr;
    GrowingChunks chunks;
    std::atomic<WriterOutcome> outcome{WriterOutcome::kRunning};
  };
  explicit WavWriterThread(std::unique_ptr<State> state) : state_(std::move(state)) {}
  static void Drain(State& state);
  static bool UpdateLengths(State& state);

  std::unique_ptr<State> state_;  // outlives thread_: declared first
  Thread thread_;
};

}  // namespace vyn
