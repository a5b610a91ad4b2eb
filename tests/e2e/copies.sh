#!/usr/bin/env bash
# The game's windows among other windows, in a real window system: Xvfb with openbox, driven by xdotool, checked
# on screenshots kept for a person to look at.
# - A second copy started during the intro, after it and during play shows its message in front of the running
#   copy's always-on-top windows (also after the player clicks the game), and ends when OK is clicked.
# - A second copy started while the game is minimised brings the game back when its message is answered.
# - HELP opens the help viewer over the black backdrop; a click on the backdrop brings the game back and leaves
#   the viewer in sight.
# - Esc during the first three seconds of the intro, then a restore after the intro has ended: the game is in
#   front of its backdrop.
# Usage: copies.sh MURRIX RUN_DIR SHOTS_DIR
set -euo pipefail
exe=$1
run=$2
shots=$3
mkdir -p "$shots"
rm -f "$shots"/*.png
# A display of our own (the first free one).
dispfile=$(mktemp)
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$dispfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$dispfile" ] && break; sleep 0.1; done
display=$(head -1 "$dispfile")
rm -f "$dispfile"
[ -n "$display" ] || { echo "FAIL: Xvfb did not start" >&2; kill "$xvfb"; exit 1; }
export DISPLAY=:$display
. "$(dirname "$0")/lib.sh"
copies=()
trap 'for p in "${copies[@]}"; do kill "$p" 2>/dev/null || true; done; cleanup; kill "$xvfb" 2>/dev/null || true' EXIT
cp "$run/help.chm" "$work/help.chm"
# The help viewer: a small window of another program in the top left corner, beside the game window.
mkdir -p "$work/data/applications" "$work/config"
cat >"$work/data/applications/tresvin-test-viewer.desktop" <<'EOF'
[Desktop Entry]
Type=Application
Name=Viewer
Exec=xmessage -geometry 300x100+10+10 -bg white help viewer
MimeType=application/vnd.ms-htmlhelp;
EOF
printf '[Default Applications]\napplication/vnd.ms-htmlhelp=tresvin-test-viewer.desktop\n' >"$work/config/mimeapps.list"
export XDG_CONFIG_HOME=$work/config

. "$(dirname "$0")/screen.sh"
pixel() { convert "$shots/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# The game window is in front: its picture, not the black backdrop, fills its place.
game_in_front() { bright "$(mean "$1" 640 480 $X $Y)" 0.15; }

# The message window of a second copy: "x y w h", or nothing.
message() {
  xwininfo -root -tree | awk '/"Tresvin": \(/ && $0 !~ / 640x480\+/ && $0 !~ /1024x768/ && !found {
    split($(NF - 1), size, /[x+]/); split($NF, at, /[+]/); print at[2], at[3], size[1], size[2]; found = 1 }'
}
# Starts a second copy and waits for its message; sets $mx $my $mw $mh and $second.
second_copy() {
  "$work/murrix" &
  second=$!
  copies+=("$second")
  local m=""
  for _ in $(seq 100); do
    m=$(message)
    [ -n "$m" ] && break
    kill -0 "$second" 2>/dev/null || fail "the second copy ended without a message"
    sleep 0.1
  done
  [ -n "$m" ] || fail "the second copy showed no message"
  read -r mx my mw mh <<<"$m"
  sleep 0.5
}
# The message is on the screen in front of everything: its title bar and its light body are seen.
message_seen() {
  shot "$1"
  local body title
  body=$(pixel "$1" $((mx + 8)) $((my + mh / 2)))
  title=$(pixel "$1" $((mx + mw - 8)) $((my + 10)))
  [ "$body" = "srgb(255,248,228)" ] || fail "$1: the message is not in front (body pixel $body)"
  case "$title" in srgb\(2[0-9][0-9],*) ;; *) fail "$1: the message's title bar is not in front ($title)" ;; esac
}
# Clicks OK; the second copy ends and the first goes on.
answer() {
  xdotool mousemove $((mx + mw / 2)) $((my + mh - 27))
  sleep 0.2
  xdotool click 1
  for _ in $(seq 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$second" 2>/dev/null && fail "$1: the second copy did not end when OK was clicked"
  local rc=0
  wait "$second" || rc=$?
  [ "$rc" -eq 0 ] || fail "$1: the second copy failed (exit $rc)"
  kill -0 "$game" 2>/dev/null || fail "$1: the first copy ended with the second"
  return 0
}

# ---- A second copy during the intro, after it and during play.
start=$(date +%s%N)
"$work/murrix" &
game=$!
sleep 1.5
second_copy
message_seen copy-intro
# The intro ends on its own (6.4 s of video) while the message waits: the game takes the front and the focus.
while [ $((($(date +%s%N) - start) / 1000000)) -lt 10000 ]; do sleep 0.2; done
message_seen copy-after-intro
game_in_front copy-after-intro || fail "the title screen is not in front after the intro"
# The player clicks the game (this starts the title music): the message comes back in front.
xdotool mousemove $((X + 40)) $((Y + 40)) click 1
sleep 1
message_seen copy-game-clicked
answer "during the intro"

press 338 382  # EXPERT MODE
sleep 2.5
second_copy
message_seen copy-play
answer "during play"

# ---- Minimised by Esc, a second copy brings the game back.
press 560 40
sleep 0.3
xdotool key Escape
sleep 1
shot minimised
game_in_front minimised && fail "Esc did not minimise the game"
second_copy
message_seen copy-minimised
answer "while minimised"
for _ in $(seq 20); do
  sleep 0.5
  shot copy-restored
  game_in_front copy-restored && break
done
game_in_front copy-restored || fail "answering the second copy did not bring back the minimised game"

# ---- HELP: the viewer opens over the backdrop; a click on the backdrop restores the game, the viewer stays seen.
press 560 368
viewer=""
for _ in $(seq 100); do
  viewer=$(xdotool search --name '^xmessage$' 2>/dev/null | head -1 || true)
  [ -n "$viewer" ] && break
  sleep 0.1
done
[ -n "$viewer" ] || fail "HELP opened no viewer"
sleep 1
shot help
bright "$(mean help 300 100 10 10)" 0.5 || fail "the help viewer is not seen"
xdotool mousemove 1000 700 click 1
sleep 1.5
shot help-restored
game_in_front help-restored || fail "a click on the backdrop did not bring back the game"
bright "$(mean help-restored 300 100 10 10)" 0.5 || fail "the backdrop buried the help viewer"
xdotool windowkill "$viewer" 2>/dev/null || true

# ---- Esc in the first three seconds of the intro; the intro ends while the game is minimised; a restore from
# the task bar shows the game in front of its backdrop.
kill "$game"
wait "$game" 2>/dev/null || true
"$work/murrix" &
game=$!
for _ in $(seq 50); do
  id=$(xdotool search --name '^Tresvin$' 2>/dev/null | head -1 || true)
  [ -n "$id" ] && break
  sleep 0.1
done
sleep 1
# Esc reaches the game window's key preview (whichever window had the focus at the start).
xdotool windowfocus --sync "$id" key Escape
sleep 9
shot esc-intro-minimised
game_in_front esc-intro-minimised && fail "Esc during the intro did not minimise the game"
xdotool windowactivate "$id"
sleep 1.5
shot esc-intro-restored
game_in_front esc-intro-restored || fail "after a restore the backdrop covers the game"
echo "copies: passed"
