// What a track's delivered audio proves: CRC-32 of the PCM bytes, the two
// AccurateRip checksums and the peak level, computed as the chunks flow
// past, so no second pass over the output is needed.
//
// AccurateRip counts stereo samples from 1 at the track's first delivered
// sample; a sample adds sample_as_uint32 x position (v1: the low 32 bits of
// each product; v2: its low and high halves). The first audio track of the
// disc leaves out its first 5 x 588 - 1 samples and the last its final
// 5 x 588, where drives with different offsets disagree.
//
// Home thread: the one that feeds it (the extraction worker). Value type.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win/types.h"

namespace vyn {

// Where a track lies among the disc's audio tracks, as AccurateRip counts.
enum class EdgeTrack : std::uint8_t {
  kNone = 0,
  kFirst = 1,
  kLast = 2,
  kOnly = kFirst | kLast,
};

struct ChecksumValues {
  std::uint32_t crc32 = 0;
  std::uint32_t accuraterip_v1 = 0;
  std::uint32_t accuraterip_v2 = 0;
  std::int32_t peak = 0;  // largest |sample|, 0..32768
  friend bool operator==(const ChecksumValues&, const ChecksumValues&) = default;
};

// Samples left out at the start of the first track (5 sectors less one)
// and at the end of the last (5 sectors).
inline constexpr std::uint32_t kAccurateRipLeadSkip = 5 * 588 - 1;
inline constexpr std::uint32_t kAccurateRipTailSkip = 5 * 588;

class TrackChecksums {
 public:
  // `track_samples`: the stereo samples the whole track delivers.
  TrackChecksums(std::uint32_t track_samples, EdgeTrack edge);

  // The next bytes of the track, split anywhere (even inside a sample).
  void Add(std::span<const BYTE> pcm);
  ChecksumValues values() const;

 private:
  void AddSamples(const BYTE* data, std::uint32_t count);

  std::uint32_t crc_ = 0xFFFFFFFFu;
  std::uint32_t sum_low_ = 0;
  std::uint32_t sum_high_ = 0;
  std::int32_t peak_ = 0;
  std::uint32_t position_ = 0;  // samples seen so far
  std::uint32_t first_counted_ = 1;
  std::uint32_t last_counted_ = 0;
  BYTE partial_[4] = {};  // bytes of a sample split between chunks
  std::uint32_t partial_bytes_ = 0;
};

// CRC-32 (reflected polynomial 0xEDB88320, initial and final XOR all ones)
// continued over `bytes`: pass the previous value (0 to start).
std::uint32_t Crc32(std::uint32_t crc, std::span<const BYTE> bytes);

}  // namespace vyn
