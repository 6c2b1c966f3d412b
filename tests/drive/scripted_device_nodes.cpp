/*
 * Fakes the device-node system calls over a map from paths to virtual MMC drives, with every
 * member guarded by one mutex. Tests set things up with AddNode, Script and SetLimits. The code
 * under test then calls Stat and Open, and each per-descriptor call resolves its descriptor
 * through LiveNode, which fails with ENODEV once the node's generation has moved on. SgIo records
 * each request before anything else, then uses at most one script queued for the CDB's opcode to
 * replace or cut short the drive's own answer.
 */
#include "tests/drive/scripted_device_nodes.h"

#include <algorithm>
#include <cerrno>

namespace vyn::testing {
namespace {

// Stat reports this major for every plugged node.
constexpr unsigned kCdromMajor = 11;
constexpr WORD kDriverSense = 0x08;
constexpr BYTE kCheckCondition = 0x02;
// Sense key placed at byte 2 of the fixed-format sense that SgIo builds for a scripted unit
// attention.
constexpr BYTE kUnitAttention = 0x06;

}  // namespace

void ScriptedDeviceNodes::AddNode(const std::string& path,
                                  std::shared_ptr<virtual_drive::MmcDevice> drive,
                                  BYTE host,
                                  BYTE target,
                                  BYTE lun) {
  std::lock_guard lock(mutex_);
  // operator[] reuses an existing entry, so adding a path again replaces its drive and address but
  // keeps its plugged flag and generation.
  Node& node = nodes_[path];
  node.drive = std::move(drive);
  // Target goes in bits 0-7, LUN in bits 8-15 and host in bits 24-31; host 1, target 2, LUN 0
  // gives 0x01000002.
  node.address.dev_id = static_cast<std::uint32_t>(target) |
                        (static_cast<std::uint32_t>(lun) << 8) |
                        (static_cast<std::uint32_t>(host) << 24);
}

void ScriptedDeviceNodes::Unplug(const std::string& path) {
  std::lock_guard lock(mutex_);
  // at() throws std::out_of_range for a path that was never added.
  Node& node = nodes_.at(path);
  node.plugged = false;
  // Descriptors opened before this no longer match the node's generation, so LiveNode rejects
  // them.
  ++node.generation;
}

void ScriptedDeviceNodes::PlugBack(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The generation is left as it is, so only descriptors opened from now on are live.
  nodes_.at(path).plugged = true;
}

void ScriptedDeviceNodes::Script(BYTE opcode, std::vector<SgIoScript> scripts) {
  std::lock_guard lock(mutex_);
  auto& queue = scripts_[opcode];
  // Appends, so scripts from a later call run after those already queued for the opcode.
  queue.insert(queue.end(), scripts.begin(), scripts.end());
}

void ScriptedDeviceNodes::SetLimits(std::size_t queue_max_sectors,
                                    std::size_t hardware_max_kilobytes) {
  std::lock_guard lock(mutex_);
  queue_max_sectors_ = queue_max_sectors;
  hardware_max_kilobytes_ = hardware_max_kilobytes;
}

std::vector<SentCommand> ScriptedDeviceNodes::Sent(BYTE opcode) const {
  std::lock_guard lock(mutex_);
  std::vector<SentCommand> sent;
  // Filters on the CDB's first byte and keeps the order of sending; commands sent to dead
  // descriptors are included.
  std::copy_if(sent_.begin(), sent_.end(), std::back_inserter(sent),
               [&](const SentCommand& command) { return command.cdb[0] == opcode; });
  return sent;
}

int ScriptedDeviceNodes::OpenDescriptors() const {
  std::lock_guard lock(mutex_);
  // Counts descriptors not yet closed, including ones made dead by Unplug.
  return static_cast<int>(descriptors_.size());
}

int ScriptedDeviceNodes::Opens() const {
  std::lock_guard lock(mutex_);
  return opens_;
}

NodeStatus ScriptedDeviceNodes::Stat(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto found = nodes_.find(path);
  if (found == nodes_.end() || !found->second.plugged)
    return {};
  return {true, true, kCdromMajor};
}

int ScriptedDeviceNodes::Open(const std::string& path, bool) {
  std::lock_guard lock(mutex_);
  auto found = nodes_.find(path);
  // Open returns a negated errno, while the per-descriptor calls return positive ones.
  if (found == nodes_.end() || !found->second.plugged)
    return -ENOENT;
  ++opens_;
  // Numbers start at 100 and are never reused.
  int fd = next_fd_++;
  descriptors_[fd] = {path, found->second.generation};
  return fd;
}

void ScriptedDeviceNodes::Close(int fd) {
  std::lock_guard lock(mutex_);
  descriptors_.erase(fd);
}

// Must be called with mutex_ held.
ScriptedDeviceNodes::Node* ScriptedDeviceNodes::LiveNode(int fd) {
  auto descriptor = descriptors_.find(fd);
  if (descriptor == descriptors_.end())
    return nullptr;
  Node& node = nodes_.at(descriptor->second.path);
  return node.generation == descriptor->second.generation ? &node : nullptr;
}

int ScriptedDeviceNodes::CdCapability(int fd) {
  std::lock_guard lock(mutex_);
  return LiveNode(fd) ? 0 : ENODEV;
}

int ScriptedDeviceNodes::GetIdLun(int fd, DeviceIdLun& out) {
  std::lock_guard lock(mutex_);
  Node* node = LiveNode(fd);
  if (!node)
    return ENODEV;
  out = node->address;
  return 0;
}

SgIoReply ScriptedDeviceNodes::SgIo(int fd, const SgIoRequest& request) {
  std::lock_guard lock(mutex_);
  // Recorded before the liveness check, so Sent also shows commands that failed with ENODEV.
  sent_.push_back({{request.cdb.begin(), request.cdb.end()}, request.data.size()});
  SgIoReply reply;
  Node* node = LiveNode(fd);
  if (!node) {
    reply.error = ENODEV;
    return reply;
  }
  SgIoScript script;
  // operator[] creates an empty queue if none exists; with no script, the all-zero default lets
  // the drive answer normally.
  if (auto& queue = scripts_[request.cdb[0]]; !queue.empty()) {
    script = queue.front();
    queue.pop_front();
  }
  // An errno or host status wins over a unit attention and over short_by.
  if (script.error != 0 || script.host_status != 0) {
    reply.error = script.error;
    reply.host_status = script.host_status;
    return reply;
  }
  if (script.unit_attention) {
    // Fixed-format sense: response code 0x70, sense key at byte 2, additional length 10 at byte 7,
    // the scripted ASC at byte 12.
    const BYTE sense[18] = {0x70, 0, kUnitAttention,        0, 0, 0, 0, 10, 0, 0,
                            0,    0, *script.unit_attention};
    // Cut to the caller's sense buffer, which may hold fewer than 18 bytes.
    reply.sense_written = std::min(request.sense.size(), sizeof sense);
    std::copy_n(sense, reply.sense_written, request.sense.begin());
    reply.status = kCheckCondition;
    reply.driver_status = kDriverSense;
    return reply;
  }
  // The drive answers in full; a short transfer delivers only the front.
  std::vector<BYTE> answer(request.data.size());
  virtual_drive::ScsiOutcome outcome = node->drive->Execute(request.cdb, answer);
  // With a 2048-byte request, short_by 48 and 2048 bytes transferred, 2000 bytes arrive and the
  // residual is 48; a short_by larger than the buffer lets none arrive.
  const std::size_t arrived =
      std::min(outcome.transferred, answer.size() - std::min(script.short_by, answer.size()));
  std::copy_n(answer.begin(), arrived, request.data.begin());
  reply.residual = request.data.size() - arrived;
  reply.status = outcome.status;
  if (!outcome.good()) {
    outcome.FillSense(request.sense);
    // Counts the whole sense buffer that FillSense was given.
    reply.sense_written = request.sense.size();
    reply.driver_status = kDriverSense;
  }
  return reply;
}

std::size_t ScriptedDeviceNodes::QueueMaxSectors(int) {
  std::lock_guard lock(mutex_);
  // The descriptor is ignored: every node reports the same limits, 0 until SetLimits.
  return queue_max_sectors_;
}

std::size_t ScriptedDeviceNodes::HardwareMaxKilobytes(int) {
  std::lock_guard lock(mutex_);
  return hardware_max_kilobytes_;
}

}  // namespace vyn::testing
