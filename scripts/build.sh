#!/usr/bin/env bash
# Configures and builds one flavour: normal (build/), sanitize (build-asan/) or play (build-play/, no tests).
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-normal}
jobs=$(nproc)
case "$flavour" in
  normal)   dir=build;      opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir=build-asan; opts=(-DCMAKE_BUILD_TYPE=Debug -DTRESVIN_SANITIZE=ON -DTRESVIN_BENCH=OFF) ;;
  play)     dir=build-play; opts=(-DCMAKE_BUILD_TYPE=Release -DTRESVIN_TESTS=OFF -DTRESVIN_BENCH=OFF) ;;
  *) echo "usage: $0 normal|sanitize|play" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" "${opts[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"
echo "$dir"
