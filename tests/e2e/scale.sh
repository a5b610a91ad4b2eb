#!/usr/bin/env bash
# The game on a 2560 x 1600 screen, real window under its own Xvfb with openbox, driven by xdotool: first at --scale 1,
# then at the scale it chooses itself (2). At 2 the window is 1280 x 960 and centred, the title and the dealt
# board show the same colours as at 1 with every logical pixel a 2 x 2 block (no blur), and a key press pops a
# group. Leaves crops of the ready screen at both scales in the shots folder for a person to compare.
# Usage: scale.sh MURRIX RUN_DIR SHOTS_DIR
set -euo pipefail
exe=$1
run=$2
shots=$3
mkdir -p "$shots"
# An X server of its own on a free display number, as large as a large screen.
W=2560
H=1600
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 ${W}x${H}x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do grep -q . "$display_file" && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$display_file")
rm -f "$display_file"
[ "$DISPLAY" != ":" ] || { kill $xvfb; echo "FAIL: Xvfb did not start" >&2; exit 1; }
. "$(dirname "$0")/lib.sh"
trap 'cleanup; kill $xvfb 2>/dev/null || true' EXIT
. "$(dirname "$0")/screen.sh"
# A click at logical window pixels x y.
press() {
  xdotool mousemove $((X + S * $1)) $((Y + S * $2))
  sleep 0.15
  xdotool click 1
}
# The logical part w h x y of the game window in screenshot $1, written to $2 at scale 1 (every S-th pixel).
logical() {
  convert "$shots/$1.png" -crop "$((S * $3))x$((S * $4))+$((X + S * $5))+$((Y + S * $6))" +repage -sample "$3x$4!" "$2"
}
# How many of the 256 board cells differ between two screenshots.
changed_cells() {
  convert "$shots/$1.png" "$shots/$2.png" -compose difference -composite \
    -crop $((S * 448))x$((S * 432))+$((X + S * 26))+$((Y + S * 26)) +repage \
    -colorspace gray -threshold 8% -filter box -resize 16x16! -threshold 10% -format "%[fx:round(mean*256)]" info:
}

# Starts the game with the arguments given, skips the intro and waits for the title screen.
play() {
  "$work/murrix" "$@" &
  game=$!
  local started
  started=$(date +%s%N)
  local deadline=$(($(date +%s) + 30))
  local first=""
  while [ "$(date +%s)" -lt "$deadline" ]; do
    shot intro
    if bright "$(mean intro 640 480 $(((W - 640) / 2)) $(((H - 480) / 2)))" 0.02; then
      first=$((($(date +%s%N) - started) / 1000000))
      break
    fi
  done
  [ -n "$first" ] || fail "no intro frame within the time allowed"
  while [ $((($(date +%s%N) - started) / 1000000)) -lt $((first + 3300)) ]; do sleep 0.1; done
  local id=""
  for _ in $(seq 10); do
    xdotool mousemove 20 20 click 1
    sleep 0.5
    id=$(xdotool search --name '^Tresvin$' | head -1 || true)
    [ -n "$id" ] && break
  done
  [ -n "$id" ] || fail "no game window"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  S=$((WIDTH / 640))
  echo "game window: ${WIDTH}x${HEIGHT} at $X,$Y (scale $S)"
  [ "$WIDTH" -eq $((640 * S)) ] && [ "$HEIGHT" -eq $((480 * S)) ] || fail "the window is not 640 x 480 times a whole scale"
  [ "$X" -eq $(((W - WIDTH) / 2)) ] && [ "$Y" -eq $(((H - HEIGHT) / 2)) ] || fail "the window is not centred"
  settled "title$S"
  bright "$(mean "title$S" $WIDTH $HEIGHT $X $Y)" 0.15 || fail "the title screen is not in front after the intro"
}

# The expert game's ready screen, then a dealt board; the pointer rests outside the board.
deal() {
  xdotool mousemove $((X + S * 40)) $((Y + S * 40))
  sleep 0.2
  press 338 382
  xdotool mousemove 20 20
  settled "ready$S"
  press 559 85
  sleep 2.5
  xdotool mousemove 20 20
  settled "board$S"
}

