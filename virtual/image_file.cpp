/*
 * Accepts image files only when they are regular, and checks twice: stat on the path before
 * opening, then fstat on the descriptor after, since the path may be replaced in between.
 * ImageFile holds the descriptor and the size seen by fstat. A move hands the descriptor over and
 * leaves -1 behind, so only one object closes it. ReadAt repeats pread until every byte has
 * arrived, and ReadImageText uses Open and ReadAt to return a small file's whole contents.
 */
#include "virtual/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vyn::virtual_drive {
namespace {

// Describes the file type for error messages.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode))
    return "a FIFO";
  if (S_ISDIR(mode))
    return "a directory";
  if (S_ISCHR(mode))
    return "a character device";
  if (S_ISBLK(mode))
    return "a block device";
  if (S_ISSOCK(mode))
    return "a socket";
  return "not a plain file";
}

Error NotRegular(const std::string& path, const std::string& what, mode_t mode) {
  return Error{E_FAIL, what + " '" + path + "' is " + KindOf(mode) + ", not a regular file"};
}

}  // namespace

Result<ImageFile> ImageFile::Open(const std::string& path, const std::string& what) {
  // Looked at before it is opened: opening a device may act on it.
  struct stat info {};
  // A failing stat is not reported here; the open below then gives the reason.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return NotRegular(path, what, info.st_mode);
  // Non-blocking, so that a FIFO put in its place meanwhile cannot hold the
  // open; the descriptor's own status is what counts.
  int fd;
  // An open interrupted by a signal is retried.
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return Error{E_FAIL, "cannot open " + what + " '" + path + "': " + std::strerror(errno)};
  // The size recorded here bounds later reads, so a file that grows afterwards is read only to
  // this size.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return NotRegular(path, what, info.st_mode);
  }
  return ImageFile(fd, static_cast<std::uint64_t>(info.st_size));
}

ImageFile::ImageFile(ImageFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

ImageFile& ImageFile::operator=(ImageFile&& other) noexcept {
  // Without this guard, a self-move would close the descriptor and then keep -1.
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

ImageFile::~ImageFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

// pread may return fewer bytes than asked, so the loop advances the offset and buffer until length
// reaches 0. A zero return means the file ended first.
bool ImageFile::ReadAt(std::uint64_t offset, std::size_t length, BYTE* out) const {
  while (length > 0) {
    const ssize_t got = ::pread(fd_, out, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;  // an error, or the file shrank under us
    out += got;
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

Result<std::string> ReadImageText(const std::string& path,
                                  const std::string& what,
                                  std::size_t max_bytes) {
  auto file = ImageFile::Open(path, what);
  if (!file)
    return file.error();
  // The size is checked before the buffer is allocated, so an oversized file is never loaded.
  if (file->size() > max_bytes)
    return Error{E_INVALIDARG, what + " '" + path + "' is too large (over " +
                                   std::to_string(max_bytes) + " bytes)"};
  // Sized from the size seen at open; if the file has shrunk since, ReadAt fails.
  std::string text(static_cast<std::size_t>(file->size()), '\0');
  if (!file->ReadAt(0, text.size(), reinterpret_cast<BYTE*>(text.data())))
    return Error{E_FAIL, "cannot read " + what + " '" + path + "'"};
  return text;
}

}  // namespace vyn::virtual_drive
