// The virtual drive's file layer: how the files of a disc image (CUE
// sheets, BIN files) are opened and read. Only regular files are accepted,
// and nothing is opened in a way that can block: a FIFO, a device or a
// directory named as an image is refused with an error naming what it is,
// instead of hanging the host that loads the image.
//
// ImageFile is immutable after Open; reads use pread and are safe from any
// thread. It owns its descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/result.h"
#include "platform/win/types.h"

namespace vyn::virtual_drive {

class ImageFile {
 public:
  // `what` names the file in errors ("the CUE sheet", "the BIN file").
  static Result<ImageFile> Open(const std::string& path, const std::string& what);
  ImageFile(ImageFile&& other) noexcept;
  ImageFile& operator=(ImageFile&& other) noexcept;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  ~ImageFile();

  std::uint64_t size() const { return size_; }
  // False when the bytes cannot all be read (an error, or the file shrank).
  bool ReadAt(std::uint64_t offset, std::size_t length, BYTE* out) const;

 private:
  ImageFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The whole of a regular file of at most `max_bytes`.
Result<std::string> ReadImageText(const std::string& path,
                                  const std::string& what,
                                  std::size_t max_bytes);

}  // namespace vyn::virtual_drive
