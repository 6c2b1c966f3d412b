#include "platform/scsi/linux_pass_through.h"

#include "platform/scsi/linux_scsi_device.h"
#include "platform/win/last_error.h"
#include "platform/win/system_info.h"

namespace vyn {
namespace {

constexpr unsigned kScsiCdromMajor = 11;

}  // namespace

LinuxPassThroughSystem::LinuxPassThroughSystem(std::string node_prefix, DeviceNodeCalls& calls)
    : node_prefix_(std::move(node_prefix)), calls_(calls) {}

std::string LinuxPassThroughSystem::NodeOfLetter(char letter) const {
  if (letter < 'C' || letter > 'Z')
    return {};
  return node_prefix_ + std::to_string(letter - 'C');
}

SystemVersion LinuxPassThroughSystem::Version() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info))
    return {};
  return {info.dwPlatformId, info.dwMajorVersion};
}

DriveType LinuxPassThroughSystem::TypeOfDrive(char letter) {
  std::string node = NodeOfLetter(letter);
  if (node.empty())
    return DriveType::kOther;
  NodeStatus status = calls_.Stat(node);
  if (!status.exists || !status.block_device)
    return DriveType::kOther;
  int fd = calls_.Open(node, false);
  if (fd < 0) {
    // Without the right to open it, the device number still says what it is.
    return status.major == kScsiCdromMajor ? DriveType::kCdRom : DriveType::kOther;
  }
  int capability = calls_.CdCapability(fd);
  calls_.Close(fd);
  return capability == 0 ? DriveType::kCdRom : DriveType::kOther;
}

Result<std::unique_ptr<ScsiDevice>> LinuxPassThroughSystem::OpenDevice(char letter,
                                                                       DeviceAccess access) {
  std::string node = NodeOfLetter(letter);
  if (node.empty())
    return SystemError(ERROR_FILE_NOT_FOUND);
  // Sharing needs no flag here: Linux lets every opener share the node.
  int fd = calls_.Open(node, (access.desired & kGenericWrite) != 0);
  if (fd < 0)
    return SystemError(Win32ErrorFromErrno(-fd));
  // Learnt at every open: the drive behind a node may change with a replug.
  std::size_t max_transfer = QueryMaxTransfer(calls_, fd);
  return std::unique_ptr<ScsiDevice>(std::make_unique<LinuxScsiDevice>(calls_, fd, max_transfer));
}

}  // namespace vyn
