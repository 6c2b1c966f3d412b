// The numbers a disc gives its tracks, which vynrip shows and takes on
// its command line. A disc need not begin with track 1 (the later discs of
// a set often go on from the one before), so the Track at a position is
// named by its table entry's own number, read through the drive's
// disc-layout interface; a control without that interface is taken to
// number its tracks from 1.
//
// Home thread: the control's (the host's).
#pragma once

#include <string>
#include <vector>

#include "automation/interfaces.h"

namespace vyn::rip {

// The number of each of the `count` tracks, in the drive's Tracks order.
std::vector<int> DiscTrackNumbers(IDrive* drive, long count);

// "2" or, for a disc not numbered from 1, "tracks 2 to 11": what the disc
// has, for an error that names a track it lacks.
std::string DescribeTrackNumbers(const std::vector<int>& numbers);

}  // namespace vyn::rip
