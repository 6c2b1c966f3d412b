/*
 * Carries pass-through requests to one device node through DeviceNodeCalls::SgIo. PassThrough
 * splits the command with SplitTransfer according to max_transfer_ and sends the pieces in order.
 * Interpret turns each reply into an error or a PassThroughReply, checking the ioctl error first,
 * then the host status, then the SCSI status and its sense data. Inquire builds on PassThrough and
 * QueryAddress, and QueryMaxTransfer supplies the limit when the device is opened.
 */
#include "platform/scsi/linux_scsi_device.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/scsi/transfer_pieces.h"
#include "platform/win/last_error.h"

namespace vyn {
namespace {

constexpr BYTE kInquiryOpcode = 0x12;
// These are the three bits of byte 1 that LunBits puts a LUN into.
constexpr BYTE kLunBits = 0xE0;
constexpr BYTE kSenseKeyUnitAttention = 0x06;
constexpr BYTE kAscMediumMayHaveChanged = 0x28;
constexpr BYTE kAscResetOrPowerOn = 0x29;
constexpr WORD kDriverSense = 0x08;
// Host statuses of the SCSI midlayer.
constexpr WORD kDidNoConnect = 0x01;
constexpr WORD kDidTimeOut = 0x03;
constexpr WORD kDidBadTarget = 0x04;
constexpr WORD kDidReset = 0x08;
constexpr std::size_t kSectorUnit = 512;
constexpr std::size_t kKilobyte = 1024;

// Sense key and additional sense code of fixed or descriptor sense data.
struct SenseCode {
  BYTE key = 0;
  BYTE asc = 0;
};

SenseCode ParseSense(const BYTE* sense, std::size_t length) {
  if (length < 3)
    return {};
  // Bit 7, the valid bit, is dropped. Response codes 0x72 and 0x73 are descriptor sense; any other
  // code is read as fixed sense, with the key in byte 2 and the ASC in byte 12. Fixed sense
  // shorter than 13 bytes gives ASC 0.
  BYTE format = sense[0] & 0x7F;
  if (format == 0x72 || format == 0x73)
    return {static_cast<BYTE>(sense[1] & 0x0F), sense[2]};
  if (length < 13)
    return {static_cast<BYTE>(sense[2] & 0x0F), 0};
  return {static_cast<BYTE>(sense[2] & 0x0F), sense[12]};
}

SgDirection SgDirectionOf(DataDirection direction) {
  switch (direction) {
    case DataDirection::kIn:
      return SgDirection::kFromDevice;
    case DataDirection::kOut:
      return SgDirection::kToDevice;
    case DataDirection::kUnspecified:
      break;
  }
  // kUnspecified, and any value outside the enum, asks for both directions.
  return SgDirection::kBoth;
}

// A failed SG_IO call. A device that went away answers ENODEV or ENXIO;
// one that is going, EIO.
DWORD CallError(int error) {
  switch (error) {
    case ENODEV:
    case ENXIO:
      return ERROR_DEV_NOT_EXIST;
    case EIO:
      return ERROR_IO_DEVICE;
    default:
      return Win32ErrorFromErrno(error);
  }
}

// A failure of the transport beneath the drive.
DWORD HostError(WORD host_status) {
  switch (host_status) {
    case kDidTimeOut:
      return ERROR_SEM_TIMEOUT;
    case kDidNoConnect:
    case kDidBadTarget:
      return ERROR_DEV_NOT_EXIST;
    case kDidReset:
      return ERROR_BUS_RESET;
    default:
      return ERROR_IO_DEVICE;
  }
}

// The drive's answer to one SG_IO, or the error that stands for it.
Result<PassThroughReply> Interpret(const SgIoReply& io, std::array<BYTE, 18>& sense) {
  if (io.error != 0)
    return SystemError(CallError(io.error));
  if (io.host_status != 0)
    return SystemError(HostError(io.host_status));
  PassThroughReply reply;
  reply.sense = sense;
  reply.sense_length = std::min(io.sense_written, reply.sense.size());
  reply.scsi_status = io.status;
  // A GOOD status with sense data that the driver flagged is treated as CHECK CONDITION, so the
  // unit-attention checks below still see it.
  if (reply.scsi_status == kScsiStatusGood && (io.driver_status & kDriverSense) &&
      reply.sense_length > 0) {
    reply.scsi_status = kScsiStatusCheckCondition;
  }
  if (reply.scsi_status == kScsiStatusCheckCondition) {
    SenseCode code = ParseSense(reply.sense.data(), reply.sense_length);
    if (code.key == kSenseKeyUnitAttention && code.asc == kAscMediumMayHaveChanged)
      return SystemError(ERROR_MEDIA_CHANGED);
    if (code.key == kSenseKeyUnitAttention && code.asc == kAscResetOrPowerOn)
      return SystemError(ERROR_BUS_RESET);
  }
  // Any other CHECK CONDITION comes back as a reply carrying its status and sense, not as an
  // error.
  return reply;
}

}  // namespace

std::size_t QueryMaxTransfer(DeviceNodeCalls& calls, int fd) {
  // For example, a queue limit of 256 sectors gives 131072 bytes; with no queue limit, a hardware
  // limit of 120 KiB gives 122880.
  if (std::size_t sectors = calls.QueueMaxSectors(fd); sectors > 0)
    return sectors * kSectorUnit;
  if (std::size_t kilobytes = calls.HardwareMaxKilobytes(fd); kilobytes > 0)
    return kilobytes * kKilobyte;
  return kSafeTransferBytes;
}

LinuxScsiDevice::LinuxScsiDevice(DeviceNodeCalls& calls, int fd, std::size_t max_transfer)
    : calls_(calls), fd_(fd), max_transfer_(max_transfer) {}

LinuxScsiDevice::~LinuxScsiDevice() {
  calls_.Close(fd_);
}

Result<DeviceInquiry> LinuxScsiDevice::Inquire() {
  LogicalUnitInquiry unit;
  const BYTE cdb[6] = {kInquiryOpcode, 0, 0, 0, static_cast<BYTE>(kInquiryDataLength), 0};
  auto reply = PassThrough({cdb, DataDirection::kIn, unit.data, 15});
  if (!reply.ok())
    return reply.error();
  if (reply->scsi_status != kScsiStatusGood)
    return SystemError(ERROR_IO_DEVICE);
  // A failed address query is not an error here: path, target and LUN stay 0.
  if (auto address = QueryAddress(); address.ok()) {
    unit.path_id = address->path_id;
    unit.target_id = address->target_id;
    unit.lun = address->lun;
  }
  return DeviceInquiry{BusInquiry{unit}};
}

Result<ScsiAddress> LinuxScsiDevice::QueryAddress() {
  DeviceIdLun idlun;
  if (int error = calls_.GetIdLun(fd_, idlun); error != 0) {
    // A device without a SCSI address simply does not know the request.
    if (error == ENOTTY || error == EINVAL || error == EOPNOTSUPP)
      return SystemError(ERROR_NOT_SUPPORTED);
    return SystemError(Win32ErrorFromErrno(error));
  }
  // For example, dev_id 0x01000300 gives port 1 (host), path 0 (channel), target 0 and LUN 3.
  std::uint32_t id = idlun.dev_id;
  return ScsiAddress{static_cast<BYTE>(id >> 24), static_cast<BYTE>(id >> 16),
                     static_cast<BYTE>(id), static_cast<BYTE>(id >> 8)};
}

Result<PassThroughReply> LinuxScsiDevice::PassThrough(const PassThroughCommand& command) {
  if (command.cdb.empty() || command.cdb.size() > 16)
    return SystemError(ERROR_INVALID_PARAMETER);
  const std::span<BYTE> data = command.data;
  // Bytes from `offset` on did not arrive: they must not pass for data.
  auto lost_from = [&](std::size_t offset) {
    if (command.direction == DataDirection::kIn)
      std::fill(data.begin() + static_cast<std::ptrdiff_t>(offset), data.end(), BYTE{0});
  };

  PassThroughReply whole;
  std::size_t delivered = 0;
  for (TransferPiece& piece : SplitTransfer(command.cdb, data.size(), max_transfer_)) {
    // The LUN bits are cleared in each piece's command block, since the node itself is the unit.
    if (piece.cdb_length > 1)
      piece.cdb[1] &= static_cast<BYTE>(~kLunBits);
    std::array<BYTE, 18> sense{};
    SgIoRequest request;
    request.cdb = std::span<const BYTE>(piece.cdb.data(), piece.cdb_length);
    request.direction = SgDirectionOf(command.direction);
    request.data = data.subspan(piece.offset, piece.length);
    request.sense = sense;
    request.timeout_ms = command.timeout_seconds * 1000;
    const SgIoReply io = calls_.SgIo(fd_, request);
    auto reply = Interpret(io, sense);
    if (!reply.ok()) {
      // For incoming data, the buffer is zeroed from this piece on; bytes from earlier pieces are
      // kept.
      lost_from(piece.offset);
      return reply.error();
    }
    if (reply->scsi_status != kScsiStatusGood) {
      lost_from(piece.offset);
      // The residual counts from the end of the last piece that arrived whole.
      reply->residual = data.size() - delivered;
      return reply;
    }
    whole = *reply;
    // A residual larger than the piece counts as nothing arrived. For example, a 65536-byte piece
    // with residual 2352 delivers 63184 bytes; the rest of the buffer is zeroed and no further
    // piece is sent.
    const std::size_t arrived = piece.length - std::min(io.residual, piece.length);
    delivered += arrived;
    if (arrived < piece.length) {
      // A short transfer: the sectors after it are not asked for.
      lost_from(piece.offset + arrived);
      break;
    }
  }
  // However the loop ended, the residual is the buffer's length less every byte that arrived.
  whole.residual = data.size() - delivered;
  return whole;
}

}  // namespace vyn
