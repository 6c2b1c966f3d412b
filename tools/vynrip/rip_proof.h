// The proof of a finished rip: reads what the control measured of each
// ripped track (its results interface), looks the checksums up in the
// AccurateRip database, shows each track's verdict and writes rip.log,
// rip.json and the cue sheet beside the audio.
//
// Home thread: the control's (the host's); runs after the batch is over.
#pragma once

#include <string>
#include <vector>

#include "automation/interfaces.h"
#include "platform/com/com_ptr.h"
#include "tools/vynrip/command_line.h"
#include "tools/vynrip/rip_report.h"

namespace vyn::rip {

struct RippedTrack {
  ComPtr<ITrack> track;
  int number = 0;
  std::string file;
};

// Whether the control has kept the result of the track's last extraction
// (true for a control that keeps none, since there is nothing to wait for).
bool ResultStored(ITrack* track);

// Fills the report's track from the control's results interface; a track
// without one (or not answering) is left unmeasured.
void ReadTrackResult(ITrack* track, TrackReport& report);

// Builds the report, checks it against AccurateRip, prints the verdicts
// and writes the three files into `folder`. Returns the report, or the
// error of a file that could not be written.
Result<RipReport> ProveRip(IDrive* drive,
                           long track_count,
                           const Options& options,
                           const std::vector<RippedTrack>& ripped,
                           bool have_record,
                           const std::string& folder);

}  // namespace vyn::rip
