/*
 * Builds the proof of a finished rip: ProveRip gathers the disc's facts and CDDB titles from the
 * drive, fills one TrackReport per ripped track through ReadTrackResult, and consults AccurateRip
 * only when the ids are known, the lookup is allowed and some track was measured. It then prints
 * each verdict and the summary and writes the report files; ResultStored asks the same results
 * interface only whether a result is kept.
 */
#include "tools/vynrip/rip_proof.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/com/bstr.h"
#include "platform/text/code_page.h"
#include "tools/vynrip/accuraterip_lookup.h"
#include "tools/vynrip/cddb_titles.h"
#include "tools/vynrip/disc_facts.h"
#include "tools/vynrip/drive_text.h"
#include "tools/vynrip/program_version.h"

namespace vyn::rip {
namespace {

// The stamp is 20 characters, ending in Z for UTC, so the 32-byte buffer holds it.
std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  return text;
}

// The titles of the active CDDB record: the first, after a lookup.
CddbTitles ActiveRecordTitles(IDrive* drive) {
  // Any failure gives empty titles, so the album, performer and track titles stay empty.
  ComPtr<ICDDBRecord> record;
  Bstr text;
  if (FAILED(drive->GetCDDBRecord(1, record.Receive())) ||
      FAILED(record->get_RawData(text.Receive())))
    return {};
  return ParseCddbTitles(WideToUtf8(text.View()));
}

}  // namespace

// A track without a results interface, or whose HasResult call fails, counts as stored, so only a
// track that reports no kept result gives false.
bool ResultStored(ITrack* track) {
  ComPtr<ITrack> holder(track);
  ComPtr<ITrackResult> result = holder.As<ITrackResult>();
  VARIANT_BOOL has = VARIANT_FALSE;
  return !result || FAILED(result->get_HasResult(&has)) || has != VARIANT_FALSE;
}

void ReadTrackResult(ITrack* track, TrackReport& report) {
  ComPtr<ITrack> holder(track);
  ComPtr<ITrackResult> result = holder.As<ITrackResult>();
  VARIANT_BOOL has = VARIANT_FALSE;
  if (!result || FAILED(result->get_HasResult(&has)) || !has)
    return;
  VARIANT_BOOL complete = VARIANT_FALSE;
  LONG crc = 0, v1 = 0, v2 = 0, peak = 0, unreadable = 0, misses = 0, rereads = 0;
  // These six figures are required: if any getter fails, the function returns before touching the
  // report, so the track stays unmeasured.
  if (FAILED(result->get_ResultComplete(&complete)) || FAILED(result->get_Crc32(&crc)) ||
      FAILED(result->get_AccurateRipV1(&v1)) || FAILED(result->get_AccurateRipV2(&v2)) ||
      FAILED(result->get_Peak(&peak)) || FAILED(result->get_UnreadableCount(&unreadable)))
    return;
  (void)result->get_JitterMisses(&misses);
  (void)result->get_ReReads(&rereads);
  // Jitter misses and rereads are optional; a failing getter leaves them at 0.
  report.has_result = true;
  report.complete = complete != VARIANT_FALSE;
  report.crc32 = static_cast<std::uint32_t>(crc);
  report.accuraterip_v1 = static_cast<std::uint32_t>(v1);
  report.accuraterip_v2 = static_cast<std::uint32_t>(v2);
  report.peak = peak;
  report.jitter_misses = misses;
  report.rereads = rereads;
  // Sectors whose lookup fails are skipped, so the list can be shorter than the count; a count of
  // zero or less adds nothing.
  for (LONG i = 0; i < unreadable; ++i) {
    LONG lba = 0;
    if (SUCCEEDED(result->UnreadableSector(i, &lba)))
      report.unreadable_lbas.push_back(lba);
  }
  LONG recovered = 0;
  (void)result->get_RecoveredCount(&recovered);
  for (LONG i = 0; i < recovered; ++i) {
    LONG lba = 0;
    if (SUCCEEDED(result->RecoveredSector(i, &lba)))
      report.recovered_lbas.push_back(lba);
  }
}

