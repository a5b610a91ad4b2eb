#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the normal and the sanitizer flavour and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs=$(nproc)
for flavour in normal sanitize; do
  dir=$(scripts/build.sh "$flavour" | tail -n 1)
  echo "== tests: $flavour ($dir)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
done
echo "== all tests passed"
