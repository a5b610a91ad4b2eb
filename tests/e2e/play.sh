#!/usr/bin/env bash
# One real game in a real window: Xvfb with openbox, driven by xdotool, checked on screenshots.
# The intro plays and is skipped, a mode is chosen, a game started, a playable group clicked until the board
# changes, the game quit to the title, a second copy refused, and the program ended with EXIT TO WINDOWS.
# Prints the time from start to the first intro frame. Usage: play.sh MURRIX RUN_DIR SHOTS_DIR
set -euo pipefail
exe=$1
run=$2
shots=$3
mkdir -p "$shots"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/screen.sh"

start=$(date +%s%N)
"$work/murrix" &
game=$!
# The intro: the video appears in the middle of the black screen.
first=""
# Polled for up to 30 s: a loaded machine (a CI runner building beside us) can be slow to show the first frame.
deadline=$(($(date +%s) + 30))
while [ "$(date +%s)" -lt "$deadline" ]; do
  shot intro
  if bright "$(mean intro 640 480 $X $Y)" 0.02; then
    first=$((($(date +%s%N) - start) / 1000000))
    break
  fi
done
[ -n "$first" ] || fail "no intro frame within the time allowed"
echo "time from start to the first intro frame: <= $first ms (screenshot polling)"
bright 0.02 "$(mean intro 192 768 0 0)" || fail "the intro is not on a black screen"
# Clicks during the first three seconds do nothing.
xdotool mousemove 20 20 click 1
sleep 0.5
shot intro-locked
bright "$(mean intro-locked 640 480 $X $Y)" 0.02 || fail "a click skipped the intro before 3 s"
# After three seconds a click on the black area skips it (the lock started before the first frame).
while [ $((($(date +%s%N) - start) / 1000000)) -lt $((first + 3300)) ]; do sleep 0.1; done
for _ in $(seq 10); do
  xdotool mousemove 20 20 click 1
  settled title
  bright "$(mean title 640 480 $X $Y)" 0.15 && break
done
bright "$(mean title 640 480 $X $Y)" 0.15 || fail "the title screen is not in front after the intro"

# The title: music on the first movement, then EXPERT MODE; the game screen unrolls.
xdotool mousemove $((X + 40)) $((Y + 40))
sleep 0.2
press 338 382
settled ready
[ "$(changed_cells title ready)" -gt 100 ] || fail "the game screen did not replace the title"

# NEW GAME deals a board in 21 passes.
press 559 85
sleep 2.2
xdotool mousemove $((X + 490)) $((Y + 470))
settled board
[ "$(changed_cells ready board)" -gt 200 ] || fail "NEW GAME dealt no board"

# Clicks on cells, bottom row first, until one removes a group (a lone bubble changes nothing; the idle blink
# changes at most one cell at a time).
moved=""
prev=board
for i in $(seq 0 47); do
  r=$((i / 16))
  c=$((i % 16))
  press $((26 + 28 * c + 12)) $((431 - 27 * r + 12))
  xdotool mousemove $((X + 490)) $((Y + 470))
  settled "move$i"
  if [ "$(changed_cells "$prev" "move$i")" -ge 2 ]; then
    moved="row $r column $c"
    cp "$shots/move$i.png" "$shots/moved.png"
    break
  fi
  prev=move$i
done
[ -n "$moved" ] || fail "no click changed the board"
echo "a click on $moved changed the board"

# EXIT, yes: back to the title screen.
press 559 141
settled quit
press $((23 + 47 + 44)) $((23 + 314 + 26))
settled title-again
[ "$(changed_cells title title-again)" -le 8 ] || fail "quitting did not bring back the title screen"
[ -f "$work/sou/murrix" ] || fail "quitting did not save the best scores"

# A second copy is refused with a message and ends; the first goes on.
"$work/murrix" &
second=$!
box=""
for _ in $(seq 50); do
  # The game window and the message are both called "Tresvin"; the message is the small one.
  box=$(xwininfo -root -tree | awk '/"Tresvin": \(/ && $0 !~ / 640x480\+/ && $0 !~ /1024x768/ && !found { print $1; found = 1 }')
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the second copy showed no message"
sleep 0.3
shot second-copy
xdotool windowactivate --sync "$box" key Return
for _ in $(seq 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second copy did not end"
kill -0 "$game" 2>/dev/null || fail "the first copy ended with the second"

# EXIT TO WINDOWS ends the program.
exit_to_windows
echo "e2e: passed"
