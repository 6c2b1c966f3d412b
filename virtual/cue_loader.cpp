/*
 * Turns a CUE sheet into a Disc. LoadCueDisc reads the sheet text under a size cap, parses it, and
 * passes the parsed sheet and the sheet's folder to BuildCueDisc, prefixing any error with the
 * sheet's path. BuildCueDisc opens each BIN file that a track uses, once, and measures it in whole
 * sectors. It then walks the tracks in order with a running disc address, mapping each track's
 * span of its file onto the disc as a region and inserting silence for pregaps and a gap between
 * sessions. A final pass derives each track's length from the next track's start or from its
 * session's end.
 */
#include "virtual/cue_loader.h"

#include <cstdio>

#include "virtual/bin_file.h"
#include "virtual/image_file.h"

namespace vyn::virtual_drive {
namespace {

// The sheet is read whole into memory; a larger file is refused before any parsing.
constexpr std::size_t kMaxCueBytes = 1 << 20;
// Far beyond any CD; keeps every address well inside 32 bits.
constexpr std::int64_t kMaxDiscFrames = 4'500'000;

Error Fail(std::string message) {
  return Error{E_INVALIDARG, std::move(message)};
}

// Minutes, seconds and frames at 75 frames per second and 4500 per minute; 4576 frames gives
// "01:01:01".
std::string TimeText(std::int64_t frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(frames / 4500),
                static_cast<long long>(frames / 75 % 60), static_cast<long long>(frames % 75));
  return text;
}

// "a/b.cue" gives "a", "/b.cue" gives "/" (a slash at position 0 keeps the root), and "b.cue"
// gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// The track's earliest frame in its file: INDEX 00 when the sheet gives one, INDEX 01 otherwise.
std::int32_t FirstIndex(const CueTrack& track) {
  return track.index00.value_or(track.index01);
}

// Audio tracks keep all their flags; data tracks keep only the copy-permitted bit.
BYTE AdrControl(const CueTrack& track) {
  if (track.mode == CueTrackMode::kAudio)
    return kAdrControlAudio | track.flags;
  return kAdrControlData | (track.flags & kControlCopyPermitted);
}

}  // namespace

Result<Disc> LoadCueDisc(const std::string& cue_path) {
  auto text = ReadImageText(cue_path, "the CUE sheet", kMaxCueBytes);
  if (!text)
    return text.error();
  auto sheet = ParseCueSheet(*text);
  if (!sheet)
    return Fail("'" + cue_path + "': " + sheet.error().message);
  auto disc = BuildCueDisc(*sheet, FolderOf(cue_path));
  if (!disc)
    return Error{disc.error().code, "'" + cue_path + "': " + disc.error().message};
  return disc;
}

