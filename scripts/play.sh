#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and its score server, starts the local score server in the
# background, plays, and stops the server when the game ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh play
dir=$(scripts/build.sh play | tail -n 1)
exec scripts/serve-local.sh run --server "$dir/run/tresvin-server" -- "$dir/run/murrix" "$@"
