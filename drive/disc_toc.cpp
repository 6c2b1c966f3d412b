#include "drive/disc_toc.h"

#include <algorithm>
#include <climits>

namespace vyn {
namespace {

constexpr int kHeaderBytes = 4;
constexpr int kDescriptorBytes = 8;

std::int32_t BigEndian32(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>((std::uint32_t{bytes[0]} << 24) |
                                   (std::uint32_t{bytes[1]} << 16) |
                                   (std::uint32_t{bytes[2]} << 8) | bytes[3]);
}

// Position of the first entry numbered `number`; -1 when there is none.
int PositionOf(const DiscToc& toc, int number) {
  for (int i = 0; i < toc.entry_count; ++i) {
    if (toc.track_number[i] == number)
      return i;
  }
  return -1;
}

// first..last inclusive, 0 when last lies before first (64-bit, so two
// far-apart addresses of a malformed reply cannot overflow).
std::int32_t FramesBetween(std::int32_t first, std::int32_t last) {
  const std::int64_t frames = std::int64_t{last} - first + 1;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, 0, INT32_MAX));
}

bool DataBitChanges(const DiscToc& toc, int j, int k) {
  return ((toc.adr_control[j] ^ toc.adr_control[k]) & kDataTrackBit) != 0;
}

// Last frame of the entry at position j. The slot after the last entry
// reads as zeros, so j + 1 is always a valid slot.
std::int32_t EntryEndLba(const DiscToc& toc, int j) {
  const int k = j + 1;
  const std::int32_t start = toc.start_lba[j];
  const std::int32_t next = toc.start_lba[k];
  const std::int64_t plain_end = std::int64_t{next} - 1;
  std::int64_t end = plain_end;
  if (toc.track_number[k] != kLeadOutTrack && k < toc.entry_count) {
    // Only a session boundary leaves a gap: a flag change inside a session
    // (pre-emphasis, copy) is none, and shortening there would cut audio.
    const std::int64_t before_gap = std::int64_t{next} - kSessionGapFrames - 1;
    switch (toc.session_end[j]) {
      case SessionEnd::kNo:
        break;
      case SessionEnd::kYes:
        end = toc.session_lead_out[j] != 0
                  ? std::min<std::int64_t>(std::int64_t{toc.session_lead_out[j]} - 1, plain_end)
                  : before_gap;
        break;
      case SessionEnd::kUnreported:
        // A guess from the data bit; a gap that does not fit is none.
        if (DataBitChanges(toc, j, k) && before_gap >= start)
          end = before_gap;
        break;
    }
  }
  // Never a negative extent.
  end = std::max<std::int64_t>(end, std::int64_t{start} - 1);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(end, INT32_MIN, INT32_MAX));
}

}  // namespace

DiscToc ParseTocReply(const TocReply& reply) {
  DiscToc toc;
  int data_length = (reply[0] << 8) | reply[1];
  int descriptors = data_length < 2 ? 0 : (data_length - 2) / kDescriptorBytes;
  constexpr int kFitInReply = (kTocReplyBytes - kHeaderBytes) / kDescriptorBytes;
  if (descriptors > kMaxTocEntries || descriptors > kFitInReply)
    return toc;
  for (int i = 0; i < descriptors; ++i) {
    const std::uint8_t* descriptor = reply.data() + kHeaderBytes + i * kDescriptorBytes;
    toc.adr_control[i] = descriptor[1];
    toc.track_number[i] = descriptor[2];
    toc.start_lba[i] = BigEndian32(descriptor + 4);
  }
  toc.entry_count = descriptors;
  return toc;
}

int TrackNumberAt(const DiscToc& toc, int position) {
  if (position < 0 || position >= toc.entry_count)
    return 0;
  return toc.track_number[position];
}

std::int32_t TrackStartLba(const DiscToc& toc, int number) {
  const int position = PositionOf(toc, number);
  return position < 0 ? -1 : toc.start_lba[position];
}

std::int32_t TrackEndLba(const DiscToc& toc, int number) {
  for (int j = 0; j < toc.entry_count; ++j) {
    if (toc.track_number[j] == kLeadOutTrack)
      break;  // the lead-out and what follows it are no tracks
    if (toc.track_number[j] == number)
      return EntryEndLba(toc, j);
  }
  return -1;
}

std::int32_t TrackFrames(const DiscToc& toc, int number) {
  if (PositionOf(toc, number) < 0)
    return 0;
  return FramesBetween(TrackStartLba(toc, number), TrackEndLba(toc, number));
}

std::uint32_t TrackDurationSeconds(const DiscToc& toc, int number) {
  return static_cast<std::uint32_t>(TrackFrames(toc, number)) / kFramesPerSecond;
}

std::int32_t TrackSizeBytes(const DiscToc& toc, int number) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(TrackFrames(toc, number)) *
                                   static_cast<std::uint32_t>(kFrameBytes));
}

std::uint32_t DiscDurationSeconds(const DiscToc& toc) {
  if (toc.TrackCount() <= 0)
    return 0;
  const int last_track = TrackNumberAt(toc, toc.TrackCount() - 1);
  const std::int32_t frames = FramesBetween(toc.start_lba[0], TrackEndLba(toc, last_track));
  return static_cast<std::uint32_t>(frames) / kFramesPerSecond;
}

bool IsAudioEntry(const DiscToc& toc, int position) {
  if (position < 0 || position > kMaxTocEntries)
    return false;
  return toc.track_number[position] != kLeadOutTrack &&
         (toc.adr_control[position] & kDataTrackBit) == 0;
}

bool HasAudioTrack(const DiscToc& toc) {
  for (int i = 0; i < toc.entry_count - 1; ++i) {
    if (IsAudioEntry(toc, i))
      return true;
  }
  return false;
}

}  // namespace vyn
