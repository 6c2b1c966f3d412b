// The system calls the Linux pass-through makes on CD device nodes, as a
// seam: the real one calls the kernel, tests script a fake one (SG_IO
// replies with residuals, errno values, unit attentions, a device that
// vanishes). Failures are errno values returned, never left in errno;
// interrupted calls (EINTR) are retried inside the real one.
//
// Thread-safe: each call is self-contained.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/win/types.h"

namespace vyn {

struct NodeStatus {
  bool exists = false;
  bool block_device = false;
  unsigned major = 0;  // of the device number, for a device node
};

enum class SgDirection { kNone, kFromDevice, kToDevice, kBoth };

// One SG_IO request.
struct SgIoRequest {
  std::span<const BYTE> cdb;
  SgDirection direction = SgDirection::kNone;
  std::span<BYTE> data;   // transferred in place
  std::span<BYTE> sense;  // room for the sense data
  unsigned timeout_ms = 0;
};

// What SG_IO reported. `error` is the ioctl's own failure; when it is 0 the
// other fields are the kernel's account of the command.
struct SgIoReply {
  int error = 0;
  BYTE status = 0;  // the target's SCSI status byte
  WORD host_status = 0;
  WORD driver_status = 0;
  std::size_t sense_written = 0;
  std::size_t residual = 0;  // bytes of `data` that were not transferred
};

// SCSI_IOCTL_GET_IDLUN's answer: target, LUN, channel and host packed into
// `dev_id` from the low byte up.
struct DeviceIdLun {
  std::uint32_t dev_id = 0;
  std::uint32_t host_unique_id = 0;
};

class DeviceNodeCalls {
 public:
  virtual ~DeviceNodeCalls() = default;

  virtual NodeStatus Stat(const std::string& path) = 0;
  // A non-blocking descriptor, or a negative errno.
  virtual int Open(const std::string& path, bool read_write) = 0;
  virtual void Close(int fd) = 0;

  // CDROM_GET_CAPABILITY: 0 when the device answers it, else an errno.
  virtual int CdCapability(int fd) = 0;
  // SCSI_IOCTL_GET_IDLUN: 0 or an errno.
  virtual int GetIdLun(int fd, DeviceIdLun& out) = 0;
  virtual SgIoReply SgIo(int fd, const SgIoRequest& request) = 0;

  // The device's transfer limits, 0 when unknown: the block queue's limit
  // (BLKSECTGET, in 512-byte sectors) and the hardware limit the queue
  // reports in sysfs (max_hw_sectors_kb, in KiB).
  virtual std::size_t QueueMaxSectors(int fd) = 0;
  virtual std::size_t HardwareMaxKilobytes(int fd) = 0;
};

// The kernel's calls; one instance serves the whole process.
DeviceNodeCalls& SystemDeviceNodeCalls();

}  // namespace vyn