Result<Disc> BuildCueDisc(const CueSheet& sheet, const std::string& folder) {
  // Open the files the tracks use.
  std::vector<std::shared_ptr<const BinFile>> files(sheet.files.size());
  // files[f] stays null until a track uses file f, and file_frames[f] holds its length in sectors;
  // a file that no track names is never opened.
  std::vector<std::int64_t> file_frames(sheet.files.size(), 0);
  for (const CueTrack& track : sheet.tracks) {
    const int f = track.file_index;
    // A file shared by several tracks is opened and checked only once.
    if (files[f])
      continue;
    const std::string& name = sheet.files[f].name;
    // An absolute name is used as it stands; any other name resolves against the sheet's folder.
    const std::string path = !name.empty() && name[0] == '/' ? name : folder + "/" + name;
    auto file = BinFile::Open(path);
    if (!file)
      return file.error();
    if ((*file)->size() == 0)
      return Fail("'" + name + "' is empty");
    // A partial last sector is refused, so every frame the tracks map is a whole sector of the
    // file.
    if ((*file)->size() % kSectorBytes != 0) {
      return Fail("'" + name + "' is truncated: " + std::to_string((*file)->size()) +
                  " bytes is not a whole number of 2352-byte sectors");
    }
    files[f] = *file;
    file_frames[f] = static_cast<std::int64_t>((*file)->size() / kSectorBytes);
  }

  const auto silence = std::make_shared<const SilenceSource>();
  std::vector<DiscTrack> tracks;
  std::vector<DiscRegion> regions;
  std::vector<std::int64_t> session_ends;  // end of each finished session
  std::int64_t cursor = 0;                 // the next address to map
  int session = 1;
  const std::size_t count = sheet.tracks.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CueTrack& track = sheet.tracks[i];
    const int f = track.file_index;
    const std::string number = "track " + std::to_string(track.number);
    // A track's region runs from its first index up to the next track's first index in the same
    // file, or to the file's end. The first track of a file starts at frame 0, so frames before
    // its index are mapped too. Example: a 1000-frame file with INDEX 01 at 0 and a second track
    // with INDEX 00 at 380 gives regions 0–380 and 380–1000.
    const bool first_in_file = i == 0 || sheet.tracks[i - 1].file_index != f;
    const bool next_in_file = i + 1 < count && sheet.tracks[i + 1].file_index == f;
    const std::int64_t region_start = first_in_file ? 0 : FirstIndex(track);
    const std::int64_t region_end = next_in_file ? FirstIndex(sheet.tracks[i + 1]) : file_frames[f];
    if (track.index01 >= file_frames[f]) {
      return Fail(number + " starts at " + TimeText(track.index01) + " but '" +
                  sheet.files[f].name + "' holds only " + TimeText(file_frames[f]) +
                  " (truncated?)");
    }
    // Happens, for example, when the next track's first index is at or before this track's INDEX
    // 01.
    if (region_end <= track.index01)
      return Fail(number + " has no frames");

    std::int64_t map_from = region_start;
    // At a session change, cursor holds the previous session's end. It is recorded, the gap is
    // skipped, and this track's PREGAP is not inserted.
    if (i > 0 && track.session != sheet.tracks[i - 1].session) {
      session_ends.push_back(cursor);
      ++session;
      cursor += kSessionGapFrames;
      map_from = track.index01;  // earlier frames of the file would fall into the gap
    } else if (i > 0 && track.pregap_frames > 0) {
      regions.push_back(
          DiscRegion{static_cast<std::int32_t>(cursor), track.pregap_frames, silence, 0});
      cursor += track.pregap_frames;
    }
    // Example: with cursor 1000 and map_from 380, shift is 620, so file frame 400 lands at LBA
    // 1020.
    const std::int64_t shift = cursor - map_from;  // address = file frame + shift
    // Bounding the end here keeps every int32 cast below in range.
    if (region_end + shift > kMaxDiscFrames)
      return Fail("the image is far larger than a CD");
    regions.push_back(DiscRegion{static_cast<std::int32_t>(cursor),
                                 static_cast<std::int32_t>(region_end - map_from), files[f],
                                 static_cast<std::uint64_t>(map_from) * kSectorBytes});
    DiscTrack disc_track;
    disc_track.number = track.number;
    disc_track.adr_control = AdrControl(track);
    disc_track.session = session;
    disc_track.start_lba = static_cast<std::int32_t>(track.index01 + shift);
    tracks.push_back(disc_track);
    // The next track, or the session gap, continues right after this region.
    cursor = region_end + shift;
  }
  // Each session appends its end exactly once, so session_ends[s - 1] is the end of session s.
  session_ends.push_back(cursor);

  // A track ends where the next track of its session starts, which includes that track's pregap
  // and INDEX 00 frames. The last track of a session ends at the session's end, which excludes the
  // gap.
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const bool last_of_session =
        i + 1 == tracks.size() || tracks[i + 1].session != tracks[i].session;
    const std::int64_t end =
        last_of_session ? session_ends[tracks[i].session - 1] : tracks[i + 1].start_lba;
    tracks[i].length_frames = static_cast<std::int32_t>(end - tracks[i].start_lba);
  }
  // The lead-out follows the last mapped address.
  auto disc =
      Disc::Create(std::move(tracks), std::move(regions), static_cast<std::int32_t>(cursor));
  if (!disc)
    return disc.error();
  return disc;
}

}  // namespace vyn::virtual_drive
