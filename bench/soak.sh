#!/usr/bin/env bash
# Random play for ACTIONS actions in the sanitizer build (build-asan/): the real game window headless under the
# virtual clock, every invariant checked after every action. Prints actions per second and the memory at start
# and at the end; exits non-zero on a broken invariant or a sanitizer
# report. Progress every twentieth of the way for runs of 20,000 actions or more.   bench/soak.sh ACTIONS [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
actions=${1:?usage: bench/soak.sh ACTIONS [SEED]}
seed=${2:-1}
build=${SOAK_BUILD:-build-asan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTRESVIN_SANITIZE=ON -DTRESVIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target test_game_soak >/dev/null
# A small quarantine, so that the memory figures show what the game holds rather than what ASan keeps back.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
log=$build/soak-$seed.log
set +e
TRESVIN_SOAK_ACTIONS=$actions TRESVIN_SOAK_SEED=$seed \
  "$build/tests/game/test_game_soak" --gtest_filter='Soak.*' >"$log" 2>&1
rc=$?
set -e
grep '^soak:' "$log" || true
if [ "$rc" -ne 0 ]; then
  tail -n 60 "$log"
  echo "soak FAILED (exit $rc); the whole output is in $log" >&2
fi
exit $rc
