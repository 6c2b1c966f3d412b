// What vynrip tells of a disc beyond its tracks: the table of contents
// with its addresses, and the disc's ids (CDDB, AccurateRip, MusicBrainz),
// read from the drive's disc-layout interface. A control without that
// interface, or one that does not answer a member, leaves the fact empty.
//
// Home thread: the control's (the host's).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "automation/interfaces.h"
#include "tools/vynrip/accuraterip_ids.h"
#include "tools/vynrip/musicbrainz_disc_id.h"
#include "tools/vynrip/rip_report.h"

namespace vyn::rip {

struct DiscFacts {
  std::vector<TocEntry> toc;  // every track, in disc order
  long lead_out_lba = 0;
  std::string cddb_id;
  std::optional<AccurateRipIds> accuraterip_ids;
  std::optional<AudioToc> audio;  // for the MusicBrainz id
  std::string musicbrainz_id;
  std::string musicbrainz_url;
};

DiscFacts ReadDiscFacts(IDrive* drive, long track_count);

// A track's extent in sectors as the control delivers it (its Size); 0
// when the control does not say.
long TrackSectorCount(ITrack* track);

// "002-0000f21c-00027ef8-05021002": the AccurateRip ids with the track count.
std::string AccurateRipLine(const AccurateRipIds& ids);

}  // namespace vyn::rip