# The board's 256 cells, each as the 28 x 27 logical pixels from its top-left corner: one signature per line.
cells() {
  logical "$1" "$shots/$1-cells.png" 448 432 26 26
  convert "$shots/$1-cells.png" -crop 28x27 +repage -format "%#\n" info: | sort
}

stop() {
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
}

# ---- scale 1, as asked for
play --scale 1
[ "$S" -eq 1 ] || fail "--scale 1 gave scale $S"
deal
cells board1 | uniq >"$shots/cells1.txt"
stop

# ---- the scale the game chooses for 2560 x 1600
play
[ "$S" -eq 2 ] || fail "the game chose scale $S on 2560 x 1600"
[ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 960 ] || fail "the window is not 1280 x 960"
# The title: the same picture, each logical pixel a 2 x 2 block.
logical title2 "$shots/title2-logical.png" 640 480 0 0
convert "$shots/title1.png" -crop 640x480+$(((W - 640) / 2))+$(((H - 480) / 2)) +repage "$shots/title1-window.png"
d=$(compare -metric AE "$shots/title1-window.png" "$shots/title2-logical.png" null: 2>&1 || true)
echo "title: $d pixels differ between scale 1 and scale 2"
[ "$d" -lt 50 ] || fail "the title at scale 2 does not show the colours of scale 1"
deal
# No blur: every logical pixel of the board is one colour on its 2 x 2 screen pixels.
convert "$shots/board2.png" -crop 896x864+$((X + 52))+$((Y + 52)) +repage "$shots/board2-screen.png"
convert "$shots/board2-screen.png" -sample 448x432! -sample 896x864! "$shots/board2-blocks.png"
blur=$(compare -metric AE "$shots/board2-screen.png" "$shots/board2-blocks.png" null: 2>&1 || true)
echo "board at scale 2: $blur screen pixels differ from their 2 x 2 block"
[ "$blur" -eq 0 ] || fail "the board's pictures are blurred at scale 2"
# The same colours: each cell at scale 2 is, pixel for pixel, one of the cells seen at scale 1.
same=$(cells board2 | grep -c -x -F -f "$shots/cells1.txt" || true)
echo "board at scale 2: $same of 256 cells are pixel for pixel cells of the board at scale 1"
[ "$same" -ge 250 ] || fail "the board's pictures at scale 2 differ from those at scale 1"

# Keys: the first arrow shows the keyboard cursor (the hover picture on one cell); Space pops a group there or,
# on a lone bubble, after moving right.
xdotool key Up
settled keys0
[ "$(changed_cells board2 keys0)" -le 2 ] || fail "an arrow key changed more than the cursor's cell"
popped=""
prev=keys0
for i in $(seq 0 15); do
  xdotool key space
  sleep 0.6
  settled "keys$((i + 1))"
  if [ "$(changed_cells "$prev" "keys$((i + 1))")" -ge 2 ]; then
    popped=$i
    break
  fi
  xdotool key Right
  settled "keys$((i + 1))-moved"
  prev="keys$((i + 1))-moved"
done
[ -n "$popped" ] || fail "no key press popped a group"
echo "Space popped a group after $popped moves of the keyboard cursor"

# Crops for a person: the side panel and the board's top-left corner of the ready screen at both scales.
convert "$shots/ready1.png" -crop 200x140+$(((W - 640) / 2 + 440))+$(((H - 480) / 2)) +repage "$shots/crop-1x.png"
convert "$shots/ready2.png" -crop 400x280+$((X + 880))+$Y +repage "$shots/crop-2x.png"
convert "$shots/crop-1x.png" -sample 200% "$shots/crop-1x-enlarged.png"
convert "$shots/crop-1x-enlarged.png" "$shots/crop-2x.png" +append "$shots/crop-1x-2x.png"
stop
echo "e2e scale: passed"
