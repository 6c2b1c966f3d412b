// rip.log: the rip's facts for people, in the order a reader checks them:
// how it was read, what the disc is, then each track and a summary.
#include <cstdio>

#include "tools/vynrip/rip_report.h"

namespace vyn::rip {
namespace {

// One "label: value" line; a value from CDDB data cannot break it. A
// label too long for the column is followed by one space.
std::string Line(const char* label, std::string value) {
  // "%-20s " pads the label to 20 columns and adds a space, so values line up at column 21. A
  // longer label such as "  Re-read and recovered:" (24 characters) just gets one space after it.
  char head[64];
  std::snprintf(head, sizeof head, "%-20s ", label);
  // Carriage returns and line feeds in the value become spaces, so each call yields exactly one
  // line.
  for (char& c : value) {
    if (c == '\r' || c == '\n')
      c = ' ';
  }
  return std::string(head) + value + "\n";
}

// "mm:ss.ff" of a number of sectors.
std::string Msf(long sectors) {
  char text[64];
  // At 75 sectors a second and 4500 a minute, 15385 sectors gives "03:25.10". Minutes do not wrap,
  // so 100 minutes or more prints three digits.
  std::snprintf(text, sizeof text, "%02ld:%02ld.%02ld", sectors / 4500, sectors / 75 % 60,
                sectors % 75);
  return text;
}

std::string PeakText(int peak) {
  char text[64];
  // The peak is shown as a share of 32768, so a peak of 16384 prints "50.0 %".
  std::snprintf(text, sizeof text, "%.1f %%", peak * 100.0 / 32768.0);
  return text;
}

std::string OffsetText(int samples) {
  // A positive offset gets an explicit plus sign; std::to_string supplies the minus sign, and zero
  // has no sign.
  return (samples > 0 ? "+" : "") + std::to_string(samples) + " samples";
}

std::string UnreadableText(const std::vector<long>& lbas) {
  if (lbas.empty())
    return "none";
  // Picks "sector:" or "sectors:" by count, then lists every LBA one by one without ranges.
  std::string text = std::to_string(lbas.size()) + (lbas.size() == 1 ? " sector:" : " sectors:");
  for (long lba : lbas)
    text += " " + std::to_string(lba);
  return text;
}

// Ascending LBAs, runs of neighbours as ranges: "1200-1203, 1310".
std::string LbaRanges(const std::vector<long>& lbas) {
  if (lbas.empty())
    return "none";
  std::string text;
  // A run grows while the next LBA is exactly one more. For 1200,1201,1202,1203,1310: the first
  // pass stops at index 3 and writes "1200-1203", then i = 4 writes "1310". A repeated LBA ends a
  // run.
  for (std::size_t i = 0; i < lbas.size();) {
    std::size_t last = i;
    while (last + 1 < lbas.size() && lbas[last + 1] == lbas[last] + 1)
      ++last;
    text += (text.empty() ? "" : ", ") + std::to_string(lbas[i]);
    if (last > i)
      text += "-" + std::to_string(lbas[last]);
    i = last + 1;
  }
  return text;
}

std::string TrackText(const TrackReport& track) {
  std::string text = "Track " + std::to_string(track.number) + "\n";
  text += Line("  File:", track.file);
  if (!track.title.empty())
    text += Line("  Title:", track.title);
  text +=
      Line("  Range:", "LBA " + std::to_string(track.start_lba) + "-" +
                           std::to_string(track.start_lba + track.sectors - 1) + " (" +
                           std::to_string(track.sectors) + " sectors, " + Msf(track.sectors) + ")");
  // An unmeasured track stops here with its blank separator line and no measured lines.
  if (!track.has_result) {
    text += Line("  Result:", "not measured (this control does not report extraction results)");
    return text + "\n";
  }
  // An incomplete track still lists its checksums and verdict after the warning.
  if (!track.complete)
    text += Line("  Result:", "incomplete: the extraction did not finish");
  text += Line("  Peak:", PeakText(track.peak));
  text += Line("  CRC32:", Hex8(track.crc32));
  text += Line("  AccurateRip v1:", Hex8(track.accuraterip_v1));
  text += Line("  AccurateRip v2:", Hex8(track.accuraterip_v2));
  text += Line("  AccurateRip:", AccurateRipVerdictText(track.verdict));
  text += Line("  Re-reads:", std::to_string(track.rereads));
  // Jitter misses are shown only when nonzero; re-reads are always shown.
  if (track.jitter_misses > 0)
    text += Line("  Jitter misses:", std::to_string(track.jitter_misses));
  text += Line("  Unreadable:", UnreadableText(track.unreadable_lbas));
  text += Line("  Re-read and recovered:", LbaRanges(track.recovered_lbas));
  return text + "\n";
}

}  // namespace

std::string RipLogText(const RipReport& report) {
  std::string text = report.program + " rip log, " + report.date + "\n\n";
  text += Line("Drive:", report.drive);
  text += Line("Read offset:", OffsetText(report.read_offset));
  text += Line("Read mode:", report.secure ? "secure (each chunk read until two reads agree)"
                                           : "burst (a failed read is retried sector by sector)");
  text += Line("Format:", report.format);
  // Without an album there is no Album line at all. With one, the performer comes first when
  // known.
  if (!report.album.empty())
    text += Line("Album:", report.album_performer.empty()
                               ? report.album
                               : report.album_performer + " / " + report.album);
  text += "\nTable of contents\n";
  char row[256];
  // Header widths match the data row format below, so the columns line up.
  std::snprintf(row, sizeof row, "  %5s  %-8s  %-8s  %9s  %8s  %s\n", "track", "start", "length",
                "start LBA", "sectors", "audio");
  text += row;
  for (const TocEntry& entry : report.toc) {
    // Start and length are shown both as mm:ss.ff and as raw sector counts.
    std::snprintf(row, sizeof row, "  %5d  %-8s  %-8s  %9ld  %8ld  %s\n", entry.number,
                  Msf(entry.start_lba).c_str(), Msf(entry.sectors).c_str(), entry.start_lba,
                  entry.sectors, entry.audio ? "yes" : "no");
    text += row;
  }
  // The lead-out row fills only the start columns; the length column is blank.
  std::snprintf(row, sizeof row, "  %-5s  %-8s  %-8s  %9ld\n\n", "end",
                Msf(report.lead_out_lba).c_str(), "", report.lead_out_lba);
  text += row;

  text += Line("CDDB disc id:", report.cddb_id.empty() ? "unknown" : report.cddb_id);
  if (report.accuraterip_ids) {
    char count[16];
    // The track count is zero-padded to three digits: 12 becomes "012".
    std::snprintf(count, sizeof count, "%03d", report.accuraterip_ids->track_count);
    text += Line("AccurateRip ids:",
                 AccurateRipIdText(*report.accuraterip_ids) + " (" + count + " tracks)");
    text += Line("AccurateRip entry:", report.accuraterip_url);
  } else {
    text += Line("AccurateRip ids:", "unknown (this control does not report them)");
  }
  // The AccurateRip note is printed whether or not ids are known.
  if (!report.accuraterip_note.empty())
    text += Line("AccurateRip note:", report.accuraterip_note);
  text += Line("MusicBrainz disc id:",
               report.musicbrainz_id.empty() ? "unknown" : report.musicbrainz_id);
  if (!report.musicbrainz_url.empty())
    text += Line("MusicBrainz lookup:", report.musicbrainz_url);
  text += "\n";

  for (const TrackReport& track : report.tracks)
    text += TrackText(track);
  text += "Summary: " + RipSummary(report) + "\n";
  return text;
}

}  // namespace vyn::rip
