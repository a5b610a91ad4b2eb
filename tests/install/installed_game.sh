#!/usr/bin/env bash
# The installed game in a real window (Xvfb with openbox, driven by xdotool): started from another working folder
# with a HOME of its own, it shows its intro (from the installed data folder) and its window; an expert game is
# played and quit, and EXIT TO WINDOWS leaves its best-score table in $HOME/.local/share/tresvin/murrix. The sound
# goes to a file through SDL's disk driver: the intro's sound track and the title music reach it.
# Usage: installed_game.sh ROOT SHOTS_DIR   (ROOT: a DESTDIR installation with the prefix /usr)
set -euo pipefail
root=$1
shots=$2
rm -rf "$shots"
mkdir -p "$shots"
exe=$root/usr/games/murrix
[ -x "$exe" ] || { echo "FAIL: no installed game at $exe" >&2; exit 1; }

work=$(mktemp -d)
game=""
ob=""
xvfb=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$ob" ] && kill "$ob" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/elsewhere"
mkdir -m 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset XDG_DATA_HOME
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw SDL_DISKAUDIODELAY=0
# An X server of our own on a free display number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
openbox --startup "touch $work/wm-ready" >/dev/null 2>&1 &
ob=$!
for _ in $(seq 100); do [ -e "$work/wm-ready" ] && break; sleep 0.1; done
X=192
Y=144
. "$(dirname "$0")/../e2e/screen.sh"
press() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 0.15
  xdotool click 1
}

cd "$work/elsewhere"
start=$(date +%s)
"$exe" &
game=$!
cd /
# The intro video comes from the installed data folder: its first frame lights the middle of the screen.
shown=""
while [ $(($(date +%s) - start)) -lt 30 ]; do
  shot intro
  if bright "$(mean intro 640 480 $X $Y)" 0.02; then shown=yes; break; fi
done
[ -n "$shown" ] || fail "no intro frame within 30 s: the installed tit.mpg was not found"
sleep 3.5
for _ in $(seq 10); do
  xdotool mousemove 20 20 click 1
  settled title
  bright "$(mean title 640 480 $X $Y)" 0.15 && break
done
bright "$(mean title 640 480 $X $Y)" 0.15 || fail "the title screen is not in front after the intro"
# The game window is there, with its title.
xdotool search --name '^Tresvin$' >/dev/null || fail "no window called Tresvin"

# The first movement over the title starts the music; EXPERT MODE, NEW GAME, then clicks until a group pops.
xdotool mousemove $((X + 40)) $((Y + 40))
sleep 1
press 338 382
settled ready
press 559 85
sleep 2.2
xdotool mousemove $((X + 490)) $((Y + 470))
settled board
[ "$(changed_cells ready board)" -gt 200 ] || fail "NEW GAME dealt no board"
moved=""
prev=board
for i in $(seq 0 47); do
  press $((26 + 28 * (i % 16) + 12)) $((431 - 27 * (i / 16) + 12))
  xdotool mousemove $((X + 490)) $((Y + 470))
  settled "move$i"
  if [ "$(changed_cells "$prev" "move$i")" -ge 2 ]; then moved=yes; cp "$shots/move$i.png" "$shots/played.png"; break; fi
  prev=move$i
done
[ -n "$moved" ] || fail "no click changed the board"

# EXIT, yes: back to the title; then EXIT TO WINDOWS.
press 559 141
settled quit
press $((23 + 47 + 44)) $((23 + 314 + 26))
settled title-again
exit_to_windows

table=$HOME/.local/share/tresvin/murrix
[ -f "$table" ] || fail "no best-score table in $table"
[ "$(head -n 1 "$table")" = $'murrix\r' ] || fail "the table does not begin with the header line"
[ "$(wc -l <"$table")" -eq 25 ] || fail "the table has $(wc -l <"$table") lines, not 25"
[ ! -e "$root/usr/share/games/tresvin/sou/murrix" ] || fail "the game wrote into its installed data folder"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into its working folder"

# Sound from the installed files reached the audio device.
[ -s "$work/audio.raw" ] || fail "no sound was played"
rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/audio.raw" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
bright "$rms" 0.001 || fail "the sound is silent (RMS $rms)"
echo "installed game: window shown, expert game played, table in \$HOME/.local/share/tresvin/murrix, sound RMS $rms"
