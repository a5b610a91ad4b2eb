#!/usr/bin/env bash
# Measures the game side by side with a light peer, Simon Tatham's Same Game (Debian's sgt-puzzles), under Xvfb
# 1024 x 768 with openbox: both are started alternately RUNS times in one run, and each figure is printed as the
# median of its runs, with the ratio of the game's median to the peer's. On a shared or busy machine the ratios
# mean more than the times.
#   bench/peers.sh [BUILD_DIR] [RUNS]     (BUILD_DIR holds bench/xprobe and run/; default build, 5 runs)
#   PEERS_GAME=build-play/run bench/peers.sh   measures the game of another build (here the Release one)
# Figures, each from the exec of the program:
#   window     ms to its first window mapped on the screen
#   picture    ms to the first non-black picture in the middle of that window (polled by bench/xprobe)
#   intro gap  the game only: the longest time a cross through the middle of the screen (the intro) held one
#              picture in the 2.5 s after its first picture, while the game window is being built behind it (a
#              small spot alone misses frames: the intro's middle holds still over some pairs of frames); and
#              the same less the times the whole machine stood still (a shared virtual machine does, for 20 to
#              250 ms now and then: bench/xprobe.c tells how it sees them; needs root for a real-time thread)
#   RSS, PSS   MiB on the title, SETTLE seconds after the start (the intro skipped after 3.5 s), and with music
#   CPU        % of one core over 10 s (all threads): on the title without music, with music, and in a game
#              with the music switched off and no sound playing
#   click      ms from a click on a group of cells to the first changed picture around it (median of clicks)
# Sound goes to SDL's dummy driver (the music is still synthesised), as no sound card is assumed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
game_dir=${PEERS_GAME:-$build/run}
settle=${SETTLE:-8}
probe=$(realpath -m "$build/bench/xprobe")
peer=/usr/games/sgt-samegame
for f in "$probe" "$game_dir/murrix" "$peer"; do
  [ -x "$f" ] || { echo "missing $f (scripts/setup.sh test; scripts/build.sh normal)" >&2; exit 2; }
done
for t in Xvfb openbox xdotool; do command -v $t >/dev/null || { echo "missing $t (scripts/setup.sh test)" >&2; exit 2; }; done

work=$(mktemp -d)
xvfb=""
ob=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$ob" ] && kill "$ob" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, on a free number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
openbox --sm-disable --startup "touch $work/wm-ready" >/dev/null 2>&1 &
ob=$!
for _ in $(seq 100); do [ -e "$work/wm-ready" ] && break; sleep 0.1; done

# The game runs from a folder of its own, with its sounds and intro beside it.
mkdir "$work/game"
cp "$game_dir/murrix" "$work/game/murrix"
cp -r "$game_dir/sou" "$work/game/sou"
cp "$game_dir/tit.mpg" "$work/game/tit.mpg"
rm -f "$work/game/sou/murrix"

# CPU time of all the process's threads in nanoseconds.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
threads() { for t in /proc/"$pid"/task/*; do echo "${t##*/} $(awk '{ print $1 }' "$t/schedstat" 2>/dev/null) $(cat "$t/comm" 2>/dev/null)"; done | sort; }
cpu_percent() {  # over 10 s; with PEERS_THREADS=1 the share of each thread goes to stderr
  local a b
  a=$(cpu_ns)
  [ -n "${PEERS_THREADS:-}" ] && threads >"$work/threads"
  sleep 10
  b=$(cpu_ns)
  [ -n "${PEERS_THREADS:-}" ] && threads | join "$work/threads" - | awk '{ printf "  %s %s %.2f %%\n", $1, $3, ($4 - $2) / 1e9 / 10 * 100 }' >&2
  awk -v d=$((b - a)) 'BEGIN { printf "%.2f", d / 1e9 / 10 * 100 }'
}
rss() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$pid"/status; }
pss() { awk '/^Pss:/ { printf "%.1f", $2 / 1024 }' /proc/"$pid"/smaps_rollup; }
anon() { awk '/^RssAnon/ { printf "%.1f", $2 / 1024 }' /proc/"$pid"/status; }
record() { echo "$3" >>"$work/$1.$2"; }  # program figure value
# Starts a program through the probe; sets $pid and records its start figures.
start() {  # name watch_ms program
  # Times below count from the exec, not from the probe's return (it watches the intro for watch_ms): the
  # intro is to be skipped at 3.5 s, before it ends by itself at 6.4 s and the title music starts.
  started=$(date +%s%N)
  "$probe" start "$2" "$3" >"$work/probe" 2>/dev/null </dev/null
  pid=$(awk '/^pid/ { print $2 }' "$work/probe")
  record "$1" window "$(awk '/^window/ { print $2 }' "$work/probe")"
  record "$1" picture "$(awk '/^picture/ { print $2 }' "$work/probe")"
  if [ "$2" -gt 0 ]; then
    record "$1" gap "$(awk '/^gap / { print $2 }' "$work/probe")"
    local own
    own=$(awk '/^gap_less_stops/ { print $2 }' "$work/probe")
    [ "$own" != "-1.0" ] && record "$1" gap_own "$own"
  fi
}
stop() {
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  pid=""
}
# Sleeps until $1 seconds after the start.
until_s() {
  local left
  left=$(awk -v s="$1" -v t0="$started" -v t="$(date +%s%N)" 'BEGIN { l = s - (t - t0) / 1e9; print (l > 0 ? l : 0) }')
  sleep "$left"
}
click() {  # name x y
  local r
  r=$("$probe" click "$2" "$3" | awk '{ print $2 }')
  [ "$r" != none ] && record "$1" click "$r"
  return 0
}

