#!/usr/bin/env bash
# Measures the running game in Xvfb with openbox and prints the figures: time from start to the first intro
# frame, memory after a minute of play, idle CPU on the title screen with the music on and off.
# Usage: xvfb-run -a -s "-screen 0 1024x768x24" tests/e2e/measure.sh build/run/murrix build/run
# Sound goes to SDL's dummy driver unless SDL_AUDIODRIVER says otherwise; the music is still synthesised.
set -euo pipefail
exe=$1
run=$2
. "$(dirname "$0")/lib.sh"
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
cpu_percent() {  # over $1 seconds
  local a b hz
  hz=$(getconf CLK_TCK)
  a=$(ticks)
  sleep "$1"
  b=$(ticks)
  awk -v d=$((b - a)) -v hz="$hz" -v s="$1" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

# Time to the first intro frame: the middle of the screen stops being black.
start=$(date +%s%N)
"$work/murrix" &
game=$!
first=""
for _ in $(seq 400); do
  m=$(import -window root -crop 64x48+480+360 +repage -format "%[fx:mean]" info: 2>/dev/null || echo 0)
  if awk -v m="$m" 'BEGIN { exit !(m > 0.02) }'; then
    first=$((($(date +%s%N) - start) / 1000000))
    break
  fi
done
echo "time from start to the first intro frame: ${first:-none} ms"

sleep 3.5
xdotool mousemove 20 20 click 1
sleep 1
xdotool mousemove $((X + 40)) $((Y + 40))  # the title music starts
sleep 2
echo "idle CPU on the title screen, music on: $(cpu_percent 20) %"

# A minute of play: a new game, clicks on cells all over the board, a new game now and then.
press 338 382
sleep 1.5
end=$(($(date +%s) + 60))
n=0
while [ "$(date +%s)" -lt "$end" ]; do
  if [ $((n % 40)) -eq 0 ]; then
    press 559 85  # NEW GAME; while a game runs it asks first: yes
    sleep 1.2
    press $((23 + 47 + 44)) $((23 + 314 + 26))
    sleep 2.5
  fi
  press $((26 + 28 * (RANDOM % 16) + 12)) $((431 - 27 * (RANDOM % 6) + 12))
  sleep 0.5
  n=$((n + 1))
done
echo "memory after a minute of play ($n clicks): $(awk '/VmRSS/ { print $2 / 1024 " MB" }' "/proc/$game/status")"

# MUSIC off, then quit to the title: the title screen without music.
press 560 450
sleep 0.3
press 559 141
sleep 1.2
press $((23 + 47 + 44)) $((23 + 314 + 26))
sleep 2
echo "idle CPU on the title screen, music off: $(cpu_percent 20) %"
