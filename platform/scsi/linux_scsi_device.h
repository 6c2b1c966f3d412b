// One open CD device node on Linux, answering the pass-through seam's
// requests through SG_IO.
//
// A READ CD larger than the device's transfer limit is sent as several
// (USB bridges may take no more than 32 KiB at once). A transfer that comes
// up short reports its residual, and the bytes that did not arrive are
// zeroed rather than left holding whatever the buffer held before. The LUN
// bits that the command blocks carry in byte 1 are cleared: the node is the
// unit. Unit attentions become errors the caller can act on: a medium that
// may have changed (ASC 28h) and a reset or power-on (ASC 29h). A device
// that is gone (ENODEV, ENXIO, no connection) and an I/O error are reported
// as such.
//
// Thread-safe: the descriptor and the limit are fixed; each SG_IO is
// self-contained.
#pragma once

#include <cstddef>

#include "platform/scsi/device_node_calls.h"
#include "platform/scsi/pass_through.h"

namespace vyn {

// What is sent at once when the device does not say what it takes.
inline constexpr std::size_t kSafeTransferBytes = 32 * 1024;

// The most one transfer to the device at `fd` may carry: the block queue's
// limit, else the hardware limit, else kSafeTransferBytes.
std::size_t QueryMaxTransfer(DeviceNodeCalls& calls, int fd);

class LinuxScsiDevice final : public ScsiDevice {
 public:
  // Owns `fd` and closes it through `calls`, which outlives the device.
  LinuxScsiDevice(DeviceNodeCalls& calls, int fd, std::size_t max_transfer);
  ~LinuxScsiDevice() override;
  LinuxScsiDevice(const LinuxScsiDevice&) = delete;
  LinuxScsiDevice& operator=(const LinuxScsiDevice&) = delete;

  Result<DeviceInquiry> Inquire() override;
  Result<ScsiAddress> QueryAddress() override;
  Result<PassThroughReply> PassThrough(const PassThroughCommand& command) override;

  std::size_t max_transfer() const { return max_transfer_; }

 private:
  DeviceNodeCalls& calls_;
  const int fd_;
  const std::size_t max_transfer_;
};

}  // namespace vyn
