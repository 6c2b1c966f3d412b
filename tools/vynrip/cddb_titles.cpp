/*
 * Splits a CDDB record into lines, collects the DTITLE and TTITLEn values, appending the value of
 * a repeated key, and finally splits the disc title into artist and album.
 */
#include "tools/vynrip/cddb_titles.h"

#include <charconv>

namespace vyn::rip {
namespace {

constexpr std::size_t kMaxTracks = 99;

}  // namespace

CddbTitles ParseCddbTitles(const std::string& record) {
  CddbTitles titles;
  std::string disc_title;
  std::size_t at = 0;
  while (at < record.size()) {
    std::size_t end = record.find('\n', at);
    if (end == std::string::npos)
      end = record.size();
    std::string line = record.substr(at, end - at);
    // Moves past the newline; a last line with no newline ends the loop because `end` is then the
    // record's size.
    at = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const std::size_t equals = line.find('=');
    // Blank lines, '#' comments and lines without '=' are skipped.
    if (line.empty() || line[0] == '#' || equals == std::string::npos)
      continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "DTITLE") {
      disc_title += value;
    } else if (key.rfind("TTITLE", 0) == 0) {
      std::size_t index = 0;
      const char* first = key.data() + 6;
      const char* last = key.data() + key.size();
      auto [stop, error] = std::from_chars(first, last, index);
      // The text after TTITLE must be all digits and below 99: "TTITLE3" gives index 3, while
      // "TTITLE" and "TTITLE3a" are skipped.
      if (error != std::errc() || stop != last || first == last || index >= kMaxTracks)
        continue;
      // Growing the vector leaves empty titles for any lower index not yet seen.
      if (titles.tracks.size() <= index)
        titles.tracks.resize(index + 1);
      titles.tracks[index] += value;
    }
  }
  // Only the first " / " splits: "A / B / C" gives artist "A" and album "B / C"; without it the
  // whole title is the album and the artist is empty.
  const std::size_t slash = disc_title.find(" / ");
  if (slash == std::string::npos) {
    titles.album = disc_title;
  } else {
    titles.artist = disc_title.substr(0, slash);
    titles.album = disc_title.substr(slash + 3);
  }
  return titles;
}

}  // namespace vyn::rip
