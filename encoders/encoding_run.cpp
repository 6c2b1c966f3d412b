/*
 * Runs one stream's codec on a module thread that is fed through a PcmQueue. The caller pushes
 * PCM. The thread pops chunks, regroups them into whole sample frames, turns them into 16-bit
 * samples and encodes them. Finish closes the queue's input, joins the thread and returns any
 * failure the thread stored. The destructor stops the queue instead, so the thread quits without
 * finishing the stream.
 */
#include "encoders/encoding_run.h"

#include <cstring>
#include <vector>

#include "automation/module_lock.h"

namespace vyn::enc {

EncodingRun::EncodingRun(const EncoderFormat& format, CodecSetup setup, CodecOutput& output)
    : format_(format), setup_(std::move(setup)), output_(output) {}

Result<std::unique_ptr<EncodingRun>> EncodingRun::Start(const EncoderFormat& format,
                                                        CodecSetup setup,
                                                        CodecOutput& output) {
  // The run is made with new because the constructor is private. The raw pointer given to the
  // thread stays valid because the destructor joins the thread before the run is freed.
  std::unique_ptr<EncodingRun> run(new EncodingRun(format, std::move(setup), output));
  EncodingRun* self = run.get();
  Result<Thread> thread = StartModuleThread([self] { self->Body(); });
  if (!thread)
    return Error{thread.code(), "The encoder's thread could not be started."};
  run->thread_ = std::move(thread.value());
  return run;
}

EncodingRun::~EncodingRun() {
  queue_.Stop();
  thread_.Join();
}

Result<void> EncodingRun::Write(std::span<const BYTE> bytes) {
  return queue_.Push(bytes);
}

Result<void> EncodingRun::Finish() {
  queue_.CloseInput();
  thread_.Join();
  if (std::optional<Error> failure = queue_.failure())
    return *failure;
  return Ok();
}

void EncodingRun::Body() {
  std::unique_ptr<Codec> codec = format_.make_codec(setup_, output_);
  if (!codec) {
    queue_.Fail({E_OUTOFMEMORY, "The encoder is out of memory."});
    return;
  }
  if (Result<void> started = codec->Start(); !started) {
    queue_.Fail(started.error());
    return;
  }
  const std::size_t frame_bytes = static_cast<std::size_t>(setup_.pcm.block_align());
  std::vector<BYTE> carried;  // the bytes of a partial sample frame
  std::vector<std::int16_t> samples;
  while (std::optional<std::vector<BYTE>> chunk = queue_.Pop()) {
    std::span<const BYTE> bytes = *chunk;
    // Any partial frame left from the last chunk goes in front. For example, with 4-byte stereo
    // frames, 2 carried bytes and a 10-byte chunk make 12 bytes, which is three whole frames and
    // nothing carried.
    if (!carried.empty()) {
      carried.insert(carried.end(), bytes.begin(), bytes.end());
      chunk = std::move(carried);
      carried.clear();
      bytes = *chunk;
    }
    // Whole is rounded down to a multiple of the frame size; the remainder is carried to the next
    // chunk.
    const std::size_t whole = bytes.size() / frame_bytes * frame_bytes;
    carried.assign(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end());
    if (whole == 0)
      continue;
    // Little-endian samples, as the host's PCM is.
    samples.resize(whole / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    // On a codec failure the thread stores it in the queue, which makes later Writes and Finish
    // report it.
    if (Result<void> encoded = codec->Encode(samples); !encoded) {
      queue_.Fail(encoded.error());
      return;
    }
  }
  // Stopped: the caller abandons the stream and removes what was written.
  if (queue_.stopped())
    return;
  // A trailing partial sample frame cannot be encoded; it is dropped.
  if (Result<void> finished = codec->Finish(); !finished)
    queue_.Fail(finished.error());
}

}  // namespace vyn::enc
