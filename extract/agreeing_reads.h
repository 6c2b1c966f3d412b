// The reads of one chunk in secure mode: each of the chunk's sectors is
// settled once two reads agree on all its bytes. Reads are compared where
// they were placed in the stream (a drive that starts early or late gives
// each read its own shift), so two reads agree on a sector when they hold
// the same audio for it, wherever the drive landed. A sector that a read
// did not deliver (its READ CD failed) takes no part in that read's vote.
//
// Home thread: the extraction worker, through the sector reader.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "extract/audio_units.h"
#include "platform/win/types.h"

namespace vyn {

// The most reads of one chunk; sectors still without two agreeing reads
// after them are unreadable.
inline constexpr int kSecureMaxReads = 16;

class AgreeingReads {
 public:
  // Room for kSecureMaxReads chunks; false when memory is short.
  bool Allocate();
  void Release();
  bool allocated() const { return buffer_ != nullptr; }

  // Starts a chunk of `count` sectors of which [first_needed, end_needed)
  // must be settled.
  void Begin(std::int32_t count, std::int32_t first_needed, std::int32_t end_needed);
  // Where the next read goes: `count` sectors.
  BYTE* NextBuffer() { return Read(reads_); }
  int reads() const { return reads_; }
  // The chunk's first read, once added.
  const BYTE* FirstRead() const { return Read(0); }
  // Takes the read just made into NextBuffer(): its data lies `shift`
  // bytes behind where an exact drive puts it; sector i of the read was
  // not delivered when bit i of `failed` is set. Settles every needed
  // sector on which it agrees with an earlier read.
  void Add(std::int64_t shift, std::uint32_t failed);
  bool AllSettled() const;
  bool Settled(std::int32_t sector) const { return source_[sector] >= 0; }
  // Before it settled, a read of `sector` disagreed with an earlier one or
  // failed.
  bool Contested(std::int32_t sector) const { return (contested_ & (1u << sector)) != 0; }
  // Copies the chunk's bytes [from, to), counted where an exact drive puts
  // them, into `out`: settled sectors from their agreeing reads, the
  // others as zeros.
  void Assemble(std::uint32_t from, std::uint32_t to, BYTE* out) const;

 private:
  BYTE* Read(int index) const { return buffer_.get() + std::size_t{kChunkBytes} * index; }
  // The read's bytes for `sector`, or null when they do not all lie in
  // what it delivered.
  const BYTE* SectorOf(int read, std::int32_t sector) const;
  // The read did not deliver some of the bytes it holds for `sector`.
  bool FailedAt(int read, std::int32_t sector) const;

  std::unique_ptr<BYTE[]> buffer_;  // kSecureMaxReads chunks
  std::array<std::int64_t, kSecureMaxReads> shift_{};
  std::array<std::uint32_t, kSecureMaxReads> failed_{};
  std::array<int, kChunkSectors> source_{};  // the settling read, or -1
  std::uint32_t contested_ = 0;              // bit i: see Contested
  std::int32_t count_ = 0;
  std::int32_t first_needed_ = 0;
  std::int32_t end_needed_ = 0;
  int reads_ = 0;
};

}  // namespace vyn
