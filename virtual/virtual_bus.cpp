/*
 * Routes the ASPI request blocks to virtual drives kept in a vector that Configure swaps out whole
 * under the exclusive lock, while Execute, Abort and the lookups hold it shared. Each Drive pairs
 * an MmcDevice with a CompletionQueue whose callback runs RunCommand on that device. An execute
 * request therefore reaches the device only when its queue completes it: at once under immediate
 * completion, otherwise after a delay. That delay is the configured milliseconds plus the READ CD
 * time that ReadTiming models at the set speed. The constructor reads the drive list and the fault
 * variables from the environment once, on the first call to Instance.
 */
#include "virtual/virtual_bus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/sync/clock.h"
#include "virtual/disc_image.h"
#include "virtual/environment_faults.h"

namespace vyn::virtual_drive {
namespace {

// Strips only spaces and tabs from both ends, so " a.cue\t" gives "a.cue". Text made only of
// blanks becomes empty, and Configure skips it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// Gives a fixed-width, blank-padded field with no terminating null; text longer than `size` is
// cut.
void CopyPadded(BYTE* out, const char* text, std::size_t size) {
  std::memset(out, ' ', size);
  std::memcpy(out, text, std::min(size, std::strlen(text)));
}

// Runs one execute request against its device and fills the block.
BYTE RunCommand(MmcDevice& device, SRB_ExecSCSICmd& request) {
  // Clamps the CDB length to the array, so the span never reaches past CDBByte even if SRB_CDBLen
  // is wrong.
  const std::size_t cdb_length = std::min<std::size_t>(request.SRB_CDBLen, sizeof request.CDBByte);
  // A null buffer gives the device an empty data area whatever SRB_BufLen says.
  const std::span<BYTE> data = request.SRB_BufPointer
                                   ? std::span<BYTE>(request.SRB_BufPointer, request.SRB_BufLen)
                                   : std::span<BYTE>();
  const ScsiOutcome outcome =
      device.Execute(std::span<const BYTE>(request.CDBByte, cdb_length), data);
  request.SRB_HaStat = 0;
  request.SRB_TargStat = outcome.status;
  // Sense bytes are written only up to the smaller of the requested sense length and the SenseArea
  // size.
  outcome.FillSense(std::span<BYTE>(
      request.SenseArea, std::min<std::size_t>(request.SRB_SenseLen, sizeof request.SenseArea)));
  return outcome.good() ? SS_COMP : SS_ERR;
}

// The drive time of a READ CD request at `speed`×; nothing for other
// commands (they answer from the drive's memory).
std::chrono::nanoseconds ModelledReadTime(ReadTiming& timing,
                                          const SRB_ExecSCSICmd& request,
                                          std::uint32_t speed) {
  // Only READ CD with at least 9 CDB bytes is timed, because bytes 2 to 8 are read below; speed 0
  // means reads take no time.
  if (speed == 0 || request.CDBByte[0] != kOpReadCd || request.SRB_CDBLen < 9)
    return std::chrono::nanoseconds(0);
  const BYTE* cdb = request.CDBByte;
  // Big-endian LBA from bytes 2–5: 00 00 01 2C gives 300. The count is the 24-bit value in bytes
  // 6–8: 00 00 0A gives 10 sectors.
  const auto lba =
      static_cast<std::int32_t>(std::uint32_t{cdb[2]} << 24 | std::uint32_t{cdb[3]} << 16 |
                                std::uint32_t{cdb[4]} << 8 | cdb[5]);
  const auto count =
      static_cast<std::int32_t>(std::uint32_t{cdb[6]} << 16 | std::uint32_t{cdb[7]} << 8 | cdb[8]);
  return timing.Schedule(lba, count, speed, CurrentClock().Now());
}

}  // namespace

VirtualBus::Drive::Drive(int number)
    : device(number),
      queue([this](SRB_ExecSCSICmd& request) { return RunCommand(device, request); }) {}

VirtualBus& VirtualBus::Instance() {
  static VirtualBus bus;
  return bus;
}

VirtualBus::VirtualBus() {
  const char* drives = std::getenv("VYN_VIRTUAL_DRIVES");
  Configure(drives ? std::string_view(drives) : kEmptyDrive);
  const EnvironmentFaults faults =
      ParseEnvironmentFaults([](const char* name) { return std::getenv(name); });
  delay_ms_.store(faults.delay_ms);
  never_complete_.store(faults.never_complete);
  immediate_.store(faults.immediate);
  read_speed_.store(faults.read_speed);
  // Faults apply only to the drives made here from the environment; drives made by a later
  // Configure call start without them.
  for (auto& drive : drives_) {
    if (faults.jitter_bound > 0)
      drive->device.SetJitter(faults.jitter_bound, faults.jitter_seed);
    for (const auto& range : faults.unreadable)
      drive->device.AddUnreadable(range.first, range.count);
    for (const auto& range : faults.flaky)
      drive->device.AddFlaky(range.first, range.count, range.times);
    drive->device.SetReadOffset(faults.read_offset);
    drive->device.SetRefuseSessionFormats(faults.refuse_session_formats);
  }
}

// Builds the new list without the lock, so opening images never blocks requests on the old drives;
// only the swap holds the exclusive lock.
int VirtualBus::Configure(std::string_view list) {
  std::vector<std::unique_ptr<Drive>> drives;
  int failures = 0;
  while (!list.empty()) {
    const std::size_t separator = list.find(';');
    const std::string_view image = Trim(list.substr(0, separator));
    // With no ';' left, the rest is consumed; "a;;b" yields "a", an empty piece that is skipped,
    // then "b".
    list.remove_prefix(separator == std::string_view::npos ? list.size() : separator + 1);
    if (image.empty())
      continue;
    // Entries past kMaxDrives are reported and dropped, but they are not counted as failures.
    if (drives.size() == kMaxDrives) {
      std::fprintf(stderr, "libwnaspi32: only %d drives fit on the bus; ignoring '%.*s'\n",
                   kMaxDrives, static_cast<int>(image.size()), image.data());
      continue;
    }
    // The drive's number is its position in the list, so target t stays drive t even when an
    // earlier image failed.
    auto drive = std::make_unique<Drive>(static_cast<int>(drives.size()));
    auto disc = OpenDiscImage(image);
    if (disc) {
      drive->device.InsertDisc(*disc);
    } else {
      ++failures;
      std::fprintf(stderr, "libwnaspi32: drive %zu is empty: %s\n", drives.size(),
                   disc.error().message.c_str());
    }
    // A drive whose image failed is still added, empty, so that later targets keep their numbers.
    drives.push_back(std::move(drive));
  }
  std::unique_lock lock(drives_mutex_);
  drives_.swap(drives);
  // Unlocking first means the old drives, destroyed when `drives` goes out of scope, are torn down
  // without holding the exclusive lock.
  lock.unlock();
  return failures;  // the old drives go here, aborting what they held
}

int VirtualBus::drive_count() {
  std::shared_lock lock(drives_mutex_);
  return static_cast<int>(drives_.size());
}

BYTE VirtualBus::HostAdapterInquiry(SRB_HAInquiry& request) const {
  // Only adapter 0 exists.
  if (request.SRB_HaId != 0)
    return request.SRB_Status = SS_INVALID_HA;
  request.HA_Count = 1;
  request.HA_SCSI_ID = 7;
  CopyPadded(request.HA_ManagerId, "VYN VIRTUAL BUS", sizeof request.HA_ManagerId);
  CopyPadded(request.HA_Identifier, "VIRTUAL CD", sizeof request.HA_Identifier);
  std::memset(request.HA_Unique, 0, sizeof request.HA_Unique);
  // Byte 3 gives the target count; bytes 4–7 give a 1 MiB maximum transfer in host byte order.
  request.HA_Unique[3] = kMaxDrives;  // targets
  const std::uint32_t max_transfer = 1 << 20;
  std::memcpy(request.HA_Unique + 4, &max_transfer, sizeof max_transfer);
  return request.SRB_Status = SS_COMP;
}

BYTE VirtualBus::GetDeviceType(SRB_GDEVBlock& request) {
  if (request.SRB_HaId != 0)
    return request.SRB_Status = SS_INVALID_HA;
  // Only LUN 0 at a configured target is a CD-ROM; everything else reports no device.
  if (request.SRB_Lun == 0 && request.SRB_Target < drive_count()) {
    request.SRB_DeviceType = DTYPE_CDROM;
    return request.SRB_Status = SS_COMP;
  }
  request.SRB_DeviceType = DTYPE_UNKNOWN;
  return request.SRB_Status = SS_NO_DEVICE;
}

BYTE VirtualBus::Execute(SRB_ExecSCSICmd& request) {
  if (request.SRB_HaId != 0)
    return request.SRB_Status = SS_INVALID_HA;
  // The shared lock is held through Submit, so Configure cannot swap out this drive while the
  // request is being queued.
  std::shared_lock lock(drives_mutex_);
  if (request.SRB_Lun != 0 || request.SRB_Target >= drives_.size())
    return request.SRB_Status = SS_NO_DEVICE;
  if (request.SRB_CDBLen == 0 || request.SRB_CDBLen > sizeof request.CDBByte) {
    return request.SRB_Status = SS_ERR;
  }
  Drive& drive = *drives_[request.SRB_Target];
  // The delay is the fixed delay plus the modelled READ CD time, converted by RealDuration into
  // the platform clock's real time.
  const auto delay =
      CurrentClock().RealDuration(std::chrono::milliseconds(delay_ms_.load()) +
                                  ModelledReadTime(drive.timing, request, read_speed_.load()));
  const bool never = never_complete_.load();
  CompletionQueue& queue = drive.queue;
  // The immediate path runs only when nothing delays the request. If CompleteNow gives no status,
  // the request is queued like any other.
  if (immediate_.load() && delay.count() == 0 && !never) {
    if (auto status = queue.CompleteNow(request))
      return *status;
  }
  queue.Submit(&request, delay,
               never ? CompletionQueue::Completion::kNever : CompletionQueue::Completion::kNormal);
  // The final status arrives later from the queue's callback.
  return SS_PENDING;
}

BYTE VirtualBus::Abort(SRB_Abort& request) {
  if (request.SRB_HaId != 0)
    return request.SRB_Status = SS_INVALID_HA;
  std::shared_lock lock(drives_mutex_);
  // SRB_Abort names the request only by pointer, so every drive's queue is tried; the first one
  // that holds it ends the search.
  for (auto& drive : drives_) {
    if (drive->queue.Abort(request.SRB_ToAbort))
      return request.SRB_Status = SS_COMP;
  }
  return request.SRB_Status = SS_ERR;  // not pending here: already complete, or unknown
}

}  // namespace vyn::virtual_drive
