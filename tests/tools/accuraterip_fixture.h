// For the tests of vynrip's proof of a rip: an AccurateRip entry file
// built byte by byte as the database serves it, and the AccurateRip
// checksums of a track computed here, straight from their definition,
// independently of the control's streaming computation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vyn::testing {

struct DbarTrack {
  int confidence = 0;
  std::uint32_t checksum = 0;
};

struct DbarResponse {
  std::uint32_t id1 = 0;
  std::uint32_t id2 = 0;
  std::uint32_t cddb = 0;
  std::vector<DbarTrack> tracks;
};

inline void PutLittleEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

// Each response: track count, the three ids, then per track its
// confidence, its checksum and a frame-450 checksum (unused here, zero).
inline std::string DbarFile(const std::vector<DbarResponse>& responses) {
  std::string out;
  for (const DbarResponse& response : responses) {
    out += static_cast<char>(response.tracks.size());
    PutLittleEndian32(out, response.id1);
    PutLittleEndian32(out, response.id2);
    PutLittleEndian32(out, response.cddb);
    for (const DbarTrack& track : response.tracks) {
      out += static_cast<char>(track.confidence);
      PutLittleEndian32(out, track.checksum);
      PutLittleEndian32(out, 0);
    }
  }
  return out;
}

struct AccurateRipSums {
  std::uint32_t v1 = 0;
  std::uint32_t v2 = 0;
};

// The checksums of one track's PCM (16-bit stereo, little-endian): each
// stereo sample read as one 32-bit word and weighted by its position from
// 1; v1 sums the products' low 32 bits, v2 their low and high halves. The
// disc's first track leaves out its first 5 sectors but one sample, the
// last track its last 5 sectors.
inline AccurateRipSums ReferenceAccurateRip(const std::vector<std::uint8_t>& pcm,
                                            bool first_track,
                                            bool last_track) {
  constexpr std::uint64_t kFiveSectors = 5 * 588;
  const std::uint64_t samples = pcm.size() / 4;
  const std::uint64_t from = first_track ? kFiveSectors : 1;
  const std::uint64_t to = last_track ? samples - kFiveSectors : samples;
  AccurateRipSums sums;
  for (std::uint64_t position = from; position <= to; ++position) {
    const std::size_t at = static_cast<std::size_t>((position - 1) * 4);
    const std::uint64_t word = static_cast<std::uint64_t>(pcm[at]) |
                               static_cast<std::uint64_t>(pcm[at + 1]) << 8 |
                               static_cast<std::uint64_t>(pcm[at + 2]) << 16 |
                               static_cast<std::uint64_t>(pcm[at + 3]) << 24;
    const std::uint64_t product = word * position;
    sums.v1 += static_cast<std::uint32_t>(product);
    sums.v2 += static_cast<std::uint32_t>(product) + static_cast<std::uint32_t>(product >> 32);
  }
  return sums;
}

}  // namespace vyn::testing
