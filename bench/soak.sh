#!/usr/bin/env bash
# Random play for ACTIONS actions in a sanitizer build: the real game window headless under the virtual clock,
# every invariant checked after every action. Prints actions per second and the memory at start and at the end;
# exits non-zero on a broken invariant or a sanitizer report. Progress every twentieth of the way for runs of
# 20,000 actions or more.   bench/soak.sh ACTIONS [SEED]
#
# The build is ASan and UBSan like build-asan/, but optimised a little (-O1, in build-asan-o1/), which runs the
# game about twice as fast under the sanitizers; the game draws one of every TRESVIN_SOAK_DRAW_EVERY (default
# 8) frames of its animations and every frame at rest. A million actions take about 40 CPU-minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
actions=${1:?usage: bench/soak.sh ACTIONS [SEED]}
seed=${2:-1}
build=${SOAK_BUILD:-build-asan-o1}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTRESVIN_SANITIZE=ON -DTRESVIN_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1" >/dev/null
cmake --build "$build" -j "$(nproc)" --target test_game_soak >/dev/null
# A small quarantine, so that the memory figures show what the game holds rather than what ASan keeps back.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
log=$build/soak-$seed.log
# The progress lines as they come; the whole output in the log.
set +e
TRESVIN_SOAK_ACTIONS=$actions TRESVIN_SOAK_SEED=$seed \
  "$build/tests/game/test_game_soak" --gtest_filter='Soak.*' 2>&1 | tee "$log" | grep --line-buffered '^soak:'
rc=${PIPESTATUS[0]}
set -e
if [ "$rc" -ne 0 ]; then
  tail -n 60 "$log"
  echo "soak FAILED (exit $rc); the whole output is in $log" >&2
fi
exit $rc
