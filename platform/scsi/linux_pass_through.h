// The pass-through seam on Linux: letters C to Z stand for the SCSI CD
// devices /dev/sr0 to /dev/sr23. A letter is a CD drive when its node
// answers CDROM_GET_CAPABILITY; commands go through SG_IO, the address
// through SCSI_IOCTL_GET_IDLUN (the SCSI host number is the port). Each
// device learns its transfer limit when it is opened.
//
// Thread-safe: keeps no state beyond the node prefix and the calls.
#pragma once

#include <string>

#include "platform/scsi/device_node_calls.h"
#include "platform/scsi/pass_through.h"

namespace vyn {

class LinuxPassThroughSystem final : public PassThroughSystem {
 public:
  // `node_prefix` + "0" is the node of drive C:. `calls` outlives the
  // system and every device it opens.
  explicit LinuxPassThroughSystem(std::string node_prefix = "/dev/sr",
                                  DeviceNodeCalls& calls = SystemDeviceNodeCalls());

  SystemVersion Version() override;
  DriveType TypeOfDrive(char letter) override;
  Result<std::unique_ptr<ScsiDevice>> OpenDevice(char letter, DeviceAccess access) override;

  // The node that stands for `letter`, or empty for A: and B:.
  std::string NodeOfLetter(char letter) const;

 private:
  std::string node_prefix_;
  DeviceNodeCalls& calls_;
};

}  // namespace vyn
