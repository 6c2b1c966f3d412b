#!/usr/bin/env bash
# Opens TarnwellDemo, the demo host, on the sample disc: installs what is
# missing, builds into build/release, registers the control in the per-user
# class registry, and starts the demo with the virtual drive holding the
# sample disc the build generates. Pick the drive in the list to see its
# tracks; "Extract Track(s)" writes the checked ones into the destination
# folder (your Music folder unless you change it).
#
#   scripts/demo-sample.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/install-deps.sh"

echo "=== Building into $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVYN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vynctl vynregsvr TarnwellDemo wnaspi32 sample_disc

echo "=== Registering the control (${VYN_REGISTRY:-${XDG_DATA_HOME:-$HOME/.local/share}/vyn/classes.reg})"
"$build/bin/vynregsvr" "$build/lib/libvynctl.so"

cue="$build/share/sample-disc/sample.cue"
echo "=== Starting TarnwellDemo on the sample disc $cue"
export LD_LIBRARY_PATH="$build/lib/virtual${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export VYN_VIRTUAL_DRIVES="$cue"
exec "$build/bin/TarnwellDemo"
