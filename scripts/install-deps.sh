#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Safe to run
# again: it installs only what is missing, and asks for sudo only when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  python3
  # encoders: the codec libraries, and independent decoders and a tag reader for the tests
  libflac-dev libmp3lame-dev libopusenc-dev libopus-dev
  flac lame mpg123 opus-tools libtag1-dev
  # the demo host and its real X server
  qt6-base-dev xvfb xauth x11-apps x11-utils
  # vynrip's disc ids
  libdiscid-dev
  # the manual pages, and the Debian package's computed dependencies
  scdoc dpkg-dev file man-db
  # the shells whose completion the tests drive
  bash-completion zsh
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
