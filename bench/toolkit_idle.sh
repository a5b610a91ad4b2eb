#!/usr/bin/env bash
# Prints the toolkit's idle CPU and reveal figures under Xvfb with openbox. Usage: bench/toolkit_idle.sh [build]
set -euo pipefail
build=${1:-build}
exe="$build/bench/toolkit_idle"
[ -x "$exe" ] || { echo "build $exe first (scripts/build.sh normal)" >&2; exit 2; }
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "openbox --sm-disable & sleep 1; \
  '$exe' idle; '$exe' reveal; '$exe' paint; \
  /usr/bin/time -f 'whole run of the idle figure: %U s user, %S s system' '$exe' idle >/dev/null"
