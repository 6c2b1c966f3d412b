/*
 * Emulates an MMC CD drive holding a Disc. Execute counts each opcode, takes the device mutex, and
 * refuses unsupported opcodes and short command blocks. It answers INQUIRY, START STOP UNIT and
 * SET CD SPEED without a medium, and requires a disc with the tray closed for TEST UNIT READY,
 * READ TOC and READ CD. READ CD checks the range and sector type, then reads through the Disc and
 * applies the configured faults in a fixed order: unreadable ranges fail the command, jitter or
 * the read offset moves where the data comes from, and flaky ranges corrupt sectors after the
 * read. The setters change faults under the same mutex, so a change takes effect between commands.
 */
#include "virtual/mmc_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "virtual/toc_reply.h"

namespace vyn::virtual_drive {
namespace {

// Most significant byte first; {0x01, 0x02} gives 258.
std::uint32_t BigEndian(std::span<const BYTE> bytes) {
  std::uint32_t value = 0;
  for (BYTE b : bytes)
    value = value << 8 | b;
  return value;
}

// The command block length each supported opcode needs.
std::size_t CdbLength(BYTE opcode) {
  switch (opcode) {
    case kOpTestUnitReady:
    case kOpInquiry:
    case kOpStartStopUnit:
      return 6;
    case kOpReadToc:
      return 10;
    // 12 covers READ CD and SET CD SPEED, the other opcodes that pass Execute's check before this
    // is used.
    default:
      return 12;
  }
}

// Copies the smallest of the reply, the allocation length and the buffer, and returns it as the
// transfer count. For example, a 20-byte reply with allocation 8 transfers 8 bytes.
std::size_t CopyOut(std::span<const BYTE> reply, std::size_t allocation, std::span<BYTE> data) {
  const std::size_t length = std::min({reply.size(), allocation, data.size()});
  std::copy_n(reply.begin(), length, data.begin());
  return length;
}

}  // namespace

MmcDevice::MmcDevice(int number, std::shared_ptr<const Disc> disc)
    : number_(number), disc_(std::move(disc)) {}

ScsiOutcome MmcDevice::Execute(std::span<const BYTE> cdb, std::span<BYTE> data) {
  if (cdb.empty())
    return ScsiOutcome::Check(kSenseInvalidOpcode);
  const BYTE opcode = cdb[0];
  // Counted before the lock and before the opcode check, so refused opcodes are counted too.
  counts_[opcode].fetch_add(1);
  std::lock_guard lock(mutex_);
  switch (opcode) {
    case kOpTestUnitReady:
    case kOpInquiry:
    case kOpStartStopUnit:
    case kOpReadToc:
    case kOpSetCdSpeed:
    case kOpReadCd:
      break;
    default:
      return ScsiOutcome::Check(kSenseInvalidOpcode);
  }
  // Checked before any handler reads the command block at fixed positions.
  if (cdb.size() < CdbLength(opcode))
    return ScsiOutcome::Check(kSenseInvalidField);
  switch (opcode) {
    case kOpInquiry:
      return Inquiry(cdb, data);
    case kOpStartStopUnit:
      return StartStopUnit(cdb);
    case kOpSetCdSpeed:
      return SetCdSpeed(cdb);
    default:
      break;
  }
  // The media commands.
  if (!disc_ || tray_open_)
    return ScsiOutcome::Check(kSenseNoMedium);
  if (opcode == kOpReadToc)
    return ReadToc(cdb, data);
  if (opcode == kOpReadCd)
    return ReadCd(cdb, data);
  // Only TEST UNIT READY gets here, since every other opcode left by an earlier return.
  return ScsiOutcome::Good(0);  // TEST UNIT READY
}

ScsiOutcome MmcDevice::Inquiry(std::span<const BYTE> cdb, std::span<BYTE> data) const {
  // Bit 0 of byte 1 asks for vital product data.
  if (cdb[1] & 0x01)
    return ScsiOutcome::Check(kSenseInvalidField);  // no vital product data
  BYTE reply[kInquiryBytes] = {};
  reply[0] = 0x05;  // CD/DVD device
  reply[1] = 0x80;  // removable medium
  reply[2] = 0x05;
  reply[3] = 0x02;
  // The additional length counts the bytes after byte 4.
  reply[4] = kInquiryBytes - 5;
  std::memcpy(reply + 8, "VYN     ", 8);
  char product[17];
  // "Virtual CD " plus a five-wide, left-justified number fills exactly 16 characters; the
  // terminator lands in byte 17, which is not copied.
  std::snprintf(product, sizeof product, "Virtual CD %-5d", number_);
  std::memcpy(reply + 16, product, 16);
  std::memcpy(reply + 32, "1.0 ", 4);
  const std::size_t allocation = BigEndian(cdb.subspan(3, 2));
  return ScsiOutcome::Good(CopyOut(reply, allocation, data));
}

ScsiOutcome MmcDevice::ReadToc(std::span<const BYTE> cdb, std::span<BYTE> data) const {
  // Bit 1 of byte 1 selects MSF addresses. Byte 6 is passed to the format 0 and format 2 builders.
  const TocAddress address = (cdb[1] & 0x02) ? TocAddress::kMsf : TocAddress::kLba;
  const BYTE format = cdb[2] & 0x0F;
  const std::size_t allocation = BigEndian(cdb.subspan(7, 2));
  std::optional<TocReply> reply;
  if (format == 0) {
    reply = BuildTocReply(*disc_, cdb[6], address);
  } else if (format == 1 && !refuse_session_formats_) {
    reply = BuildSessionInfoReply(*disc_, address);
  } else if (format == 2 && !refuse_session_formats_) {
    reply = BuildFullTocReply(*disc_, cdb[6]);
  }
  // Format 3 and higher are refused here, as are formats 1 and 2 when session formats are refused,
  // and any reply a builder did not produce.
  if (!reply)
    return ScsiOutcome::Check(kSenseInvalidField);
  return ScsiOutcome::Good(CopyOut(std::span(reply->bytes).first(reply->length), allocation, data));
}

ScsiOutcome MmcDevice::ReadCd(std::span<const BYTE> cdb, std::span<BYTE> data) {
  // The LBA is in bytes 2–5 and the count in bytes 6–8. An LBA of 0x80000000 or more becomes
  // negative and is refused below.
  const auto lba = static_cast<std::int32_t>(BigEndian(cdb.subspan(2, 4)));
  const auto count = static_cast<std::int32_t>(BigEndian(cdb.subspan(6, 3)));
  const int expected_type = (cdb[1] >> 2) & 0x07;
  // Only the user-data selection (bit 4 of byte 9) with no sub-channel data is served.
  if ((cdb[9] & 0x10) == 0 || cdb[10] != 0)
    return ScsiOutcome::Check(kSenseInvalidField);
  if (count == 0)
    return ScsiOutcome::Good(0);
  // The count is at most 24 bits, and the product is checked against the buffer before anything is
  // read.
  const std::size_t bytes = static_cast<std::size_t>(count) * kSectorBytes;
  if (bytes > data.size())
    return ScsiOutcome::Check(kSenseInvalidField);
  // The sum is taken in 64 bits so a large count cannot overflow.
  if (lba < 0 || std::int64_t{lba} + count > disc_->lead_out_lba() ||
      !disc_->IsReadable(lba, count)) {
    return ScsiOutcome::Check(kSenseLbaOutOfRange);
  }
  if (expected_type != 0) {
    // Type 1 asks for CD-DA sectors only, types 2 to 5 for data sectors.
    const bool want_data = expected_type != 1;
    for (const DiscTrack& track : disc_->tracks()) {
      // Half-open ranges: a track covers start_lba up to, but not including, start_lba +
      // length_frames.
      const bool overlaps =
          track.start_lba < lba + count && lba < track.start_lba + track.length_frames;
      if (overlaps && track.IsData() != want_data)
        return ScsiOutcome::Check(kSenseIllegalModeForTrack);
    }
  }
  if (TouchesUnreadable(lba, count))
    return ScsiOutcome::Check(kSenseReadError);

  // Drawn on every read that gets this far, so the sequence advances even when the read falls back
  // to offset 0.
  const std::int32_t jitter = NextJitter();
  const std::int64_t start = std::int64_t{lba} * kSectorBytes;
  last_jitter_ = jitter;
  if (read_offset_ != 0) {
    // The shifted data may start or end outside the audio: silence there.
    ReadAudioOrSilence(start + (std::int64_t{jitter} - read_offset_) * 4, bytes, data.data());
  } else if (jitter == 0 || !disc_->Read(start + std::int64_t{jitter} * 4, bytes, data.data())) {
    // Near the edge of a readable region the drive lands on the sector itself.
    last_jitter_ = 0;
    if (!disc_->Read(start, bytes, data.data()))
      return ScsiOutcome::Check(kSenseReadError);
  }
  // Applied after the read, so the noise lands on whatever bytes were returned.
  SpoilFlakySectors(lba, count, data.data());
  return ScsiOutcome::Good(bytes);
}

// True only inside the disc, in an audio track within that track's length, and in a readable
// region.
bool MmcDevice::IsAudioSector(std::int32_t lba) const {
  if (lba < 0 || lba >= disc_->lead_out_lba())
    return false;
  const DiscTrack* track = disc_->TrackAt(lba);
  return track != nullptr && !track->IsData() && lba < track->start_lba + track->length_frames &&
         disc_->IsReadable(lba, 1);
}

// The read is split at sector boundaries so each sector of the disc chooses between audio and
// silence on its own.
void MmcDevice::ReadAudioOrSilence(std::int64_t offset, std::size_t length, BYTE* out) const {
  const std::int64_t end = offset + static_cast<std::int64_t>(length);
  std::int64_t position = offset;
  while (position < end) {
    // One piece per sector of the disc, ending at the next sector boundary.
    const std::int64_t sector =
        position >= 0 ? position / kSectorBytes : -((-position + kSectorBytes - 1) / kSectorBytes);
    const std::int64_t stop = std::min(end, (sector + 1) * kSectorBytes);
    BYTE* target = out + (position - offset);
    const auto piece = static_cast<std::size_t>(stop - position);
    // The upper bound keeps the cast to int32 in range.
    const bool audio = sector >= 0 && sector <= INT32_MAX &&
                       IsAudioSector(static_cast<std::int32_t>(sector)) &&
                       disc_->Read(position, piece, target);
    if (!audio)
      std::memset(target, 0, piece);
    position = stop;
  }
}

// Each range spoils its overlap with the read. flaky_reads_ counts per LBA, so overlapping ranges
// share one count.
void MmcDevice::SpoilFlakySectors(std::int32_t first_lba, std::int32_t count, BYTE* data) {
  for (const FlakyRange& range : flaky_) {
    const std::int64_t from = std::max<std::int64_t>(range.first, first_lba);
    const std::int64_t to =
        std::min(std::int64_t{range.first} + range.count, std::int64_t{first_lba} + count);
    for (std::int64_t lba = from; lba < to; ++lba) {
      std::uint32_t& reads = flaky_reads_[static_cast<std::int32_t>(lba)];
      if (reads >= range.times)
        continue;
      ++reads;
      // Wrong in every byte, and differently from read to read, as a
      // scratch gives: two wrong reads never agree.
      const auto noise = static_cast<BYTE>(0x80 | (reads & 0x7F));
      BYTE* sector = data + (lba - first_lba) * kSectorBytes;
      for (int i = 0; i < kSectorBytes; ++i)
        sector[i] ^= noise;
    }
  }
}

ScsiOutcome MmcDevice::StartStopUnit(std::span<const BYTE> cdb) {
  const bool load_eject = (cdb[4] & 0x02) != 0;
  const bool start = (cdb[4] & 0x01) != 0;
  // With LoEj set, Start 1 loads (closes the tray) and Start 0 ejects; with LoEj clear the tray is
  // untouched.
  if (load_eject)
    tray_open_ = !start;
  return ScsiOutcome::Good(0);
}

ScsiOutcome MmcDevice::SetCdSpeed(std::span<const BYTE> cdb) {
  // The speeds are only recorded for last_speed and are not checked.
  speed_.read_kbs = static_cast<WORD>(BigEndian(cdb.subspan(2, 2)));
  speed_.write_kbs = static_cast<WORD>(BigEndian(cdb.subspan(4, 2)));
  speed_.set = true;
  return ScsiOutcome::Good(0);
}

bool MmcDevice::TouchesUnreadable(std::int32_t first_lba, std::int32_t count) const {
  return std::any_of(unreadable_.begin(), unreadable_.end(), [&](const LbaRange& range) {
    // Half-open overlap test, with the ends computed in 64 bits.
    return range.first < std::int64_t{first_lba} + count &&
           first_lba < std::int64_t{range.first} + range.count;
  });
}

std::int32_t MmcDevice::NextJitter() {
  if (jitter_bound_ == 0)
    return 0;
  // xorshift32: deterministic for a seed on every platform.
  std::uint32_t x = jitter_state_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  jitter_state_ = x;
  // x % (2 * bound + 1) minus the bound lies in [-bound, bound]; bound 3 gives values from -3 to
  // 3. SetJitter caps the bound so the result fits int32.
  const std::uint64_t span = std::uint64_t{jitter_bound_} * 2 + 1;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(x % span) - jitter_bound_);
}

