// The titles of a CDDB record as the cue sheet and the log show them: the
// album's artist and title from DTITLE ("Artist / Album"), each track's
// title from TTITLEn (n from 0, the disc's first track), a key given on
// several lines joined. Unlike file names, these keep every character.
//
// Immutable values; thread-safe.
#pragma once

#include <string>
#include <vector>

namespace vyn::rip {

struct CddbTitles {
  std::string artist;
  std::string album;
  std::vector<std::string> tracks;  // by position on the disc
};

// From the record's text (xmcd lines, CR LF or LF).
CddbTitles ParseCddbTitles(const std::string& record);

}  // namespace vyn::rip
