// What a finished rip proves, as plain data, and the three files that say
// it in the output folder: the log for people (rip.log), the same facts for
// programs (rip.json, schema in tools/README.md) and a cue sheet that plays
// the ripped files back as the disc. Gathered from the control by
// rip_report_gather; written here without touching the control, so the
// texts can be checked from plain values.
//
// Immutable values; the functions keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/result.h"
#include "tools/vynrip/accuraterip_entry.h"
#include "tools/vynrip/accuraterip_ids.h"

namespace vyn::rip {

struct TocEntry {
  int number = 0;
  long start_lba = 0;
  long sectors = 0;
  bool audio = true;
};

struct TrackReport {
  int number = 0;
  std::string file;  // as written, absolute
  long start_lba = 0;
  long sectors = 0;
  std::string title;  // from the CDDB record; empty when unknown
  std::string performer;
  bool has_result = false;  // the control measured the extraction
  bool complete = false;
  std::uint32_t crc32 = 0;
  std::uint32_t accuraterip_v1 = 0;
  std::uint32_t accuraterip_v2 = 0;
  int peak = 0;  // largest |sample|, 0..32768
  std::vector<long> unreadable_lbas;
  std::vector<long> recovered_lbas;  // read again, then delivered right
  long rereads = 0;
  long jitter_misses = 0;
  AccurateRipVerdict verdict;
};

struct RipReport {
  std::string program;  // "vynrip 0.1.0"
  std::string date;     // ISO 8601, UTC
  std::string drive;
  int read_offset = 0;
  bool secure = false;
  std::string format;  // "FLAC", "WAV", ...
  std::vector<TocEntry> toc;
  long lead_out_lba = 0;
  std::string cddb_id;  // 8 hex digits; empty when unknown
  std::optional<AccurateRipIds> accuraterip_ids;
  std::string accuraterip_url;
  std::string accuraterip_note;  // why the database said nothing, when it did not
  std::string musicbrainz_id;
  std::string musicbrainz_url;
  std::string album;  // from the CDDB record; empty when unknown
  std::string album_performer;
  std::vector<TrackReport> tracks;
};

std::string RipLogText(const RipReport& report);
std::string RipJsonText(const RipReport& report);
// The files are named relative to `folder`, where the sheet is written
// (empty: by their own names).
std::string CueSheetText(const RipReport& report, const std::string& folder = {});

// The summary line: "All tracks accurately ripped", or what is wrong.
std::string RipSummary(const RipReport& report);
// "Artist - Album.cue" when the album is known, else "<cddb id>.cue", else "disc.cue";
// characters unsafe in a file name become "_".
std::string CueSheetName(const RipReport& report);
// Whether a sector of a ripped track stayed unreadable.
bool HasUnreadable(const RipReport& report);

// Writes the three files into `folder`; the error names the file.
Result<void> WriteRipReport(const RipReport& report, const std::string& folder);

}  // namespace vyn::rip
