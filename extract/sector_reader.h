// Turns the sectors of one audio track into a continuous stream of PCM
// bytes. The disc is read in chunks of at most kChunkSectors with READ CD.
// With jitter correction on, each chunk after the first starts
// kOverlapSectors before the end of the previous one, and the stream
// continues right behind the copy of the previous chunk's last sector
// found in the new one (MatchOverlap), so a drive that starts its reads a
// few samples early or late still gives one seamless stream; on a drive
// that positions exactly the stream is the same with correction on or off,
// whatever the audio. A chunk whose READ CD failed is placed where an
// exact drive puts it and is never the reference of the next one.
//
// Read offset: a drive with offset N delivers each sector's audio N stereo
// samples late, so the stream starts N samples (N × 4 bytes) behind the
// track's first sample: the reads cover one sector more than the track
// when N is not a whole number of sectors, and the first chunk is cut.
// The delivered length is the track's size whatever the offset. Reads
// never reach before the start or past the end of the run of audio the
// track belongs to (TrackRange): samples the offset places in the lead-in,
// the lead-out, a data track or another session arrive as silence, and
// are not reported as unreadable.
//
// Read errors are never silent. Burst mode (the default): a READ CD that
// fails is retried once sector by sector; sectors that fail again arrive
// as silence and are listed in the report. Secure mode: every chunk is
// read at least twice and each sector is delivered once two reads agree on
// it (AgreeingReads), with up to kSecureMaxReads reads; between reads the
// drive's cache is defeated by a one-sector read kCacheDefeatDistance
// sectors away, so a re-read comes from the disc and not the drive's
// buffer. Sectors that never get two agreeing reads arrive as silence,
// like burst mode's unreadable ones, and are listed. A sector whose data
// is wrong without an error (no failed READ CD) cannot be seen in burst
// mode: that is what secure mode is for.
//
// Home thread: the extraction worker, which owns the reader and prepares
// it once per job. The correction flag belongs to the caller and may be
// changed from any thread; it is read once per chunk.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "automation/messages.h"
#include "drive/drive_record.h"
#include "extract/agreeing_reads.h"
#include "extract/audio_units.h"
#include "extract/overlap_match.h"
#include "extract/read_cd_channel.h"
#include "extract/track_range.h"
#include "extract/track_reader.h"

namespace vyn {

// Extra reads of a chunk cut short at the end of the session's audio whose
// last samples the drive did not deliver.
inline constexpr int kTailRereads = 8;
// How far from the chunk the read that defeats the drive's cache goes: 10000
// sectors are about 23 MB of audio, more than any drive's buffer holds.
inline constexpr std::int32_t kCacheDefeatDistance = 10000;

class SectorReader final : public TrackReader {
 public:
  // `jitter_correction` is non-zero while correction is on; it must
  // outlive the reader.
  explicit SectorReader(const std::atomic<std::int32_t>& jitter_correction,
                        ReadCdChannel& channel = TransportReadCdChannel());
  SectorReader(const SectorReader&) = delete;
  SectorReader& operator=(const SectorReader&) = delete;

  // Starts a job on track `track_index` (0-based) of `drive`, which must
  // outlive the job: allocates the buffers (a failed allocation surfaces
  // as kReaderNoBuffer from ReadNext) and computes the range.
  void Prepare(const DriveRecord& drive, int track_index, const ReadOptions& options = {}) override;
  // Reads the next chunk into `output` (at least kChunkBytes) and stores
  // the bytes placed in *length. Once the range is delivered, returns
  // kChunk with *length 0 and progress 100 without reading.
  ReadStatus ReadNext(std::span<BYTE> output, std::uint32_t* length) override;
  // Frees the buffers; also done by the next Prepare and the destructor.
  void Release() override;

  // Percent done before the last read, 0..100.
  int progress() const override { return progress_; }
  std::uint32_t bytes_remaining() const override { return bytes_remaining_; }
  const TrackRange& range() const { return range_; }
  // The failure of the last kFailed result.
  Message error() const override { return error_; }
  const ReadReport& report() const override { return report_; }

 private:
  struct ChunkRead {
    std::int32_t begin = 0;     // first sector asked of the drive, behind the read floor
    std::int32_t end = 0;       // one past the last sector asked, before the read limit
    bool done = false;          // the drive delivered every sector asked
    std::uint32_t failed = 0;   // bit i: sector i of the chunk was not delivered
    std::uint32_t retried = 0;  // bit i: sector i was delivered by a retry on its own
  };

  std::int32_t ChunkSectors() const;
  // Zeroes `count` sectors of `buffer` and reads as many of them as lie
  // between the read floor and the read limit; a failed READ CD is
  // retried sector by sector.
  ChunkRead ReadChunk(std::int32_t count, BYTE* buffer);
  // Where the stream continues in the chunk just read.
  OverlapMatch Place(const ChunkRead& read,
                     bool compare,
                     std::uint32_t exact,
                     std::span<const BYTE> chunk) const;
  // Reads the chunk once (again, near the end of the session's audio)
  // and delivers it; the number of bytes delivered.
  std::uint32_t ReadBurst(std::int32_t count,
                          bool compare,
                          std::uint32_t exact,
                          std::span<BYTE> output,
                          bool* miss);
  // Reads the chunk until two reads agree on every sector delivered.
  std::uint32_t ReadSecure(std::int32_t count,
                           bool compare,
                           std::uint32_t exact,
                           std::span<BYTE> output,
                           bool* miss);
  // Where a secure read lies relative to the chunk's first read.
  std::int64_t ShiftFromFirstRead(const ChunkRead& read, std::span<const BYTE> chunk) const;
  // A one-sector read far from the chunk, its data dropped.
  void DefeatCache();
  // Adds to `lbas` the sectors of the chunk in [first, end) whose bit is
  // set in `sectors`.
  void ListSectors(std::uint32_t sectors,
                   std::int32_t first,
                   std::int32_t end,
                   std::vector<std::int32_t>& lbas) const;

  const std::atomic<std::int32_t>& jitter_correction_;
  ReadCdChannel& channel_;
  const DriveRecord* drive_ = nullptr;
  std::unique_ptr<BYTE[]> read_buffer_;       // kChunkBytes
  std::unique_ptr<BYTE[]> reference_sector_;  // kSectorBytes
  std::unique_ptr<BYTE[]> scratch_sector_;    // kSectorBytes: the cache-defeating read
  AgreeingReads agreeing_reads_;              // secure mode only
  ReadOptions options_;
  TrackRange range_;
  // The sectors the stream comes from: the track's, moved by the read
  // offset, one more when the offset is not whole sectors; the first
  // skip_bytes_ bytes of the first are not delivered.
  std::int32_t stream_first_lba_ = 0;
  std::int32_t stream_end_lba_ = 0;
  std::uint32_t skip_bytes_ = 0;
  std::int32_t current_lba_ = 0;
  std::int32_t sectors_remaining_ = 0;
  std::uint32_t bytes_remaining_ = 0;
  bool first_read_ = true;
  // Sectors of the previous chunk that the next one reads again: the
  // overlap in force when the previous chunk was read.
  std::int32_t lead_sectors_ = 0;
  // The reference holds the disc's audio: the previous chunk was read.
  bool reference_valid_ = false;
  int progress_ = 0;
  Message error_ = Message::kReaderNoBuffer;
  ReadReport report_;  // reset by Prepare
};

}  // namespace vyn
