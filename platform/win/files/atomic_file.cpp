/*
 * Reads a file whole, replaces a file by writing a hidden temporary sibling, syncing it and
 * renaming it over the target, and creates directory chains. TemporaryFile ties the temporary's
 * descriptor and name to scope. So each early return in ReplaceFileAtomically closes and unlinks
 * the temporary; only after the rename succeeds is the name let go. Failures become Result errors
 * through FileSystemError, which names the path that failed.
 */
#include "platform/win/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/win/files/file_lock.h"

namespace vyn {

namespace {

// Closes a descriptor and, unless released, removes the temporary file.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0)
      ::close(fd_);
    if (!path_.empty())
      ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // The descriptor is set to -1 before closing, so the destructor does not close it again. The
  // close result is returned so that a write error reported only at close still counts as a
  // failure.
  int Close() { return ::close(std::exchange(fd_, -1)); }
  // Forgets the name so the destructor unlinks nothing; after the rename, that name no longer
  // refers to a temporary.
  void Keep() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

// Loops because write may accept fewer bytes than asked. An interrupted call is retried; on any
// other failure errno is left for the caller's message.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // "a/b/c" gives "c", a name without a slash is returned whole, and "dir/" gives an empty string.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// "a/b/c" gives "a/b", "/etc" gives "/", and "name" gives ".".
std::string ParentDirectory(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

Result<std::optional<std::string>> ReadWholeFile(const std::string& path) {
  // A missing file is not an error: ENOENT gives an empty optional. An existing empty file gives
  // an optional holding an empty string.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return std::optional<std::string>();
    return FileSystemError("cannot open", path, errno);
  }
  std::string contents;
  char buffer[16384];
  while (true) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      int saved = errno;
      ::close(fd);
      return FileSystemError("cannot read", path, saved);
    }
    if (got == 0)
      break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(contents));
}

Result<void> ReplaceFileAtomically(const std::string& path, std::string_view contents) {
  std::string directory = ParentDirectory(path);
  // For "/etc/app.conf" the pattern is "/etc/.app.conf.XXXXXX". mkostemp rewrites the X's in
  // place, which is why it gets a writable, NUL-ended copy.
  std::string pattern = directory + "/." + BaseName(path) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    return FileSystemError("cannot create a temporary file in", directory, errno);
  TemporaryFile temporary(fd, name.data());

  struct stat existing {};
  ::fchmod(temporary.fd(), ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644);
  if (!WriteAll(temporary.fd(), contents))
    return FileSystemError("cannot write", temporary.path(), errno);
  // The data is synced, the descriptor closed, and only then renamed. So the target path only ever
  // names a complete, synced file; a failure before the rename leaves the old file and removes the
  // temporary.
  if (::fsync(temporary.fd()) != 0)
    return FileSystemError("cannot sync", temporary.path(), errno);
  if (temporary.Close() != 0)
    return FileSystemError("cannot close", temporary.path(), errno);
  if (::rename(temporary.path().c_str(), path.c_str()) != 0)
    return FileSystemError("cannot replace", path, errno);
  temporary.Keep();

  // Makes the rename itself durable; the data is already safe, so a
  // directory that cannot be synced is no failure.
  int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd >= 0) {
    ::fsync(directory_fd);
    ::close(directory_fd);
  }
  return Ok();
}

Result<void> CreateDirectories(const std::string& directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode))
      return Ok();
    return FileSystemError("cannot use directory", directory, ENOTDIR);
  }
  std::string parent = ParentDirectory(directory);
  // Recursion climbs until it reaches a parent that exists, "/" (whose parent is itself) or "." (a
  // relative chain's top). For "a/b/c" with only "a" present, "a/b" is made first, then "a/b/c".
  if (parent != directory && parent != ".") {
    if (auto made = CreateDirectories(parent); !made)
      return made;
  }
  // EEXIST is accepted, so a directory made by someone else between the stat and the mkdir is no
  // failure.
  if (::mkdir(directory.c_str(), 0755) != 0 && errno != EEXIST)
    return FileSystemError("cannot create directory", directory, errno);
  return Ok();
}

}  // namespace vyn
