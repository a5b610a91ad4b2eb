#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
dir=$(scripts/build.sh play | tail -n 1)
exec "$dir/run/murrix" "$@"
