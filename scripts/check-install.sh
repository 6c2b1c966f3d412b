#!/usr/bin/env bash
# Checks what a user installs, from a finished build folder: installs it into
# a temporary prefix and rips the installed sample disc with the installed
# tools alone (a fresh HOME, no build tree on any path, no network), drives
# the installed bash and zsh completion, builds a C++ host against the
# installed headers and pkg-config file, builds the Debian package and lists
# its contents and dependencies, and renders each manual page with man's
# warnings on.
#
#   scripts/check-install.sh build-folder
set -euo pipefail
build=$(realpath "${1:?usage: check-install.sh build-folder}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"

echo "=== install: into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# No installed program or library may look for libraries in the build tree.
while IFS= read -r -d '' file; do
  if file -b "$file" | grep -q '^ELF' && readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    echo "install: $file searches the build folder for libraries" >&2
    exit 1
  fi
done < <(find "$prefix" -type f -print0)

echo "=== install: register and rip the sample disc with the installed tools"
# Loopback port 9 refuses at once, so no lookup waits on a network.
clean=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" VYN_SYSTEM_REGISTRY="$tmp/none/classes.reg"
  VYN_CDDB_SERVER=127.0.0.1:9 VYN_ACCURATERIP_SERVER=127.0.0.1:9 http_proxy=)
"${clean[@]}" "$prefix/bin/vynregsvr" "$prefix/lib/libvynctl.so"
"${clean[@]}" "$prefix/bin/vynregsvr" "$prefix/lib/libvynenc.so"
test -f "$tmp/home/.local/share/vyn/classes.reg"
"${clean[@]}" "$prefix/bin/vynrip" rip --image "$prefix/share/vyn/sample.cue" --no-cddb \
  -o "$tmp/ripped" --overwrite </dev/null >"$tmp/rip.out" 2>&1 || {
  cat "$tmp/rip.out" >&2
  echo "install: the installed vynrip failed on the installed sample disc" >&2
  exit 1
}
tracks=$(grep -c '^ *TRACK .* AUDIO' "$prefix/share/vyn/sample.cue")
for n in $(seq -f %02g 1 "$tracks"); do
  flac --silent --test "$tmp/ripped/Track $n.flac"
done
echo "ripped and decoded $tracks tracks"
# The images may also be named in the environment.
"${clean[@]}" VYN_VIRTUAL_DRIVES="$prefix/share/vyn/sample.cue" "$prefix/bin/vynrip" toc >/dev/null
# Without images asked for, the installed control sees only the machine's
# own drives (none, here, is fine): the virtual drive never hides them.
if "${clean[@]}" "$prefix/bin/vynrip" drives 2>&1 | grep -q "Virtual CD"; then
  echo "install: the installed control found the virtual drive without being asked" >&2
  exit 1
fi

echo "=== install: shell completion"
"$(dirname "$0")/check-completion.sh" "$prefix"

echo "=== install: a C++ host against the installed headers and vynctl.pc"
cat >"$tmp/host.cpp" <<'CPP'
#include <automation/class_ids.h>
#include <automation/interfaces.h>
#include <platform/com/co_create.h>
#include <platform/com/com_ptr.h>
int main() {
  ComPtr<IVynCDRipper> ripper;
  HRESULT hr = CoCreateInstance(CLSID_VynCDRipper, nullptr, CLSCTX_INPROC_SERVER,
                                IVynCDRipper::kIid, ripper.ReceiveVoid());
  return hr == S_OK ? 0 : 1;
}
CPP
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" c++ "$tmp/host.cpp" -o "$tmp/host" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs vynctl)

echo "=== install: the Debian package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/vyn_*.deb)
dpkg-deb -I "$deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
# The dependencies are computed from the libraries the binaries link.
grep -q libflac <<<"$(dpkg-deb -f "$deb" Depends)"
for file in usr/bin/vynrip usr/bin/vynregsvr usr/bin/TarnwellDemo usr/lib/vyn/virtual/libwnaspi32.so \
  usr/share/vyn/sample.cue usr/share/man/man1/vynrip.1.gz usr/share/doc/vyn/copyright; do
  grep -q " \./$file\$" <<<"$contents" || { echo "install: $file is not in the package" >&2; exit 1; }
done

echo "=== install: manual pages"
for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "install: $page: $warnings" >&2
    exit 1
  fi
done
echo "=== install: all checks passed"
