#!/usr/bin/env bash
# Installs the Debian packages the game needs (play), the game and its Debian packaging (package), or the game,
# its packaging and its tests (test).
# Quick when everything is already there; waits for the dpkg lock instead of failing.
set -euo pipefail

PLAY_PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev libx11-dev
  libfluidsynth-dev libjack-jackd2-dev timgm6mb-soundfont
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libcurl4-openssl-dev liblitehtml-dev
  libcairo2-dev libpango1.0-dev
  fp-utils xchm
  fonts-liberation fonts-dejavu-core
  libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev
  xdg-utils
)

# CPack finds executables with file and their libraries' packages with dpkg-shlibdeps.
PACKAGE_PACKAGES=(
  dpkg-dev file
)

TEST_PACKAGES=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  postgresql
  xvfb openbox xdotool x11-utils imagemagick sox ffmpeg wrk nginx-light libxfixes-dev
  # bench/peers.sh: the peer game it measures against (nothing of ours links it) and its X probe's XTest
  sgt-puzzles libxtst-dev
  chromium fonts-wqy-microhei sqlite3 curl
  clang libclang-rt-14-dev
  lintian appstream desktop-file-utils systemd groff-base librsvg2-bin
)

usage() { echo "usage: $0 play|package|test" >&2; exit 2; }
[ $# -eq 1 ] || usage
case "$1" in
  play) wanted=("${PLAY_PACKAGES[@]}") ;;
  package) wanted=("${PLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
  test) wanted=("${PLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) usage ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
export DEBIAN_FRONTEND=noninteractive
APT=("${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=600 -y -q)
"${APT[@]}" update
"${APT[@]}" install --no-install-recommends "${missing[@]}"
