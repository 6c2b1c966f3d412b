#include "extract/wav_writer_thread.h"

#include <algorithm>
#include <array>

#include "automation/module_lock.h"
#include "extract/audio_units.h"

namespace vyn {

Result<WavWriterThread> WavWriterThread::Start(InProcessPipeReader source,
                                               RiffFile& file,
                                               GrowingChunks chunks) {
  auto state = std::make_unique<State>();
  state->source = std::move(source);
  state->file = &file;
  state->chunks = chunks;
  State* raw = state.get();
  auto thread = StartModuleThread([raw] { Drain(*raw); });
  if (!thread)
    return thread.error();
  WavWriterThread writer(std::move(state));
  writer.thread_ = std::move(thread.value());
  return writer;
}

WriterOutcome WavWriterThread::Join() {
  if (!state_)
    return WriterOutcome::kDrained;
  thread_.Join();
  return state_->outcome.load(std::memory_order_acquire);
}

// Writes whole stereo frames only, so a failure never leaves half a frame
// in the data chunk; only the stream's last bytes may be less.
void WavWriterThread::Drain(State& state) {
  WriterOutcome outcome = WriterOutcome::kDrained;
  std::uint64_t since_update = 0;
  while (true) {
    const std::span<const BYTE> ready = state.source.Peek();
    if (ready.empty())
      break;
    // Whole frames, and no further than the next update of the lengths,
    // so the lengths are brought up to date at every kLengthUpdateBytes.
    const std::size_t whole = std::min<std::uint64_t>(
        ready.size() - ready.size() % kStereoFrameBytes, kLengthUpdateBytes - since_update);
    std::size_t written = whole;
    if (whole == 0) {
      // Less than a frame before the end of the pipe's buffer: the frame
      // goes on at its start, or the stream ends here.
      std::array<BYTE, kStereoFrameBytes> frame;
      written = state.source.ReadExactly(frame);
      if (!state.file->Write(std::span(frame).first(written))) {
        outcome = WriterOutcome::kWriteFailed;
        break;
      }
    } else {
      if (!state.file->Write(ready.first(whole))) {
        outcome = WriterOutcome::kWriteFailed;
        break;
      }
      state.source.Consume(whole);
    }
    since_update += written;
    if (since_update >= kLengthUpdateBytes) {
      if (!UpdateLengths(state)) {
        outcome = WriterOutcome::kWriteFailed;
        break;
      }
      since_update = 0;
    }
  }
  state.outcome.store(outcome, std::memory_order_release);
  state.source.Close();
}

// The inner chunk first: should the process die between the two writes,
// the form is at worst shorter than its data chunk, never longer, so no
// reader takes the audio behind the data chunk's end for another chunk.
bool WavWriterThread::UpdateLengths(State& state) {
  if (state.chunks.data && !state.file->UpdateSize(*state.chunks.data))
    return false;
  return !state.chunks.form || state.file->UpdateSize(*state.chunks.form).ok();
}

}  // namespace vyn
