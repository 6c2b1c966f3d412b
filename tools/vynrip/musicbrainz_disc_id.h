// The MusicBrainz disc id of a disc's audio, computed by libdiscid from the
// table of contents: the first and last audio track numbers, each audio
// track's start and the end of the audio (for a disc with a data session,
// the first session's lead-out), all in LBA as the drive reports them.
//
// Thread-safe: each call uses its own libdiscid handle.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vyn::rip {

struct AudioToc {
  int first_track = 1;
  std::vector<long> starts;  // LBA of each audio track, in order
  long lead_out = 0;         // LBA just past the last audio sector
};

// The 28-character id, or nothing when libdiscid refuses the table.
std::optional<std::string> MusicBrainzDiscId(const AudioToc& toc);

// Where the id is looked up on the web.
std::optional<std::string> MusicBrainzLookupUrl(const AudioToc& toc);

}  // namespace vyn::rip
