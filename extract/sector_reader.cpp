#include "extract/sector_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/scsi/aspi.h"
#include "platform/scsi/mmc_commands.h"

namespace vyn {

SectorReader::SectorReader(const std::atomic<std::int32_t>& jitter_correction,
                           ReadCdChannel& channel)
    : jitter_correction_(jitter_correction), channel_(channel) {}

void SectorReader::Prepare(const DriveRecord& drive, int track_index, const ReadOptions& options) {
  Release();
  report_ = {};
  (void)options;  // read offset and secure mode: not applied yet
  drive_ = &drive;
  read_buffer_.reset(new (std::nothrow) BYTE[kChunkBytes]);
  reference_sector_.reset(new (std::nothrow) BYTE[kSectorBytes]);
  range_ = RangeOfTrack(drive.toc, track_index);
  current_lba_ = 0;
  sectors_remaining_ = range_.sectors();
  bytes_remaining_ = static_cast<std::uint32_t>(range_.sectors()) * kSectorBytes;
  first_read_ = true;
  lead_sectors_ = 0;
  reference_valid_ = false;
  progress_ = 0;
}

void SectorReader::Release() {
  read_buffer_.reset();
  reference_sector_.reset();
}

ReadStatus SectorReader::ReadNext(std::span<BYTE> output, std::uint32_t* length) {
  if (length == nullptr) {
    error_ = Message::kReaderNoResultPlace;
    return ReadStatus::kFailed;
  }
  if (!read_buffer_ || output.size() < kChunkBytes) {
    error_ = Message::kReaderNoBuffer;
    return ReadStatus::kFailed;
  }
  if (first_read_) {
    current_lba_ = range_.first_lba;
    sectors_remaining_ = range_.end_lba - current_lba_;
  }
  if (bytes_remaining_ == 0) {
    progress_ = 100;
    *length = 0;
    return ReadStatus::kChunk;
  }
  const std::int32_t span = range_.sectors();
  progress_ = span == 0
                  ? 0
                  : std::clamp(static_cast<int>(100.0 - sectors_remaining_ * 100.0 / span), 0, 100);

  const bool matching = jitter_correction_.load(std::memory_order_relaxed) != 0;
  const std::int32_t overlap = matching ? kOverlapSectors : 0;
  const std::int32_t count = ChunkSectors();
  const std::uint32_t chunk_bytes = static_cast<std::uint32_t>(count) * kSectorBytes;
  // Where the new audio begins on a drive that lands exactly: behind the
  // sectors read again of the previous chunk (none for the first chunk, or
  // when correction has just been switched on).
  const std::uint32_t exact = static_cast<std::uint32_t>(lead_sectors_) * kSectorBytes;
  // There is nothing to compare without an overlap, or when the previous
  // chunk's last sector is not the disc's audio (its READ CD failed).
  const bool compare = matching && lead_sectors_ > 0 && reference_valid_;
  ChunkRead read = ReadChunk(count);
  const std::span<const BYTE> chunk(read_buffer_.get(), chunk_bytes);
  first_read_ = false;

  // A chunk cut short at the end of the session's audio cannot reach
  // further, so a read the drive started early lacks the stream's last
  // samples, or even the reference. The displacement changes from read to
  // read: such a chunk is read again a few times, and the attempt whose
  // data reaches furthest behind the reference is delivered.
  OverlapMatch match;
  std::uint32_t delivered = 0;
  std::int64_t best_reach = 0;
  for (int attempt = 0;; ++attempt) {
    const OverlapMatch candidate = Place(read, compare, exact, chunk);
    const std::int64_t reach =
        candidate.miss ? -1
                       : std::int64_t{read.asked} * kSectorBytes - std::int64_t{candidate.offset};
    if (attempt == 0 || reach > best_reach) {
      match = candidate;
      best_reach = reach;
      delivered = std::min(chunk_bytes - match.offset, bytes_remaining_);
      std::memcpy(output.data(), chunk.data() + match.offset, delivered);
    }
    const bool complete = !candidate.miss && reach >= std::int64_t{bytes_remaining_};
    if (!compare || read.asked >= count || complete || attempt == kTailRereads)
      break;
    read = ReadChunk(count);
  }
  reference_valid_ = false;
  if (reference_sector_) {
    const std::uint32_t kept = std::min(chunk_bytes, kSectorBytes);
    std::memcpy(reference_sector_.get(), chunk.data() + chunk_bytes - kept, kept);
    reference_valid_ = read.done;
  }
  lead_sectors_ = overlap;
  *length = delivered;
  current_lba_ += count - overlap;
  sectors_remaining_ -= count - overlap;
  bytes_remaining_ -= delivered;
  return match.miss ? ReadStatus::kChunkAfterJitterMiss : ReadStatus::kChunk;
}

// Without a comparison, and for a chunk of which nothing could be asked
// (past the session's audio, it is silence), the stream goes on where an
// exact drive puts it. So it does behind a failed READ CD, whose zeros say
// nothing about where the drive landed: that is reported as a miss, since
// the overlap could not be checked, but costs no audio.
OverlapMatch SectorReader::Place(const ChunkRead& read,
                                 bool compare,
                                 std::uint32_t exact,
                                 std::span<const BYTE> chunk) const {
  if (!compare || read.asked == 0)
    return {exact, false};
  if (!read.done)
    return {exact, true};
  return MatchOverlap(std::span<const BYTE>(reference_sector_.get(), kSectorBytes), chunk,
                      exact - kSectorBytes);
}

// Full chunks while at least kChunkSectors remain; then exactly what
// remains; near the end, kOverlapSectors more, so that a chunk is always
// longer than the overlap it may start with. Also when the stream's
// delivery lags its counters (a jittering drive) and nothing remains by
// the counters: each such chunk still brings at least one new sector, so
// the stream ends.
std::int32_t SectorReader::ChunkSectors() const {
  std::int32_t count = sectors_remaining_;
  if (count >= kChunkSectors)
    return kChunkSectors;
  if (count < 8)
    count += kOverlapSectors;
  return std::clamp(count, kOverlapSectors + 1, kChunkSectors);
}

// Sectors the drive does not deliver stay zero: a failed, timed-out or
// short command is silence, and so are the sectors past the end of the
// session's audio, which are not asked for.
SectorReader::ChunkRead SectorReader::ReadChunk(std::int32_t count) {
  std::memset(read_buffer_.get(), 0, static_cast<std::size_t>(count) * kSectorBytes);
  const std::int64_t readable = std::int64_t{range_.read_limit_lba} - current_lba_;
  ChunkRead read;
  read.asked = static_cast<std::int32_t>(std::clamp<std::int64_t>(readable, 0, count));
  if (read.asked == 0 || drive_ == nullptr)
    return read;
  const auto cdb =
      mmc::ReadCdCommand(drive_->lun, current_lba_, static_cast<std::uint16_t>(read.asked));
  read.done = channel_.Execute(*drive_, cdb, read_buffer_.get(),
                               static_cast<DWORD>(read.asked) * kSectorBytes) == SS_COMP;
  return read;
}

}  // namespace vyn
