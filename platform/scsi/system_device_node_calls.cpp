// The kernel behind DeviceNodeCalls.
#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <scsi/scsi.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/scsi/device_node_calls.h"

namespace vyn {
namespace {

int IoctlRetrying(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

int SgDirectionOf(SgDirection direction) {
  switch (direction) {
    case SgDirection::kFromDevice:
      return SG_DXFER_FROM_DEV;
    case SgDirection::kToDevice:
      return SG_DXFER_TO_DEV;
    case SgDirection::kBoth:
      return SG_DXFER_TO_FROM_DEV;
    case SgDirection::kNone:
      break;
  }
  return SG_DXFER_NONE;
}

// A small sysfs attribute holding one decimal number; 0 when unreadable.
std::size_t ReadNumberFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return 0;
  char text[32] = {};
  ssize_t got;
  do {
    got = ::read(fd, text, sizeof text - 1);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got <= 0)
    return 0;
  return static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

class SystemCalls final : public DeviceNodeCalls {
 public:
  NodeStatus Stat(const std::string& path) override {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
      return {};
    return {true, S_ISBLK(status.st_mode), S_ISBLK(status.st_mode) ? major(status.st_rdev) : 0};
  }

  int Open(const std::string& path, bool read_write) override {
    int fd;
    do {
      fd = ::open(path.c_str(), (read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
  }

  void Close(int fd) override { ::close(fd); }

  int CdCapability(int fd) override {
    return IoctlRetrying(fd, CDROM_GET_CAPABILITY, nullptr) < 0 ? errno : 0;
  }

  int GetIdLun(int fd, DeviceIdLun& out) override {
    struct {
      int dev_id;
      int host_unique_id;
    } idlun{};
    if (IoctlRetrying(fd, SCSI_IOCTL_GET_IDLUN, &idlun) < 0)
      return errno;
    out.dev_id = static_cast<std::uint32_t>(idlun.dev_id);
    out.host_unique_id = static_cast<std::uint32_t>(idlun.host_unique_id);
    return 0;
  }

  SgIoReply SgIo(int fd, const SgIoRequest& request) override {
    sg_io_hdr_t header{};
    header.interface_id = 'S';
    header.dxfer_direction =
        request.data.empty() ? SG_DXFER_NONE : SgDirectionOf(request.direction);
    header.cmd_len = static_cast<unsigned char>(request.cdb.size());
    header.mx_sb_len = static_cast<unsigned char>(request.sense.size());
    header.dxfer_len = static_cast<unsigned>(request.data.size());
    header.dxferp = request.data.data();
    // The kernel only reads the command block.
    header.cmdp = const_cast<unsigned char*>(request.cdb.data());
    header.sbp = request.sense.data();
    header.timeout = request.timeout_ms;
    SgIoReply reply;
    if (IoctlRetrying(fd, SG_IO, &header) < 0) {
      reply.error = errno;
      return reply;
    }
    reply.status = header.status;
    reply.host_status = header.host_status;
    reply.driver_status = header.driver_status;
    reply.sense_written = header.sb_len_wr;
    reply.residual = header.resid > 0 ? static_cast<std::size_t>(header.resid) : 0;
    return reply;
  }

  std::size_t QueueMaxSectors(int fd) override {
    // A block device answers in an unsigned short (a SCSI generic node
    // would answer in bytes, but the CD nodes are block devices).
    unsigned short sectors = 0;
    if (IoctlRetrying(fd, BLKSECTGET, &sectors) < 0)
      return 0;
    return sectors;
  }

  std::size_t HardwareMaxKilobytes(int fd) override {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISBLK(status.st_mode))
      return 0;
    return ReadNumberFile("/sys/dev/block/" + std::to_string(major(status.st_rdev)) + ":" +
                          std::to_string(minor(status.st_rdev)) + "/queue/max_hw_sectors_kb");
  }
};

}  // namespace

DeviceNodeCalls& SystemDeviceNodeCalls() {
  static SystemCalls calls;
  return calls;
}

}  // namespace vyn
