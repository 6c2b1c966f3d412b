// CD device nodes for the Linux pass-through's tests, beneath its system
// calls: each node is backed by a virtual MMC drive, every SG_IO is
// recorded, and the next ones of a command can be scripted to go wrong the
// way real devices do (an errno, a host status, a unit attention, a
// transfer that stops short). A node can be unplugged and plugged back.
//
// Thread-safe: one mutex guards the nodes, the descriptors and the record.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/scsi/device_node_calls.h"
#include "virtual/mmc_device.h"

namespace vyn::testing {

struct SgIoScript {
  int error = 0;  // the ioctl fails with this errno
  WORD host_status = 0;
  std::optional<BYTE> unit_attention;  // CHECK CONDITION, UNIT ATTENTION with this ASC
  std::size_t short_by = 0;            // the transfer stops this many bytes before its end

  static SgIoScript Fails(int errno_value) { return {errno_value, 0, {}, 0}; }
  static SgIoScript Host(WORD status) { return {0, status, {}, 0}; }
  static SgIoScript UnitAttention(BYTE asc) { return {0, 0, asc, 0}; }
  static SgIoScript Short(std::size_t bytes) { return {0, 0, {}, bytes}; }
};

struct SentCommand {
  std::vector<BYTE> cdb;
  std::size_t length = 0;  // of the data transfer
};

class ScriptedDeviceNodes final : public DeviceNodeCalls {
 public:
  // Makes `path` a CD node on SCSI host `host`, target `target`, LUN `lun`,
  // backed by `drive`.
  void AddNode(const std::string& path,
               std::shared_ptr<virtual_drive::MmcDevice> drive,
               BYTE host = 0,
               BYTE target = 0,
               BYTE lun = 0);
  // Unplugged: the node is gone and its open descriptors answer ENODEV.
  // Plugged back: the node opens again (old descriptors stay dead).
  void Unplug(const std::string& path);
  void PlugBack(const std::string& path);
  // The next SG_IOs carrying `opcode` go as scripted, one script each.
  void Script(BYTE opcode, std::vector<SgIoScript> scripts);

  // The transfer limits the nodes report; 0: not known.
  void SetLimits(std::size_t queue_max_sectors, std::size_t hardware_max_kilobytes);

  std::vector<SentCommand> Sent(BYTE opcode) const;
  int OpenDescriptors() const;
  int Opens() const;

  NodeStatus Stat(const std::string& path) override;
  int Open(const std::string& path, bool read_write) override;
  void Close(int fd) override;
  int CdCapability(int fd) override;
  int GetIdLun(int fd, DeviceIdLun& out) override;
  SgIoReply SgIo(int fd, const SgIoRequest& request) override;
  std::size_t QueueMaxSectors(int fd) override;
  std::size_t HardwareMaxKilobytes(int fd) override;

 private:
  struct Node {
    std::shared_ptr<virtual_drive::MmcDevice> drive;
    DeviceIdLun address;
    bool plugged = true;
    int generation = 0;  // raised by each unplug
  };
  struct Descriptor {
    std::string path;
    int generation = 0;
  };
  // The node behind `fd` while it is still the one that was opened.
  Node* LiveNode(int fd);

  mutable std::mutex mutex_;
  std::map<std::string, Node> nodes_;               // guarded by mutex_
  std::map<int, Descriptor> descriptors_;           // guarded by mutex_
  std::map<BYTE, std::deque<SgIoScript>> scripts_;  // guarded by mutex_
  std::vector<SentCommand> sent_;                   // guarded by mutex_
  std::size_t queue_max_sectors_ = 0;               // guarded by mutex_
  std::size_t hardware_max_kilobytes_ = 0;          // guarded by mutex_
  int next_fd_ = 100;                               // guarded by mutex_
  int opens_ = 0;                                   // guarded by mutex_
};

}  // namespace vyn::testing
