#!/usr/bin/env bash
# Checks the Debian package as a new user meets it: a fresh, minimal Debian
# 12 in a folder (debootstrap), `apt install ./vyn_*.deb` there, then an
# ordinary user rips the installed sample disc with `vynrip rip --image`, and
# purging the package leaves no registry behind. Needs root and Debian's
# mirror, so CI does not run it; scripts/check-install.sh covers the rest.
#
#   sudo scripts/check-fresh-debian.sh path/to/vyn_*.deb
set -euo pipefail
deb=$(realpath "${1:?usage: check-fresh-debian.sh path/to/vyn_*.deb}")
root=$(mktemp -d)
chmod 755 "$root"  # the system's root folder, which every user enters
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

echo "=== fresh Debian 12 in $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
cp /etc/resolv.conf "$root/etc/"
cp "$deb" "$root/root/"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

echo "=== apt install ./$(basename "$deb")"
in_root apt-get update -qq
in_root apt-get install -y -qq "/root/$(basename "$deb")" >"$root/apt.log" 2>&1 || {
  cat "$root/apt.log" >&2
  echo "fresh-debian: apt could not install the package" >&2
  exit 1
}

echo "=== an ordinary user rips the sample disc"
in_root useradd -m ripper
in_root su - ripper -c 'vynrip rip --image /usr/share/vyn/sample.cue -o ripped </dev/null' >/dev/null 2>&1 || {
  echo "fresh-debian: vynrip failed on the installed sample disc" >&2
  exit 1
}
ls "$root/home/ripper/ripped"
test "$(ls "$root"/home/ripper/ripped/Track*.flac | wc -l)" -eq \
  "$(grep -c '^ *TRACK .* AUDIO' "$root/usr/share/vyn/sample.cue")"

echo "=== apt purge leaves no class registry"
in_root apt-get purge -y -qq vyn >/dev/null 2>&1
test ! -e "$root/var/lib/vyn"
echo "=== fresh-debian: all checks passed"
