#!/usr/bin/env bash
# Starts and stops a local Tresvin score server for playing on this machine: tresvin-server on its default
# address (127.0.0.1:8765) with its default SQLite file in the user's data folder, in the background, its log
# in the user's state folder.
#
#   scripts/serve-local.sh start [--server PATH]             start it (no-op when something already serves there)
#   scripts/serve-local.sh stop                              stop the one that start started
#   scripts/serve-local.sh status                            say whether it runs
#   scripts/serve-local.sh run [--server PATH] -- CMD [ARG]  start it, run CMD, stop it again; CMD's status
#
# PATH defaults to the first of build-play/run/tresvin-server and build/run/tresvin-server. A server that
# cannot start is reported and otherwise ignored: the game plays on without it.
set -uo pipefail
cd "$(dirname "$0")/.."

address=127.0.0.1
port=8765
runtime=${XDG_RUNTIME_DIR:-/tmp}
pidfile=$runtime/tresvin-server-$(id -u).pid
logdir=${XDG_STATE_HOME:-$HOME/.local/state}/tresvin
log=$logdir/server.log

usage() { sed -n '6,9s/^# \{0,1\}//p' "$0" >&2; exit 2; }

our_pid() {
  local pid
  pid=$(cat "$pidfile" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = tresvin-server ] && echo "$pid"
}

port_in_use() { (exec 3<>"/dev/tcp/$address/$port") 2>/dev/null; }

start() {
  local server=$1
  if pid=$(our_pid); then
    echo "serve-local: already running (pid $pid), log in $log"
    return 0
  fi
  if port_in_use; then
    echo "serve-local: something already serves on $address:$port; using it"
    return 0
  fi
  if [ ! -x "$server" ]; then
    echo "serve-local: no server at $server (build it first: scripts/build.sh play)" >&2
    return 1
  fi
  mkdir -p "$logdir"
  # A session of its own, so that Ctrl-C meant for the game does not reach it.
  setsid "$server" >>"$log" 2>&1 </dev/null &
  local pid=$!
  echo "$pid" >"$pidfile"
  for _ in $(seq 100); do
    if port_in_use; then
      echo "serve-local: score server running at http://$address:$port/ (pid $pid), log in $log"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "serve-local: the score server did not start; the end of $log:" >&2
  tail -n 5 "$log" >&2
  kill "$pid" 2>/dev/null
  rm -f "$pidfile"
  return 1
}

stop() {
  local pid
  if ! pid=$(our_pid); then
    rm -f "$pidfile"
    return 0
  fi
  kill -TERM "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null && echo "serve-local: the score server did not stop in time; killed" >&2
  rm -f "$pidfile"
  echo "serve-local: score server stopped"
}

default_server() {
  local s
  for s in build-play/run/tresvin-server build/run/tresvin-server; do
    [ -x "$s" ] && { echo "$PWD/$s"; return; }
  done
  echo "$PWD/build-play/run/tresvin-server"
}

[ $# -ge 1 ] || usage
command=$1
shift
server=$(default_server)
if [ "${1:-}" = --server ]; then
  [ $# -ge 2 ] || usage
  server=$2
  shift 2
fi

case "$command" in
  start) start "$server" || exit 1 ;;
  stop) stop ;;
  status)
    if pid=$(our_pid); then echo "serve-local: running (pid $pid)"; else echo "serve-local: not running"; exit 3; fi ;;
  run)
    [ "${1:-}" = -- ] && shift
    [ $# -ge 1 ] || usage
    started=0
    if ! our_pid >/dev/null && start "$server"; then
      our_pid >/dev/null && started=1
    fi
    # Stop only what this call started, however the command ends.
    [ $started -eq 1 ] && trap stop EXIT
    trap 'exit 130' INT TERM
    "$@"
    exit $?
    ;;
  *) usage ;;
esac
