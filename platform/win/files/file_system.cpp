/*
 * Implements FileSystem with POSIX calls. Each UTF-16 path is converted to UTF-8 just before its
 * call. Each failure goes through FileSystemError, which stores errno as the thread's last error
 * and returns the matching Win32-based HRESULT. SystemFileSystem hands every caller the same
 * single instance.
 */
#include "platform/win/files/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/text/code_page.h"
#include "platform/win/last_error.h"

namespace vyn {
namespace {

Error FileSystemError(const char* what) {
  // errno is saved first, before any other call can overwrite it.
  const int saved = errno;
  SetLastErrorFromErrno(saved);
  return {HRESULT_FROM_WIN32(Win32ErrorFromErrno(saved)), what};
}

Result<void> Check(int result, const char* what) {
  if (result != 0)
    return FileSystemError(what);
  return Ok();
}

class PosixFileSystem final : public FileSystem {
 public:
  EntryKind KindOf(std::u16string_view path) override {
    struct stat status {};
    if (::stat(WideToUtf8(path).c_str(), &status) != 0)
      return EntryKind::kNone;
    // Anything that exists and is not a directory counts as a file, devices and sockets included.
    // stat follows symbolic links.
    return S_ISDIR(status.st_mode) ? EntryKind::kDirectory : EntryKind::kFile;
  }

  Result<void> ClearReadOnly(std::u16string_view path) override {
    const std::string name = WideToUtf8(path);
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0)
      return FileSystemError("cannot read the attributes");
    // All existing bits are kept and only the owner's write bit is added, so 0444 becomes 0644.
    return Check(::chmod(name.c_str(), (status.st_mode & 07777) | S_IWUSR),
                 "cannot change the attributes");
  }

  Result<void> DeleteFile(std::u16string_view path) override {
    return Check(::unlink(WideToUtf8(path).c_str()), "cannot delete the file");
  }

  Result<void> CreateDirectory(std::u16string_view path) override {
    // The process umask still reduces 0777, for example to 0755 under umask 022.
    return Check(::mkdir(WideToUtf8(path).c_str(), 0777), "cannot create the directory");
  }

  Result<void> SetCurrentDirectory(std::u16string_view path) override {
    return Check(::chdir(WideToUtf8(path).c_str()), "cannot enter the directory");
  }

  Result<std::u16string> CurrentDirectory() override {
    char buffer[PATH_MAX];
    // getcwd fails when the path does not fit in PATH_MAX bytes or the directory can no longer be
    // reached.
    if (::getcwd(buffer, sizeof buffer) == nullptr)
      return FileSystemError("cannot read the current directory");
    return Utf8ToWide(buffer);
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace vyn