void MmcDevice::InsertDisc(std::shared_ptr<const Disc> disc) {
  std::lock_guard lock(mutex_);
  disc_ = std::move(disc);
}

void MmcDevice::SetTrayOpen(bool open) {
  std::lock_guard lock(mutex_);
  tray_open_ = open;
}

bool MmcDevice::tray_open() const {
  std::lock_guard lock(mutex_);
  return tray_open_;
}

bool MmcDevice::HasMedium() const {
  std::lock_guard lock(mutex_);
  return disc_ && !tray_open_;
}

void MmcDevice::SetJitter(std::uint32_t bound_frames, std::uint32_t seed) {
  std::lock_guard lock(mutex_);
  jitter_bound_ = std::min<std::uint32_t>(bound_frames, 1'000'000);
  jitter_state_ = seed == 0 ? 0x9E3779B9u : seed;  // xorshift never leaves 0
}

void MmcDevice::AddUnreadable(std::int32_t first_lba, std::int32_t count) {
  std::lock_guard lock(mutex_);
  if (count > 0)
    unreadable_.push_back({first_lba, count});
}

void MmcDevice::ClearUnreadable() {
  std::lock_guard lock(mutex_);
  unreadable_.clear();
}

void MmcDevice::SetReadOffset(std::int32_t samples) {
  std::lock_guard lock(mutex_);
  read_offset_ = samples;
}

void MmcDevice::AddFlaky(std::int32_t first_lba, std::int32_t count, std::uint32_t times) {
  std::lock_guard lock(mutex_);
  if (count > 0 && times > 0)
    flaky_.push_back({first_lba, count, times});
}

void MmcDevice::ClearFlaky() {
  std::lock_guard lock(mutex_);
  flaky_.clear();
  // The counts are cleared with the ranges, so ranges added later start from zero wrong reads.
  flaky_reads_.clear();
}

void MmcDevice::SetRefuseSessionFormats(bool refuse) {
  std::lock_guard lock(mutex_);
  refuse_session_formats_ = refuse;
}

CdSpeed MmcDevice::last_speed() const {
  std::lock_guard lock(mutex_);
  return speed_;
}

std::int32_t MmcDevice::last_jitter_frames() const {
  std::lock_guard lock(mutex_);
  return last_jitter_;
}

void MmcDevice::ResetCommandCounts() {
  // No lock is taken here because the counts are atomics, just as Execute counts before locking.
  for (auto& count : counts_)
    count.store(0);
}

}  // namespace vyn::virtual_drive