Result<RipReport> ProveRip(IDrive* drive,
                           long track_count,
                           const Options& options,
                           const std::vector<RippedTrack>& ripped,
                           bool have_record,
                           const std::string& folder) {
  const DiscFacts disc = ReadDiscFacts(drive, track_count);
  RipReport report;
  report.program = kProgramVersion;
  report.date = UtcNow();
  report.drive = DriveName(drive);
  // Trims trailing spaces: for "ABC  " the erase starts at index 3; an all-space or empty name
  // gives npos, which wraps to 0 and leaves an empty string.
  report.drive.erase(report.drive.find_last_not_of(' ') + 1);
  report.read_offset = options.read_offset;
  report.secure = options.secure;
  report.format = FormatTitle(options.format);
  report.toc = disc.toc;
  report.lead_out_lba = disc.lead_out_lba;
  report.cddb_id = disc.cddb_id;
  report.accuraterip_ids = disc.accuraterip_ids;
  report.musicbrainz_id = disc.musicbrainz_id;
  report.musicbrainz_url = disc.musicbrainz_url;
  const CddbTitles titles = have_record ? ActiveRecordTitles(drive) : CddbTitles{};
  report.album = titles.album;
  report.album_performer = titles.artist;

  bool measured = false;
  for (const RippedTrack& one : ripped) {
    TrackReport track;
    track.number = one.number;
    track.file = one.file;
    // A track missing from the TOC keeps 0 for its start and length.
    auto entry = std::find_if(disc.toc.begin(), disc.toc.end(),
                              [&](const TocEntry& e) { return e.number == one.number; });
    if (entry != disc.toc.end()) {
      track.start_lba = entry->start_lba;
      track.sectors = entry->sectors;
    }
    // CDDB titles are positional: TTITLE0 is the disc's first track.
    const auto position = static_cast<std::size_t>(entry - disc.toc.begin());
    // A ripped track at TOC index 2 takes titles.tracks[2], whatever its number.
    if (position < titles.tracks.size())
      track.title = titles.tracks[position];
    ReadTrackResult(one.track.Get(), track);
    measured = measured || track.has_result;
    report.tracks.push_back(std::move(track));
  }

  // When the ids are known but no lookup is made, the URL is still set so the disc can be checked
  // by hand.
  if (!report.accuraterip_ids) {
    report.accuraterip_note = "the disc's AccurateRip ids are not known";
  } else if (!options.accuraterip) {
    report.accuraterip_note = "not looked up: --no-accuraterip";
    report.accuraterip_url = AccurateRipUrl(AccurateRipServerName(), *report.accuraterip_ids);
  } else if (!measured) {
    report.accuraterip_note = "no checksums were measured";
    report.accuraterip_url = AccurateRipUrl(AccurateRipServerName(), *report.accuraterip_ids);
  } else {
    std::fprintf(stderr, "Checking the rip against the AccurateRip database...\n");
    AccurateRipLookup lookup = LookUpAccurateRip(*report.accuraterip_ids);
    report.accuraterip_url = lookup.url;
    report.accuraterip_note = lookup.note;
    for (TrackReport& track : report.tracks) {
      if (!track.has_result)
        continue;
      // The database lists the disc's tracks in order, from its first.
      const int index = static_cast<int>(
          std::find_if(disc.toc.begin(), disc.toc.end(),
                       [&](const TocEntry& e) { return e.number == track.number; }) -
          disc.toc.begin());
      // Judged by zero-based TOC place, not number: a track listed third is index 2.
      track.verdict = JudgeTrack(lookup, index, track.accuraterip_v1, track.accuraterip_v2);
    }
  }
  if (!report.accuraterip_note.empty())
    std::printf("AccurateRip: %s\n", report.accuraterip_note.c_str());
  for (const TrackReport& track : report.tracks) {
    if (!track.has_result)
      continue;
    // Only measured tracks print; the sector word takes a plural, as in "3 unreadable sectors".
    std::printf("track %d: CRC32 %s, %s", track.number, Hex8(track.crc32).c_str(),
                AccurateRipVerdictText(track.verdict).c_str());
    if (!track.unreadable_lbas.empty())
      std::printf(", %zu unreadable sector%s", track.unreadable_lbas.size(),
                  track.unreadable_lbas.size() == 1 ? "" : "s");
    std::printf("\n");
  }
  std::printf("%s\n", RipSummary(report).c_str());
  // Everything is printed before the files are written; a failed write returns its error and drops
  // the report.
  if (Result<void> written = WriteRipReport(report, folder); !written)
    return written.error();
  return report;
}

}  // namespace vyn::rip
