/*
 * Sends a codec's bytes into an OutputFile at a position that can move back: bytes that land
 * before the file's current end overwrite, and the rest append. Seek may only move within what is
 * already written. Write, Seek and Close turn a file failure into an error that names the output.
 */
#include "encoders/codec_output.h"

#include <algorithm>

#include "platform/win/system_error_text.h"

namespace vyn::enc {

CodecOutput::CodecOutput(std::unique_ptr<OutputFile> file, std::string display_name)
    : file_(std::move(file)), display_name_(std::move(display_name)) {}

Error CodecOutput::Failure(const Error& error) const {
  // The file layer set the thread's last error with the failure.
  std::string reason = SystemErrorText();
  // When the system gives no text for the failure, the file layer's own message is used instead.
  if (reason.empty())
    reason = error.message;
  return {error.code, "Cannot write '" + display_name_ + "': " + reason};
}

Result<void> CodecOutput::Write(std::span<const BYTE> bytes) {
  const std::uint64_t end = file_->size();
  // The part before the end overwrites, the rest appends.
  const std::size_t inside =
      position_ < end
          ? static_cast<std::size_t>(std::min<std::uint64_t>(end - position_, bytes.size()))
          : 0;
  // For example, with a 100-byte file, position 90 and 20 bytes to write, 10 bytes overwrite at
  // 90, 10 bytes append, and the position becomes 110.
  if (inside > 0) {
    if (Result<void> done = file_->Overwrite(position_, bytes.first(inside)); !done)
      return Failure(done.error());
  }
  if (inside < bytes.size()) {
    if (Result<void> done = file_->Append(bytes.subspan(inside)); !done)
      return Failure(done.error());
  }
  position_ += bytes.size();
  return Ok();
}

Result<void> CodecOutput::Seek(std::uint64_t offset) {
  // An output that cannot overwrite, or an offset past the written size, is refused, so the
  // position never leaves a gap in the file.
  if (!seekable() || offset > file_->size())
    return Error{E_FAIL, "Cannot seek in '" + display_name_ + "'."};
  position_ = offset;
  return Ok();
}

Result<void> CodecOutput::Close() {
  if (Result<void> done = file_->Close(); !done) {
    std::string reason = SystemErrorText();
    return Error{done.code(), "Cannot close '" + display_name_ +
                                  "': " + (reason.empty() ? done.error().message : reason)};
  }
  return Ok();
}

}  // namespace vyn::enc
