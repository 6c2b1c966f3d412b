// The cue sheet: one FILE per ripped track, so a player plays the files
// back as the disc. Paths are relative to the sheet, which lies in the
// output folder. FLAC and Opus files are given the WAVE type, as players
// expect for any lossless or decoded audio file; MP3 files the MP3 type.
#include <filesystem>

#include "tools/vynrip/rip_report.h"

namespace vyn::rip {
namespace {

// Cue sheets have no escape for '"'.
std::string CueText(std::string text) {
  for (char& c : text) {
    if (c == '"')
      c = '\'';
    else if (c == '\r' || c == '\n')
      c = ' ';
  }
  return "\"" + text + "\"";
}

std::string FileType(const std::string& file) {
  const std::string extension = std::filesystem::path(file).extension().string();
  return extension == ".mp3" ? "MP3" : "WAVE";
}

// The file's path from the sheet's folder: its name, or a relative path
// when a name template put it in a sub-folder.
std::string FileFromSheet(const std::string& file, const std::string& folder) {
  const std::filesystem::path path(file);
  if (folder.empty())
    return path.filename().string();
  const std::filesystem::path relative = path.lexically_relative(folder);
  return relative.empty() ? path.string() : relative.generic_string();
}

std::string TwoDigits(int number) {
  return (number < 10 ? "0" : "") + std::to_string(number);
}

}  // namespace

std::string CueSheetText(const RipReport& report, const std::string& folder) {
  std::string text;
  if (!report.cddb_id.empty())
    text += "REM DISCID " + report.cddb_id + "\n";
  if (!report.musicbrainz_id.empty())
    text += "REM MUSICBRAINZ_DISCID " + report.musicbrainz_id + "\n";
  text += "REM COMMENT " + CueText(report.program) + "\n";
  if (!report.album_performer.empty())
    text += "PERFORMER " + CueText(report.album_performer) + "\n";
  if (!report.album.empty())
    text += "TITLE " + CueText(report.album) + "\n";
  for (const TrackReport& track : report.tracks) {
    text +=
        "FILE " + CueText(FileFromSheet(track.file, folder)) + " " + FileType(track.file) + "\n";
    text += "  TRACK " + TwoDigits(track.number) + " AUDIO\n";
    if (!track.title.empty())
      text += "    TITLE " + CueText(track.title) + "\n";
    if (!track.performer.empty())
      text += "    PERFORMER " + CueText(track.performer) + "\n";
    text += "    INDEX 01 00:00:00\n";
  }
  return text;
}

std::string CueSheetName(const RipReport& report) {
  std::string name = report.album.empty() ? report.cddb_id : report.album;
  if (!report.album.empty() && !report.album_performer.empty())
    name = report.album_performer + " - " + report.album;
  if (name.empty() || name == "." || name == "..")
    name = "disc";
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|' || static_cast<unsigned char>(c) < 0x20)
      c = '_';
  }
  return name + ".cue";
}

}  // namespace vyn::rip
