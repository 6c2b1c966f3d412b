// What an extraction run needs of the control that started it: the run's
// cancel flag, the correction flag the reader follows chunk by chunk, the
// overwrite question, what encoder jobs need (EncoderHost), the run's
// events (which the control raises on the host's thread), and the end of
// the run. The control implements it; tests use a recording fake.
//
// Thread-safe: called from the worker while the host's thread changes the
// flags. The control outlives every run it starts.
#pragma once

#include <atomic>

#include <string>

#include "extract/encoder_host.h"
#include "extract/overwrite_answer.h"
#include "extract/read_options.h"
#include "platform/win/types.h"

namespace vyn {

class ExtractionContext : public EncoderHost {
 public:
  virtual bool cancel_requested() const = 0;
  // Non-zero while jitter correction is on; read once per chunk.
  virtual const std::atomic<LONG>& jitter_correction_flag() const = 0;
  // How to read; asked as each job starts. The control answers the
  // options its run started with.
  virtual ReadOptions read_options() const = 0;
  // Asks the host's thread whether an existing file may be replaced;
  // kKeep when the run is cancelled or the control is going away.
  virtual OverwriteAnswer AskOverwrite() = 0;
  // The job's events, in the order the worker raises them. An error text
  // is copied before ExtractionFailed returns.
  virtual void ExtractionStarted() = 0;
  virtual void ProgressChanged(int percent) = 0;
  virtual void JitterDetected() = 0;
  virtual void ExtractionFailed(const std::u16string& text) = 0;
  virtual void ExtractionEnded() = 0;
  // The run is over: the last thing a worker does with the context.
  virtual void EndRun() = 0;

 protected:
  ~ExtractionContext() = default;
};

}  // namespace vyn
