// An OutputFile over a descriptor its owner keeps open.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/riff/output_file.h"
#include "platform/win/last_error.h"

namespace vyn {
namespace {

Error DescriptorError(int errno_value, const char* what) {
  SetLastErrorFromErrno(errno_value);
  return {HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno_value)), what};
}

// A reader that went away must give the writer EPIPE, not end the host's
// process: SIGPIPE is blocked on this thread around the write, and the one
// the write raised is taken back before it is unblocked.
ssize_t WriteWithoutSigpipe(int fd, const BYTE* data, std::size_t size) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t now = ::write(fd, data, size);
  const int saved = errno;
  if (now < 0 && saved == EPIPE && !was_pending) {
    const timespec no_wait{};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = saved;
  return now;
}

class BorrowedDescriptorFile final : public OutputFile {
 public:
  explicit BorrowedDescriptorFile(int fd) : fd_(fd) {}

  Result<void> Append(std::span<const BYTE> bytes) override {
    if (fd_ < 0)
      return DescriptorError(EBADF, "descriptor is closed");
    std::size_t written = 0;
    while (written < bytes.size()) {
      ssize_t now = WriteWithoutSigpipe(fd_, bytes.data() + written, bytes.size() - written);
      if (now < 0 && errno == EINTR)
        continue;
      if (now <= 0)
        return DescriptorError(now < 0 ? errno : ENOSPC, "cannot write");
      written += static_cast<std::size_t>(now);
    }
    size_ += written;
    return Ok();
  }

  Result<void> Overwrite(std::uint64_t, std::span<const BYTE>) override {
    return DescriptorError(ESPIPE, "cannot seek");
  }

  bool CanOverwrite() const override { return false; }
  std::uint64_t size() const override { return size_; }

  Result<void> Close() override {
    if (fd_ < 0)
      return DescriptorError(EBADF, "descriptor is closed");
    fd_ = -1;  // the owner closes it
    return Ok();
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

}  // namespace

Result<std::unique_ptr<OutputFile>> BorrowDescriptorForWriting(int descriptor) {
  int flags = descriptor < 0 ? -1 : ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    SetLastError(ERROR_INVALID_HANDLE);
    return Error{HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), "descriptor not open for writing"};
  }
  return std::unique_ptr<OutputFile>(std::make_unique<BorrowedDescriptorFile>(descriptor));
}

}  // namespace vyn
