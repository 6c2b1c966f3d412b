#include "extract/sector_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/scsi/aspi.h"
#include "platform/scsi/mmc_commands.h"

namespace vyn {
namespace {

// Rounds toward minus infinity.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

SectorReader::SectorReader(const std::atomic<std::int32_t>& jitter_correction,
                           ReadCdChannel& channel)
    : jitter_correction_(jitter_correction), channel_(channel) {}

void SectorReader::Prepare(const DriveRecord& drive, int track_index, const ReadOptions& options) {
  Release();
  report_ = {};
  options_ = options;
  options_.offset_samples = std::clamp(options.offset_samples, -kMaxReadOffset, kMaxReadOffset);
  drive_ = &drive;
  read_buffer_.reset(new (std::nothrow) BYTE[kChunkBytes]);
  reference_sector_.reset(new (std::nothrow) BYTE[kSectorBytes]);
  scratch_sector_.reset(new (std::nothrow) BYTE[kSectorBytes]);
  if (options_.secure && !agreeing_reads_.Allocate())
    read_buffer_.reset();  // surfaces as kReaderNoBuffer
  range_ = RangeOfTrack(drive.toc, track_index);
  const std::int64_t shift = std::int64_t{options_.offset_samples} * 4;
  const std::int64_t whole = FloorDiv(shift, kSectorBytes);
  skip_bytes_ = static_cast<std::uint32_t>(shift - whole * kSectorBytes);
  stream_first_lba_ = static_cast<std::int32_t>(range_.first_lba + whole);
  stream_end_lba_ = range_.sectors() == 0
                        ? stream_first_lba_
                        : static_cast<std::int32_t>(range_.end_lba + whole + (skip_bytes_ ? 1 : 0));
  current_lba_ = 0;
  sectors_remaining_ = stream_end_lba_ - stream_first_lba_;
  bytes_remaining_ = static_cast<std::uint32_t>(range_.sectors()) * kSectorBytes;
  first_read_ = true;
  lead_sectors_ = 0;
  reference_valid_ = false;
  progress_ = 0;
}

void SectorReader::Release() {
  read_buffer_.reset();
  reference_sector_.reset();
  scratch_sector_.reset();
  agreeing_reads_.Release();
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
    current_lba_ = stream_first_lba_;
    sectors_remaining_ = stream_end_lba_ - current_lba_;
  }
  if (bytes_remaining_ == 0) {
    progress_ = 100;
    *length = 0;
    return ReadStatus::kChunk;
  }
  const std::int32_t span = stream_end_lba_ - stream_first_lba_;
  progress_ = span == 0
                  ? 0
                  : std::clamp(static_cast<int>(100.0 - sectors_remaining_ * 100.0 / span), 0, 100);

