// A disc's AccurateRip identity (its track count and the two offset sums
// the control computes, with the CDDB disc id), as vynrip shows it and as
// the database names the disc's entry.
//
// Immutable values; thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace vyn::rip {

struct AccurateRipIds {
  int track_count = 0;
  std::uint32_t id1 = 0;
  std::uint32_t id2 = 0;
  std::uint32_t cddb = 0;
  friend bool operator==(const AccurateRipIds&, const AccurateRipIds&) = default;
};

// "0000f21c-00027ef8-05021002": each part 8 lower-case hex digits.
std::string AccurateRipIdText(const AccurateRipIds& ids);

// The entry's path on the database server:
// "/accuraterip/c/1/2/dBAR-002-0000f21c-00027ef8-05021002.bin", where the
// three folders are the last, second-last and third-last hex digits of id1.
std::string AccurateRipEntryPath(const AccurateRipIds& ids);

// A 32-bit value as 8 lower-case hex digits.
std::string Hex8(std::uint32_t value);

}  // namespace vyn::rip
