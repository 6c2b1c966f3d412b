// A disc's entry in the AccurateRip database and what it says of one
// ripped track.
//
// The entry file is a sequence of responses, each submitted by a group of
// rippers. A response is a 13-byte head (1 byte: its track count; then
// id1, id2 and the CDDB disc id, 4 bytes each, little-endian) followed by
// one 9-byte record per track (1 byte: confidence, how many rips agreed;
// 4 bytes: the track's checksum; 4 bytes: the checksum of its frame 450,
// used to find a drive's offset, not read here), all little-endian. v1 and
// v2 checksums are not told apart: a v2 submission is a response of its
// own, so a track's checksum is matched against every response's record.
//
// Immutable values; thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/com/result.h"
#include "tools/vynrip/accuraterip_ids.h"

namespace vyn::rip {

struct AccurateRipRecord {
  int confidence = 0;
  std::uint32_t checksum = 0;
  std::uint32_t frame450_checksum = 0;
};

struct AccurateRipResponse {
  AccurateRipIds ids;
  std::vector<AccurateRipRecord> tracks;
};

// Every response in `bytes`. Fails when a response is cut short or the
// file holds none; bytes after the last whole response fail it too.
Result<std::vector<AccurateRipResponse>> ParseAccurateRipEntry(std::span<const std::uint8_t> bytes);

enum class AccurateRipStatus {
  kAccurate,       // a response holds the track's v1 or v2 checksum
  kMismatch,       // the database knows the track, with other checksums
  kNotInDatabase,  // no entry for the disc, or none for this track
  kUnavailable,    // the database could not be asked, or the track has no checksums
};

struct AccurateRipVerdict {
  AccurateRipStatus status = AccurateRipStatus::kUnavailable;
  int version = 0;     // kAccurate: 1 or 2 (2 when both match)
  int confidence = 0;  // kAccurate: the highest confidence of a matching response
  int best_other = 0;  // the highest confidence of a response that does not match
};

// What `responses` say of the track at `index` (from 0, disc order) whose
// checksums are `v1` and `v2`. A response with fewer tracks says nothing
// of it.
AccurateRipVerdict JudgeTrack(const std::vector<AccurateRipResponse>& responses,
                              int index,
                              std::uint32_t v1,
                              std::uint32_t v2);

// The status as the JSON report names it: "accurate", "mismatch",
// "not-in-database", "unavailable".
const char* AccurateRipStatusKey(AccurateRipStatus status);

// The verdict as the log and the terminal say it: "accurately ripped (v2,
// confidence 12, best other 3)", "mismatch (best confidence 5)", "not in
// the database", "not checked".
std::string AccurateRipVerdictText(const AccurateRipVerdict& verdict);

}  // namespace vyn::rip