  const bool matching = jitter_correction_.load(std::memory_order_relaxed) != 0;
  const std::int32_t overlap = matching ? kOverlapSectors : 0;
  const std::int32_t count = ChunkSectors();
  // Where the new audio begins on a drive that lands exactly: behind the
  // sectors read again of the previous chunk (none for the first chunk, or
  // when correction has just been switched on), or, in the first chunk,
  // behind the part of its first sector that the read offset cuts.
  const std::uint32_t exact =
      static_cast<std::uint32_t>(lead_sectors_) * kSectorBytes + (first_read_ ? skip_bytes_ : 0);
  // There is nothing to compare without an overlap, or when the previous
  // chunk's last sector is not the disc's audio (its READ CD failed).
  const bool compare = matching && lead_sectors_ > 0 && reference_valid_;
  first_read_ = false;
  bool miss = false;
  const std::uint32_t delivered = options_.secure ? ReadSecure(count, compare, exact, output, &miss)
                                                  : ReadBurst(count, compare, exact, output, &miss);
  lead_sectors_ = overlap;
  *length = delivered;
  current_lba_ += count - overlap;
  sectors_remaining_ -= count - overlap;
  bytes_remaining_ -= delivered;
  if (!miss)
    return ReadStatus::kChunk;
  ++report_.jitter_misses;
  return ReadStatus::kChunkAfterJitterMiss;
}

std::uint32_t SectorReader::ReadBurst(std::int32_t count,
                                      bool compare,
                                      std::uint32_t exact,
                                      std::span<BYTE> output,
                                      bool* miss) {
  const std::uint32_t chunk_bytes = static_cast<std::uint32_t>(count) * kSectorBytes;
  const std::span<const BYTE> chunk(read_buffer_.get(), chunk_bytes);
  ChunkRead read = ReadChunk(count, read_buffer_.get());

  // A chunk cut short at the end of the session's audio cannot reach
  // further, so a read the drive started early lacks the stream's last
  // samples, or even the reference. The displacement changes from read to
  // read: such a chunk is read again a few times, and the attempt whose
  // data reaches furthest behind the reference is delivered.
  OverlapMatch match;
  ChunkRead kept;
  std::uint32_t delivered = 0;
  std::int64_t best_reach = 0;
  for (int attempt = 0;; ++attempt) {
    const OverlapMatch candidate = Place(read, compare, exact, chunk);
    const std::int64_t reach =
        candidate.miss ? -1
                       : std::int64_t{read.end} * kSectorBytes - std::int64_t{candidate.offset};
    if (attempt == 0 || reach > best_reach) {
      match = candidate;
      kept = read;
      best_reach = reach;
      delivered = std::min(chunk_bytes - match.offset, bytes_remaining_);
      std::memcpy(output.data(), chunk.data() + match.offset, delivered);
    }
    const bool complete = !candidate.miss && reach >= std::int64_t{bytes_remaining_};
    if (!compare || read.end >= count || complete || attempt == kTailRereads)
      break;
    read = ReadChunk(count, read_buffer_.get());
  }
  // Sectors delivered from the chunk, counted where an exact drive puts
  // them: the lead sectors were the previous chunk's.
  const auto first = static_cast<std::int32_t>(exact / kSectorBytes);
  const auto end = static_cast<std::int32_t>((exact + delivered + kSectorBytes - 1) / kSectorBytes);
  ListSectors(kept.failed, first, end, report_.unreadable_lbas);
  // Where a sector stayed unreadable, it is what failed the chunk; its
  // neighbours read again were never in doubt.
  if (kept.failed == 0)
    ListSectors(kept.retried, first, end, report_.recovered_lbas);
  reference_valid_ = false;
  if (reference_sector_) {
    const std::uint32_t reference = std::min(chunk_bytes, kSectorBytes);
    std::memcpy(reference_sector_.get(), chunk.data() + chunk_bytes - reference, reference);
    // A sector that failed twice is silence, not the disc's audio.
    const std::uint32_t last = 1u << (count - 1);
    reference_valid_ = read.done || (read.failed != 0 && (read.failed & last) == 0);
  }
  *miss = match.miss;
  return delivered;
}

std::uint32_t SectorReader::ReadSecure(std::int32_t count,
                                       bool compare,
                                       std::uint32_t exact,
                                       std::span<BYTE> output,
                                       bool* miss) {
  const std::uint32_t chunk_bytes = static_cast<std::uint32_t>(count) * kSectorBytes;
  const std::uint32_t delivered = std::min(chunk_bytes - exact, bytes_remaining_);
  const auto first = static_cast<std::int32_t>(exact / kSectorBytes);
  const auto end = static_cast<std::int32_t>((exact + delivered + kSectorBytes - 1) / kSectorBytes);
  agreeing_reads_.Begin(count, first, end);
  std::int64_t first_shift = 0;
  for (int attempt = 0; attempt < kSecureMaxReads; ++attempt) {
    if (attempt > 0)
      DefeatCache();
    BYTE* buffer = agreeing_reads_.NextBuffer();
    const ChunkRead read = ReadChunk(count, buffer);
    if (attempt >= 2)
      report_.rereads += read.end - read.begin;  // reads beyond the two every chunk gets
    const std::span<const BYTE> chunk(buffer, chunk_bytes);
    std::int64_t shift = 0;
    if (attempt == 0 || compare) {
      const OverlapMatch match = Place(read, compare, exact, chunk);
      if (attempt == 0)
        *miss = match.miss;
      shift = std::int64_t{match.offset} - exact;
      if (attempt == 0)
        first_shift = shift;
    } else {
      shift = first_shift + ShiftFromFirstRead(read, chunk);
    }
    agreeing_reads_.Add(shift, read.failed);
    if (attempt > 0 && agreeing_reads_.AllSettled())
      break;
  }
  agreeing_reads_.Assemble(exact, exact + delivered, output.data());
  std::uint32_t unsettled = 0;
  std::uint32_t recovered = 0;
  for (std::int32_t sector = first; sector < end; ++sector) {
    if (!agreeing_reads_.Settled(sector))
      unsettled |= 1u << sector;
    else if (agreeing_reads_.Contested(sector))
      recovered |= 1u << sector;
  }
  ListSectors(unsettled, first, end, report_.unreadable_lbas);
  ListSectors(recovered, first, end, report_.recovered_lbas);
  // The next chunk continues behind this one's last sector, when it was
  // delivered and settled.
  reference_valid_ = false;
  if (reference_sector_ && end == count && agreeing_reads_.Settled(count - 1)) {
    agreeing_reads_.Assemble(chunk_bytes - kSectorBytes, chunk_bytes, reference_sector_.get());
    reference_valid_ = true;
  }
  return delivered;
}

// Without a reference, the reads of a chunk are compared where the first
// one landed: a sector of the first read is looked for in the new one, so
// a drive that starts each read elsewhere still gives reads that agree.
// How far behind the first read's data the new read's lies, in bytes; 0
// when the sector is not found or the new read failed.
std::int64_t SectorReader::ShiftFromFirstRead(const ChunkRead& read,
                                              std::span<const BYTE> chunk) const {
  constexpr std::uint32_t kAnchor = 4 * kSectorBytes;  // well inside the search window
  if (!read.done || chunk.size() < kAnchor + 2 * kSectorBytes)
    return 0;
  const std::span<const BYTE> anchor(agreeing_reads_.FirstRead() + kAnchor, kSectorBytes);
  const OverlapMatch match = MatchOverlap(anchor, chunk, kAnchor);
  if (match.miss)
    return 0;
  return std::int64_t{match.offset} - kSectorBytes - kAnchor;
}

// Without a comparison, and for a chunk of which nothing could be asked
// (outside the session's audio, it is silence), the stream goes on where
// an exact drive puts it. So it does behind a failed READ CD, whose zeros
// say nothing about where the drive landed: that is reported as a miss,
// since the overlap could not be checked, but costs no audio.
OverlapMatch SectorReader::Place(const ChunkRead& read,
                                 bool compare,
                                 std::uint32_t exact,
                                 std::span<const BYTE> chunk) const {
  if (!compare || read.end <= read.begin)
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

// Sectors the drive does not deliver stay zero: those of a command that
// fails twice, once for the chunk and once on its own, and those outside
// the run of audio the track belongs to, which are not asked for.
SectorReader::ChunkRead SectorReader::ReadChunk(std::int32_t count, BYTE* buffer) {
  const std::size_t bytes = static_cast<std::size_t>(count) * kSectorBytes;
  std::memset(buffer, 0, bytes);
  ChunkRead read;
  read.begin = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{range_.read_floor_lba} - current_lba_, 0, count));
  read.end = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t{range_.read_limit_lba} - current_lba_, read.begin, count));
  if (read.end == read.begin || drive_ == nullptr)
    return read;
  auto execute = [&](std::int32_t first, std::int32_t sectors) {
    const auto cdb =
        mmc::ReadCdCommand(drive_->lun, current_lba_ + first, static_cast<std::uint16_t>(sectors));
    return channel_.Execute(*drive_, cdb, buffer + std::size_t{kSectorBytes} * first,
                            static_cast<DWORD>(sectors) * kSectorBytes) == SS_COMP;
  };
  read.done = execute(read.begin, read.end - read.begin);
  if (read.done)
    return read;
  // What a failed command left behind is not the disc's audio.
  std::memset(buffer, 0, bytes);
  for (std::int32_t sector = read.begin; sector < read.end; ++sector) {
    ++report_.rereads;
    if (!execute(sector, 1)) {
      std::memset(buffer + std::size_t{kSectorBytes} * sector, 0, kSectorBytes);
      read.failed |= 1u << sector;
    } else {
      read.retried |= 1u << sector;
    }
  }
  read.done = read.failed == 0;
  return read;
}