# The game's window corner on this screen, and where its cells lie.
X=192
Y=144
press() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 0.15
  xdotool click 1
}
game_run() {
  cd "$work/game"
  start murrix 2500 ./murrix
  cd - >/dev/null
  until_s 3.5
  xdotool mousemove 20 20 click 1  # ends the intro
  xdotool mousemove 1000 740        # off the title: its music waits for the pointer
  until_s "$settle"
  record murrix rss_title "$(rss)"
  record murrix pss_title "$(pss)"
  record murrix anon_title "$(anon)"
  record murrix cpu_title "$(cpu_percent)"
  xdotool mousemove $((X + 40)) $((Y + 40))  # the title music starts
  sleep 2
  record murrix cpu_music "$(cpu_percent)"
  record murrix rss_music "$(rss)"
  # A game, with the music switched off: clicks on cells along the bottom row (a lone cell changes nothing and
  # counts for nothing).
  press 338 382  # the mode
  sleep 1.5
  press 559 85  # NEW GAME
  sleep 2.5
  press 560 450  # MUSIC off
  sleep 1
  for c in 2 6 10 14 4 12; do
    click murrix $((X + 26 + 28 * c + 12)) $((Y + 431 + 12))
    sleep 1.2
  done
  xdotool mousemove 1000 740
  sleep 2
  record murrix cpu_game "$(cpu_percent)"
  stop
}

peer_run() {
  start sgt 0 "$peer"
  until_s "$settle"
  record sgt rss_title "$(rss)"
  record sgt pss_title "$(pss)"
  record sgt anon_title "$(anon)"
  local c
  c=$(cpu_percent)
  record sgt cpu_title "$c"
  record sgt cpu_game "$c"  # it has no title: its board is the game
  # Its board (5 x 5 cells) fills the middle of the window: two rows of it, found from the window's size.
  local w geo wx wy ww wh
  w=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1)
  geo=$(xdotool getwindowgeometry --shell "$w")
  wx=$(echo "$geo" | awk -F= '/^X=/ { print $2 }')
  wy=$(echo "$geo" | awk -F= '/^Y=/ { print $2 }')
  ww=$(echo "$geo" | awk -F= '/^WIDTH=/ { print $2 }')
  wh=$(echo "$geo" | awk -F= '/^HEIGHT=/ { print $2 }')
  for row in 60 45; do
    for col in 15 35 55 75; do
      click sgt $((wx + ww * col / 100)) $((wy + wh * row / 100))
      sleep 0.5
    done
  done
  stop
}

# One start of each first, not counted: the first GTK program on a new display probes OpenGL (it loads Mesa's
# software renderer: 100-250 ms and some 55 MiB more) and leaves what it found on the root window for the ones
# after it, and a first start reads its libraries from the disk. Counted, it would make the peer's figures
# those of an unlucky cold start.
warm() {
  "$probe" start 0 "$@" >"$work/probe" 2>/dev/null </dev/null
  pid=$(awk '/^pid/ { print $2 }' "$work/probe")
  sleep 1
  stop
}
cd "$work/game"
warm ./murrix
cd - >/dev/null
warm "$peer"

for i in $(seq "$runs"); do
  game_run
  peer_run
  echo "run $i of $runs done" >&2
done

median() { [ -f "$1" ] && sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }' || echo "-"; }
range() { [ -f "$1" ] && sort -g "$1" | awk 'NR == 1 { a = $1 } { b = $1 } END { print a "–" b }' || echo "-"; }
row() {  # label figure
  local m s
  m=$(median "$work/murrix.$2")
  s=$(median "$work/sgt.$2")
  local ratio="—"
  if [ "$m" != "-" ] && [ "$s" != "-" ]; then
    ratio=$(awk -v m="$m" -v s="$s" 'BEGIN { if (s > 0) printf "%.2f ×", m / s; else print "—" }')
  fi
  printf "| %s | %s (%s) | %s (%s) | %s |\n" "$1" "$m" "$(range "$work/murrix.$2")" "$s" "$(range "$work/sgt.$2")" "$ratio"
}
echo
echo "$runs runs each, alternating, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); medians (ranges)"
echo "| figure | murrix | sgt-samegame | ratio |"
echo "|---|---|---|---|"
row "exec → first window mapped, ms" window
row "exec → first picture in the middle, ms" picture
row "longest gap between intro frames, ms" gap
row "the same, less the machine's own stops, ms" gap_own
row "RSS on the title, MiB" rss_title
row "PSS on the title, MiB" pss_title
row "RssAnon on the title, MiB" anon_title
row "RSS with music, MiB" rss_music
row "CPU on the title, no music, %" cpu_title
row "CPU on the title, music, %" cpu_music
row "CPU in a game, no music or sound, %" cpu_game
row "click → first changed picture, ms" click
