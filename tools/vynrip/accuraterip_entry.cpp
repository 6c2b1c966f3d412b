/*
 * Parses an AccurateRip entry file into its responses and judges one ripped track against them.
 * ParseAccurateRipEntry walks the bytes one response at a time, each a fixed head followed by one
 * fixed-size record per track, and rejects any shortfall. JudgeTrack compares a track's two
 * checksums with the record at the same position in every response. The two text functions turn
 * the resulting verdict into the report key and the log sentence.
 */
#include "tools/vynrip/accuraterip_entry.h"

#include <algorithm>

namespace vyn::rip {
namespace {

// A head is 1 count byte plus three 4-byte ids (13); a record is 1 confidence byte plus two 4-byte
// checksums (9).
constexpr std::size_t kHeadBytes = 13;
constexpr std::size_t kRecordBytes = 9;

// Least significant byte first, e.g. 1c f2 00 00 gives 0x0000f21c; callers check that four bytes
// remain before calling.
std::uint32_t LittleEndian32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

Error Malformed(const std::string& why) {
  return Error{E_FAIL, "the AccurateRip entry is malformed: " + why};
}

}  // namespace

Result<std::vector<AccurateRipResponse>> ParseAccurateRipEntry(
    std::span<const std::uint8_t> bytes) {
  std::vector<AccurateRipResponse> responses;
  while (!bytes.empty()) {
    // Each pass consumes one whole response, so trailing bytes shorter than a head fail the whole
    // parse rather than being ignored.
    if (bytes.size() < kHeadBytes)
      return Malformed("a response's head is cut short");
    AccurateRipResponse response;
    response.ids.track_count = bytes[0];
    response.ids.id1 = LittleEndian32(bytes.subspan(1));
    response.ids.id2 = LittleEndian32(bytes.subspan(5));
    response.ids.cddb = LittleEndian32(bytes.subspan(9));
    bytes = bytes.subspan(kHeadBytes);
    const std::size_t count = static_cast<std::size_t>(response.ids.track_count);
    if (count == 0)
      return Malformed("a response has no tracks");
    // The count comes from one byte, so it is at most 255 and the product at most 2295; two tracks
    // need 18 bytes after the head.
    if (bytes.size() < count * kRecordBytes)
      return Malformed("a response's tracks are cut short");
    for (std::size_t i = 0; i < count; ++i) {
      std::span<const std::uint8_t> record = bytes.subspan(i * kRecordBytes, kRecordBytes);
      response.tracks.push_back(
          {record[0], LittleEndian32(record.subspan(1)), LittleEndian32(record.subspan(5))});
    }
    bytes = bytes.subspan(count * kRecordBytes);
    responses.push_back(std::move(response));
  }
  // Reached with no responses only when the input was empty.
  if (responses.empty())
    return Malformed("it is empty");
  return responses;
}

AccurateRipVerdict JudgeTrack(const std::vector<AccurateRipResponse>& responses,
                              int index,
                              std::uint32_t v1,
                              std::uint32_t v2) {
  AccurateRipVerdict verdict;
  verdict.status = AccurateRipStatus::kNotInDatabase;
  // Set once any response holds a record at `index`; it separates a mismatch from an unknown
  // track.
  bool known = false;
  for (const AccurateRipResponse& response : responses) {
    // A negative index, or a response with fewer tracks, is skipped and says nothing of the track.
    if (index < 0 || static_cast<std::size_t>(index) >= response.tracks.size())
      continue;
    const AccurateRipRecord& record = response.tracks[static_cast<std::size_t>(index)];
    known = true;
    // v2 is tested first, so a record equal to both checksums counts as version 2.
    const int version = record.checksum == v2 ? 2 : record.checksum == v1 ? 1 : 0;
    if (version == 0) {
      verdict.best_other = std::max(verdict.best_other, record.confidence);
      continue;
    }
    // The first match is always taken; a later one replaces it only with higher confidence, or the
    // same confidence and a higher version. Matches (v1, 5), then (v2, 5), then (v1, 7) end as v1
    // with confidence 7.
    if (verdict.status != AccurateRipStatus::kAccurate || record.confidence > verdict.confidence ||
        (record.confidence == verdict.confidence && version > verdict.version)) {
      verdict.status = AccurateRipStatus::kAccurate;
      verdict.version = version;
      verdict.confidence = record.confidence;
    }
  }
  // With no response covering the index, the status stays kNotInDatabase.
  if (known && verdict.status != AccurateRipStatus::kAccurate)
    verdict.status = AccurateRipStatus::kMismatch;
  return verdict;
}

const char* AccurateRipStatusKey(AccurateRipStatus status) {
  switch (status) {
    case AccurateRipStatus::kAccurate:
      return "accurate";
    case AccurateRipStatus::kMismatch:
      return "mismatch";
    case AccurateRipStatus::kNotInDatabase:
      return "not-in-database";
    case AccurateRipStatus::kUnavailable:
      // kUnavailable, like any value outside the enum, falls through to the final return.
      break;
  }
  return "unavailable";
}

std::string AccurateRipVerdictText(const AccurateRipVerdict& verdict) {
  switch (verdict.status) {
    case AccurateRipStatus::kAccurate:
      return "accurately ripped (v" + std::to_string(verdict.version) + ", confidence " +
             std::to_string(verdict.confidence) + ", best other " +
             std::to_string(verdict.best_other) + ")";
    case AccurateRipStatus::kMismatch:
      return "mismatch (best confidence " + std::to_string(verdict.best_other) + ")";
    case AccurateRipStatus::kNotInDatabase:
      return "not in the database";
    case AccurateRipStatus::kUnavailable:
      break;
  }
  return "not checked";
}

}  // namespace vyn::rip
