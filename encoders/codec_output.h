// Where a codec's bytes go: an OutputFile with a write position, so a codec
// that rewrites its header at the end (stream length, checksum, the MP3
// info frame) can seek back where the output allows it. Failures carry
// the text a user sees: "Cannot write '<name>': <reason>".
//
// Home thread: the encoder's codec thread while it runs, the caller's
// before and after; never two at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/com/result.h"
#include "platform/riff/output_file.h"

namespace vyn::enc {

class CodecOutput {
 public:
  CodecOutput(std::unique_ptr<OutputFile> file, std::string display_name);

  // Writes at the position and moves it on.
  Result<void> Write(std::span<const BYTE> bytes);
  bool seekable() const { return file_->CanOverwrite(); }
  // Moves the position to `offset`, at most the size written so far.
  Result<void> Seek(std::uint64_t offset);
  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return file_->size(); }
  Result<void> Close();
  const std::string& display_name() const { return display_name_; }

 private:
  Error Failure(const Error& error) const;

  std::unique_ptr<OutputFile> file_;
  std::string display_name_;
  std::uint64_t position_ = 0;
};

}  // namespace vyn::enc
