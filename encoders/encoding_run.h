// One stream being encoded: the codec on a thread of its own behind a
// bounded PCM buffer. Made at the first Write (or at Close when none came),
// so the tags set after Open are in the setup. The thread makes the codec,
// starts the stream, encodes each chunk (whole sample frames; a partial
// frame is carried over to the next chunk) and, at the end of the input,
// finishes the stream. A codec failure stops the thread and is the answer
// of the next Write or of Finish.
//
// Home thread: the encoder's caller. The codec and the output belong to
// the codec thread while it runs; the queue is the only thing both touch.
// The thread counts in the module's lock count.
#pragma once

#include <memory>
#include <span>

#include "encoders/encoder_format.h"
#include "encoders/pcm_queue.h"
#include "platform/com/result.h"
#include "platform/win/sync/thread.h"

namespace vyn::enc {

// A few seconds of CD audio: enough to ride out a slow codec moment,
// small enough that a whole rip stays far under its memory budget.
inline constexpr std::size_t kPcmBufferBytes = 4 << 20;

class EncodingRun {
 public:
  // Starts the codec thread; `output` must outlive the run.
  static Result<std::unique_ptr<EncodingRun>> Start(const EncoderFormat& format,
                                                    CodecSetup setup,
                                                    CodecOutput& output);
  // Stops the thread without finishing the stream.
  ~EncodingRun();
  EncodingRun(const EncodingRun&) = delete;
  EncodingRun& operator=(const EncodingRun&) = delete;

  // Copies the bytes into the buffer; fails once the codec has failed.
  Result<void> Write(std::span<const BYTE> bytes);
  // Ends the input, waits for the codec to finish the stream, and gives its
  // outcome.
  Result<void> Finish();

 private:
  EncodingRun(const EncoderFormat& format, CodecSetup setup, CodecOutput& output);
  void Body();  // the codec thread

  const EncoderFormat& format_;
  const CodecSetup setup_;
  CodecOutput& output_;
  PcmQueue queue_{kPcmBufferBytes};
  Thread thread_;
};

}  // namespace vyn::enc
