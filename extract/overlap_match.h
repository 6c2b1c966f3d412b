// Finding where a new chunk continues the stream: the last sector of the
// previous chunk (the reference) is looked for among the leading bytes of
// the new one. The search starts where a drive that positions exactly
// puts the copy and moves outward one stereo frame at a time, so the
// candidate nearest that place wins, and of two equally near the earlier
// one. Where the reference matches in several places (digital silence, a
// repeating signal) the exact continuation is therefore kept, and nothing
// is lost or repeated. Pure function; thread-safe.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win/types.h"

namespace vyn {

struct OverlapMatch {
  // The first byte of `data` behind the matched copy of the reference,
  // where the stream continues; on a miss, behind the expected place.
  std::uint32_t offset = 0;
  // The reference was not found although the chunk could have held it.
  bool miss = false;
  friend bool operator==(const OverlapMatch&, const OverlapMatch&) = default;
};

// `reference` is one sector (2352 bytes) or empty when there is none.
// `expected` is the byte of `data` at which an exactly positioned drive
// puts the reference's copy, a whole number of stereo frames. Only the
// leading kSearchWindowBytes of `data` are searched; a chunk of one sector
// or less is never searched.
OverlapMatch MatchOverlap(std::span<const BYTE> reference,
                          std::span<const BYTE> data,
                          std::uint32_t expected);

}  // namespace vyn
