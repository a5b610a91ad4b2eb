#!/usr/bin/env bash
# Builds the Debian packages tresvin (the game) and tresvin-server (the score server) into packages/ (or OUT_DIR):
# an optimised build in build-package/, then CPack. The screenshots that the AppStream data points at
# (<web site>/screenshots/) are placed beside them in screenshots/. Usage: scripts/package.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-packages}")
scripts/setup.sh package
dir=build-package
# Optimised with debugging information as Debian builds its own packages (CPack strips the executables); the same
# flags as the normal build, so the compiler cache serves most of it.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRESVIN_TESTS=OFF -DTRESVIN_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  >/dev/null
cmake --build "$dir" -j "$(nproc)"
mkdir -p "$out/screenshots"
(cd "$dir" && cpack -B "$out")
rm -rf "$out/_CPack_Packages"
for shot in title:preview-title board:preview-game ranking:preview-ranking; do
  cp "$dir/assets/out/${shot#*:}.png" "$out/screenshots/${shot%%:*}.png"
done
ls "$out"/*.deb
