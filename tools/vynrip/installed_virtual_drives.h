// Finds the virtual-drive library that plays disc images. Installed, it lies
// a folder below the one the control looks in, so that an installed control
// never takes it for the machine's drives; in a build tree it lies in
// lib/virtual. Asked for a disc image, vynrip points the control's search
// there.
#pragma once

#include <string>
#include <vector>

#include "platform/com/result.h"

namespace vyn::rip {

// When VYN_VIRTUAL_DRIVES names images and the library lies beside this
// program, sets the folder the control searches last (VYN_WINDOWS_DIR) to
// it, unless the caller already chose one.
void UseInstalledVirtualDrives();

// --image: plays `images` (cue sheets or the virtual drive's other image
// forms) in virtual drives 1, 2, … for this run, in place of the machine's
// drives. Fails with a text for the user when an image is not a readable
// file or the library is nowhere to be found.
Result<void> UseDiscImages(const std::vector<std::string>& images);

}  // namespace vyn::rip
