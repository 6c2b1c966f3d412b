/*
 * Keeps up to kSecureMaxReads reads of one chunk side by side in one buffer, each with its byte
 * shift and failed-sector mask. Begin resets the vote for a chunk, and each read is then taken in
 * through NextBuffer and Add. Add compares the new read's needed, unsettled sectors with every
 * earlier read at the same audio position and records the settling read in source_. Assemble
 * copies from those reads, and Add does nothing until Allocate has succeeded.
 */
#include "extract/agreeing_reads.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vyn {

static_assert(kChunkSectors <= 32, "a chunk's failed sectors are a 32-bit mask");

bool AgreeingReads::Allocate() {
  if (!buffer_)
    buffer_.reset(new (std::nothrow) BYTE[std::size_t{kChunkBytes} * kSecureMaxReads]);
  return buffer_ != nullptr;
}

void AgreeingReads::Release() {
  buffer_.reset();
}

void AgreeingReads::Begin(std::int32_t count, std::int32_t first_needed, std::int32_t end_needed) {
  // The clamps keep count_ within the 32-bit masks and source_, and keep first_needed_ <=
  // end_needed_ <= count_.
  count_ = std::clamp(count, 0, kChunkSectors);
  first_needed_ = std::clamp(first_needed, 0, count_);
  end_needed_ = std::clamp(end_needed, first_needed_, count_);
  source_.fill(-1);
  contested_ = 0;
  reads_ = 0;
}

const BYTE* AgreeingReads::SectorOf(int read, std::int32_t sector) const {
  // The shift moves the sector within the read: with a shift of 4, sector 0 is bytes 4 to 2356 and
  // so straddles read sectors 0 and 1.
  const std::int64_t begin = std::int64_t{sector} * kSectorBytes + shift_[read];
  const std::int64_t end = begin + kSectorBytes;
  // Bytes beyond the chunk's count_ sectors mean this read cannot vote on the sector.
  if (begin < 0 || end > std::int64_t{count_} * kSectorBytes)
    return nullptr;
  // The one or two sectors of the read the bytes come from.
  const auto first = static_cast<std::int32_t>(begin / kSectorBytes);
  const auto last = static_cast<std::int32_t>((end - 1) / kSectorBytes);
  for (std::int32_t i = first; i <= last; ++i) {
    if (failed_[read] & (1u << i))
      return nullptr;
  }
  return Read(read) + begin;
}

bool AgreeingReads::FailedAt(int read, std::int32_t sector) const {
  const std::int64_t begin = std::int64_t{sector} * kSectorBytes + shift_[read];
  // A step of kSectorBytes - 1 visits only the first and last byte, which lie in the only two
  // sectors the span can touch.
  for (std::int64_t i = begin; i < begin + kSectorBytes; i += kSectorBytes - 1) {
    // Positions before the chunk start belong to no sector and never count as failed.
    const std::int64_t at = i >= 0 ? i / kSectorBytes : -1;
    if (at >= 0 && at < count_ && (failed_[read] & (1u << at)))
      return true;
  }
  return false;
}

void AgreeingReads::Add(std::int64_t shift, std::uint32_t failed) {
  if (reads_ >= kSecureMaxReads || !buffer_)
    return;
  const int read = reads_++;
  shift_[read] = shift;
  failed_[read] = failed;
  for (std::int32_t sector = first_needed_; sector < end_needed_; ++sector) {
    if (source_[sector] >= 0)
      continue;
    const BYTE* mine = SectorOf(read, sector);
    if (mine == nullptr) {
      // Only a failed delivery marks the sector contested, not bytes that fall outside the chunk.
      if (FailedAt(read, sector))
        contested_ |= 1u << sector;
      continue;
    }
    for (int earlier = 0; earlier < read; ++earlier) {
      const BYTE* theirs = SectorOf(earlier, sector);
      if (theirs == nullptr)
        continue;
      if (std::memcmp(mine, theirs, kSectorBytes) == 0) {
        source_[sector] = read;
        break;
      }
      // Each earlier read that disagrees before a match marks the sector contested, even if it
      // settles in this same call.
      contested_ |= 1u << sector;
    }
  }
}

bool AgreeingReads::AllSettled() const {
  // This is true for an empty needed range.
  return std::all_of(source_.begin() + first_needed_, source_.begin() + end_needed_,
                     [](int source) { return source >= 0; });
}

void AgreeingReads::Assemble(std::uint32_t from, std::uint32_t to, BYTE* out) const {
  std::uint32_t position = from;
  while (position < to) {
    const auto sector = static_cast<std::int32_t>(position / kSectorBytes);
    // The copy stops at the sector end or at `to`: for from 2000 and to 3000, it copies 352 bytes
    // of sector 0 and then 648 bytes of sector 1.
    const std::uint32_t stop = std::min(to, (position / kSectorBytes + 1) * kSectorBytes);
    const BYTE* data =
        sector < count_ && source_[sector] >= 0 ? SectorOf(source_[sector], sector) : nullptr;
    if (data != nullptr) {
      std::memcpy(out, data + position % kSectorBytes, stop - position);
    } else {
      std::memset(out, 0, stop - position);
    }
    out += stop - position;
    position = stop;
  }
}

}  // namespace vyn
