/*
 * Turns a RipReport into its summary line and writes its three files: RipSummary sorts tracks into
 * groups and joins the non-empty ones, and WriteRipReport writes rip.log, rip.json and the cue
 * sheet in that order, stopping at the first failure.
 */
#include "tools/vynrip/rip_report.h"

#include <fstream>

namespace vyn::rip {
namespace {

std::string TrackList(const std::vector<int>& numbers) {
  // Gives "track 3" for one number and "tracks 1, 4, 7" for several.
  std::string text = numbers.size() == 1 ? "track " : "tracks ";
  for (std::size_t i = 0; i < numbers.size(); ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
  return text;
}

Result<void> WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // Checked after close, so a failed open, write or final flush all report the path.
  if (!file)
    return Error{E_FAIL, "cannot write " + path};
  return Ok();
}

}  // namespace

bool HasUnreadable(const RipReport& report) {
  for (const TrackReport& track : report.tracks) {
    if (!track.unreadable_lbas.empty())
      return true;
  }
  return false;
}

std::string RipSummary(const RipReport& report) {
  std::vector<int> unreadable, incomplete, unmeasured, mismatched, unknown, accurate;
  std::size_t unreadable_sectors = 0;
  for (const TrackReport& track : report.tracks) {
    // Unreadable sectors count even for an unmeasured track, which then skips the verdict groups.
    if (!track.unreadable_lbas.empty()) {
      unreadable.push_back(track.number);
      unreadable_sectors += track.unreadable_lbas.size();
    }
    if (!track.has_result) {
      unmeasured.push_back(track.number);
      continue;
    }
    if (!track.complete)
      incomplete.push_back(track.number);
    switch (track.verdict.status) {
      case AccurateRipStatus::kAccurate:
        accurate.push_back(track.number);
        break;
      case AccurateRipStatus::kMismatch:
        mismatched.push_back(track.number);
        break;
      // Any status other than accurate or mismatch counts as not verified.
      default:
        unknown.push_back(track.number);
        break;
    }
  }
  // Needs every track accurate and none unreadable or incomplete; an empty list never qualifies.
  if (!report.tracks.empty() && accurate.size() == report.tracks.size() && unreadable.empty() &&
      incomplete.empty())
    return "All tracks accurately ripped";
  std::vector<std::string> problems;
  if (!unreadable.empty())
    problems.push_back(std::to_string(unreadable_sectors) + " unreadable sector" +
                       (unreadable_sectors == 1 ? "" : "s") + " in " + TrackList(unreadable));
  if (!incomplete.empty())
    problems.push_back(TrackList(incomplete) + " incomplete");
  if (!mismatched.empty())
    problems.push_back(TrackList(mismatched) + (mismatched.size() == 1 ? " does" : " do") +
                       " not match AccurateRip");
  if (!unknown.empty())
    problems.push_back(TrackList(unknown) + " not verified (" +
                       (report.accuraterip_note.empty() ? "not in the AccurateRip database"
                                                        : report.accuraterip_note) +
                       ")");
  if (!unmeasured.empty())
    problems.push_back(TrackList(unmeasured) + " not measured");
  if (!accurate.empty())
    problems.push_back(TrackList(accurate) + " accurately ripped");
  // Every listed track lands in the unmeasured group or one verdict group, so this is reached only
  // with no tracks.
  if (problems.empty())
    return "nothing was ripped";
  // Groups join with "; ", e.g. "2 unreadable sectors in track 5; tracks 5, 6 do not match
  // AccurateRip".
  std::string text;
  for (std::size_t i = 0; i < problems.size(); ++i)
    text += (i == 0 ? "" : "; ") + problems[i];
  return text;
}

Result<void> WriteRipReport(const RipReport& report, const std::string& folder) {
  // An empty folder leaves bare names; a slash is added only when missing.
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  Result<void> written = WriteFile(base + "rip.log", RipLogText(report));
  if (written)
    written = WriteFile(base + "rip.json", RipJsonText(report));
  if (written)
    written = WriteFile(base + CueSheetName(report), CueSheetText(report, folder));
  return written;
}

}  // namespace vyn::rip
