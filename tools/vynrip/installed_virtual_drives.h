// Finds the virtual-drive library of an installed vynrip. It lies a folder
// below the one the control looks in, so that an installed control never
// takes it for the machine's drives; asked for a disc image, vynrip points
// the control's search there.
#pragma once

namespace vyn::rip {

// When VYN_VIRTUAL_DRIVES names images and the library is installed beside
// this program's prefix, sets the folder the control searches last
// (VYN_WINDOWS_DIR) to it, unless the caller already chose one. A vynrip
// run from a build tree finds nothing here and changes nothing.
void UseInstalledVirtualDrives();

}  // namespace vyn::rip
