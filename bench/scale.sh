#!/usr/bin/env bash
# Prints the frame and click cost of the game window at scales 1, 2 and 3 on a 2560 x 1600 Xvfb screen with
# openbox (the frames go to the X server as on a desktop without a compositor). Usage: bench/scale.sh [build]
set -euo pipefail
build=${1:-build}
exe="$build/bench/bench_scale"
[ -x "$exe" ] || { echo "build $exe first (scripts/build.sh normal)" >&2; exit 2; }
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 2560x1600x24" sh -c "openbox --sm-disable & sleep 1; nice -n 10 '$exe' ${ROUNDS:-30}"