// Far ahead of the chunk when the session's audio reaches that far, else
// far behind it, else at whichever end of the audio is farther.
void SectorReader::DefeatCache() {
  if (drive_ == nullptr || !scratch_sector_)
    return;
  const std::int64_t ahead = std::int64_t{current_lba_} + kCacheDefeatDistance;
  const std::int64_t behind = std::int64_t{current_lba_} - kCacheDefeatDistance;
  const std::int64_t last =
      range_.read_limit_lba == kNoReadLimit ? ahead : std::int64_t{range_.read_limit_lba} - 1;
  std::int64_t lba = 0;
  if (ahead <= last) {
    lba = ahead;
  } else if (behind >= range_.read_floor_lba) {
    lba = behind;
  } else {
    lba = last - current_lba_ > current_lba_ - range_.read_floor_lba ? last : range_.read_floor_lba;
  }
  const auto cdb = mmc::ReadCdCommand(drive_->lun, static_cast<std::int32_t>(lba), 1);
  (void)channel_.Execute(*drive_, cdb, scratch_sector_.get(), kSectorBytes);
}

void SectorReader::ListSectors(std::uint32_t sectors,
                               std::int32_t first,
                               std::int32_t end,
                               std::vector<std::int32_t>& lbas) const {
  for (std::int32_t sector = std::max(first, 0); sector < std::min(end, kChunkSectors); ++sector) {
    if ((sectors & (1u << sector)) == 0)
      continue;
    const std::int32_t lba = current_lba_ + sector;
    const auto at = std::lower_bound(lbas.begin(), lbas.end(), lba);
    if (at == lbas.end() || *at != lba)
      lbas.insert(at, lba);
  }
}

}  // namespace vyn
