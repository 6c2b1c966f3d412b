// The CDDB entries of tests/cddb/fixtures (one file per <category>/<id>,
// as a server stores them) and the replies built from them: the query
// reply that lists the three fixture entries, a responder for the loopback
// server that serves them, and the two-track disc the tests look up.
//
// Immutable data and pure functions; any thread.
#pragma once

#include <string>

#include "drive/disc_toc.h"
#include "tests/support/test_cddb_server.h"

namespace vyn::testing {

// A query reply (211, inexact matches) listing the three fixture entries:
// rock/7a0b4c0d, jazz/7a0b4c0d and misc/7a0b4c0e, the last one with
// Windows-1252 text.
inline constexpr char kThreeMatches[] =
    "211 Found inexact matches, list follows (until terminating `.')\n"
    "rock 7a0b4c0d Some Artist / Some Album\n"
    "jazz 7a0b4c0d Other Artist / Other Album\n"
    "misc 7a0b4c0e Caf\xe9 Trio / Live \xe0 Paris\n"
    ".\n";

// The fixture file's text with LF line ends; empty when there is none.
std::string FixtureText(const std::string& category, const std::string& id);

// Answers queries with `query_reply` and reads with the fixture file
// <category>/<id> (a 210 entry ending in "."), or 401 when there is none.
Responder FixtureResponder(std::string query_reply, LineEnd line_end = LineEnd::kCrLf);

// A disc of two audio tracks (600 and 375 frames), whose disc id is
// 03000d02.
inline DiscToc TwoTrackDisc() {
  DiscToc toc;
  toc.entry_count = 3;
  toc.start_lba = {0, 600, 975};
  toc.track_number = {1, 2, kLeadOutTrack};
  return toc;
}

}  // namespace vyn::testing
