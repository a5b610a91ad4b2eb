#!/usr/bin/env bash
# Builds every libFuzzer target (a clang build with ASan and UBSan in build-fuzz/) and runs each for SECONDS,
# one after another, from its seeds of real files and what earlier runs learnt. Prints executions, time and
# findings per target; exits non-zero when any target found something (crash, sanitizer report, broken
# property, leak, time-out). The input that did it is kept in build-fuzz/fuzz/findings/<target>/.
#   bench/fuzz.sh SECONDS [NAME_REGEX]        FUZZ_BUILD=dir to build elsewhere
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: bench/fuzz.sh SECONDS [NAME_REGEX]}
only=${2:-.}
build=${FUZZ_BUILD:-build-fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)  # absolute: a target may change its working folder
clangxx=$(command -v clang++-14 || command -v clang++ || true)
clang=$(command -v clang-14 || command -v clang || true)
[ -n "$clangxx" ] && [ -n "$clang" ] || { echo "clang is needed (scripts/setup.sh installs clang-14)" >&2; exit 2; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_C_COMPILER="$clang" \
  -DTRESVIN_FUZZ=ON -DTRESVIN_TESTS=OFF -DTRESVIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_all >/dev/null

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
# Leaks count as findings; the libraries' own one-off allocations at start do not.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
printf '%-16s %14s %8s %10s  %s\n' target executions seconds exec/s result
while IFS=$'\t' read -r name exe max_len seeds; do
  [ -n "$name" ] && [[ $name =~ $only ]] || continue
  corpus=$build/fuzz/corpus/$name
  findings=$build/fuzz/findings/$name
  log=$build/fuzz/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  read -r -a seed_dirs <<<"$seeds"
  began=$SECONDS
  set +e
  "$exe" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "${seed_dirs[@]}" </dev/null >"$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  took=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  used=$((SECONDS - began))
  if [ "$rc" -eq 0 ]; then
    result="no finding"
  else
    result="FINDING (exit $rc): see $log and $findings/"
    status=1
  fi
  printf '%-16s %14s %8s %10s  %s\n' "$name" "${runs:-?}" "$used" "${took:-?}" "$result"
done <"$build/fuzz/targets.tsv"
exit $status
