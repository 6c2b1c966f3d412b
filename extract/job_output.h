// Where a job's audio goes once its set-up has succeeded: a WAV file or
// the external encoder. The worker hands it each chunk and finishes it
// after the job's end event, whether the job completed, was cancelled or
// failed.
//
// Home thread: the extraction worker, which makes, uses and destroys it.
#pragma once

#include <span>
#include <string>
#include <utility>

#include "platform/win/types.h"

namespace vyn {

// Success, or the text the run's error event carries (wide: an encoder's
// own error text may hold any character).
class [[nodiscard]] OutputStatus {
 public:
  OutputStatus() = default;
  static OutputStatus Failed(std::u16string text) {
    OutputStatus status;
    status.failed_ = true;
    status.text_ = std::move(text);
    return status;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::u16string& text() const { return text_; }

 private:
  bool failed_ = false;
  std::u16string text_;
};

class JobOutput {
 public:
  virtual ~JobOutput() = default;
  virtual OutputStatus Write(std::span<const BYTE> pcm) = 0;
  virtual OutputStatus Finish() = 0;
};

}  // namespace vyn
