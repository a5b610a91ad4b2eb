#!/usr/bin/env bash
# An expert game played to its end in a real window (Xvfb with openbox, xdotool, screenshots), the new best
# score named (Enter in the name box), sent with SEND to a real local score server, and found stored there
# exactly as the game saved it. The board is read from screenshots: each cell's colour against the game's own
# cell pictures; the biggest group is played each time.
# Usage: name_and_send.sh MURRIX RUN_DIR PICTURES_DIR SERVER SHOTS_DIR
set -euo pipefail
exe=$1
run=$2
pictures=$3
server_exe=$4
shots=$5
mkdir -p "$shots"
server=""
xvfb=""
# An X server of its own on a free display number.
display_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$display_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$display_file")
rm -f "$display_file"
. "$(dirname "$0")/lib.sh"
stop_all() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  cleanup
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap stop_all EXIT
. "$(dirname "$0")/screen.sh"
# How many pixels of the board area differ between two screenshots.
board_differs() {
  convert \( "$shots/$1.png" -crop 448x432+$((X + 26))+$((Y + 26)) +repage \) \
    \( "$shots/$2.png" -crop 448x432+$((X + 26))+$((Y + 26)) +repage \) -compose difference -composite \
    -colorspace gray -threshold 8% -format "%[fx:round(mean*w*h)]" info:
}
# Like settled, but only the board counts (the score display goes on counting up meanwhile): screenshots
# called $1 until two in a row show the same board.
board_settled() {
  shot "$1-before"
  for _ in $(seq 60); do
    sleep 0.25
    shot "$1"
    [ "$(board_differs "$1-before" "$1")" -lt 40 ] && { rm -f "$shots/$1-before.png"; return 0; }
    mv "$shots/$1.png" "$shots/$1-before.png"
  done
  fail "the board did not settle for $1"
}
# The mean colour "r g b" of a w x h part of an image at x y.
colour() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -scale 1x1! -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' | head -1
}
away() { xdotool mousemove $((X + 490)) $((Y + 470)); }

# The score server: its own database, on a free port.
"$server_exe" --listen 127.0.0.1:0 --database "sqlite:$work/scores.db" --rate-limit 0 >"$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the score server did not start: $(cat "$work/server.log")"
export TRESVIN_SERVER_URL=http://127.0.0.1:$port

# A best-score table of tiny scores, so that any game with points enters it at the top.
{
  printf 'murrix\r\n'
  for s in 8 7 6 5 4 3 2 1; do printf ' %d \r\n2024-01-01\r\nlow\r\n' "$s"; done
} >"$work/sou/murrix"

# The colours of the kinds, from the centres of the game's own pictures, and of an empty cell of the board.
refs=""
for k in 1 2 3 4 5; do refs="$refs$k $(colour "$pictures/cell/$k.png" 13 13 6 6)\n"; done
refs="${refs}0 $(colour "$pictures/screen.png" 13 13 32 32)\n"

# Every cell's kind (0 empty, 1..5), 256 lines, top screen row first.
read_board() {
  convert "$shots/$1.png" -crop 448x432+$((X + 26))+$((Y + 26)) +repage -crop 28x27 +repage \
    -gravity NorthWest -crop 13x13+6+6 +repage -scale 1x1! -append -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
    awk -v refs="$(printf "$refs")" 'BEGIN { n = split(refs, l, "\n"); for (i = 1; i <= n; ++i) { split(l[i], f, " "); k[i] = f[1]; r[i] = f[2]; g[i] = f[3]; b[i] = f[4] } }
      { best = -1; for (i = 1; i <= n; ++i) { d = ($1 - r[i]) ^ 2 + ($2 - g[i]) ^ 2 + ($3 - b[i]) ^ 2; if (best < 0 || d < best) { best = d; kind = k[i] } } print kind }'
}
# The cell to click, "column row" (row 0 at the bottom), or nothing: a cell of the biggest group of bubbles
# by group count, else a bomb.
choose() {
  awk '{ v[NR - 1] = $1 }
    function fill(i, kind,   s, j, nb) {
      seen[i] = 1; size++; s[1] = i - 16; s[2] = i + 16; s[3] = (i % 16 > 0) ? i - 1 : -1; s[4] = (i % 16 < 15) ? i + 1 : -1
      for (j = 1; j <= 4; ++j) { nb = s[j]; if (nb >= 0 && nb < 256 && v[nb] == kind) { if (nb > i) pairs++; if (!seen[nb]) fill(nb, kind) } }
    }
    END {
      best = 0; at = -1; bomb = -1
      for (i = 0; i < 256; ++i) {
        if (v[i] == 5 && bomb < 0) bomb = i
        if (v[i] < 1 || v[i] > 4 || seen[i]) continue
        size = 0; pairs = 0; fill(i, v[i])
        if (size >= 2 && pairs + 1 > best) { best = pairs + 1; at = i }
      }
      if (at < 0) at = bomb
      if (at >= 0) print at % 16, 15 - int(at / 16)
    }'
}
# The empty name box on the Congratulation panel.
naming() {
  local c
  c=$(colour "$shots/$1.png" 60 12 $((X + 23 + 90)) $((Y + 23 + 384)))
  [ "$c" = "249 249 249" ]
}

"$work/murrix" &
game=$!
# Skip the intro (clicks count after its first three seconds), then EXPERT MODE, until the game screen has
# replaced the title (a bright intro frame looks much like the title, so the screen itself decides).
chosen=""
for _ in $(seq 30); do
  sleep 1
  xdotool mousemove 20 20 click 1
  sleep 0.5
  xdotool mousemove $((X + 40)) $((Y + 40))
  sleep 0.2
  shot title
  press 338 382
  sleep 1
  settled ready
  # The side panel's heading, as the game screen's own picture has it.
  side=$(compare -metric AE -fuzz 10% \( "$shots/ready.png" -crop 130x36+$((X + 500))+$((Y + 40)) +repage \) \
    \( "$pictures/screen.png" -crop 130x36+500+40 +repage \) null: 2>&1 || true)
  if [ "${side%% *}" -lt 300 ]; then
    chosen=yes
    break
  fi
done
[ -n "$chosen" ] || fail "the game screen did not come"
# NEW GAME, until a board is dealt (a click that came while the screen was still unrolling is lost).
dealt=""
for _ in $(seq 5); do
  press 559 85
  sleep 2.5
  away
  board_settled board0
  # A dealt board replaces the Ready panel almost everywhere.
  if [ "$(board_differs ready board0)" -gt 60000 ]; then
    dealt=yes
    break
  fi
done
[ -n "$dealt" ] || fail "NEW GAME dealt no board"

# Play until the name entry opens.
named=""
for move in $(seq 1 400); do
  if naming "board$((move - 1))"; then
    named=yes
    break
  fi
  cell=$(read_board "board$((move - 1))" | choose)
  if [ -z "$cell" ]; then
    # Nothing to play on the screen: a level's You Win! panel (a click deals the next level) or the end.
    press 226 200
  else
    set -- $cell
    press $((26 + 28 * $1 + 12)) $((431 - 27 * $2 + 12))
  fi
  away
  board_settled "board$move"
  rm -f "$shots/board$((move - 1)).png"
done
[ -n "$named" ] || fail "the game did not reach the name entry"
echo "the name entry opened after $((move - 1)) moves"
cp "$shots/board$((move - 1)).png" "$shots/name-entry.png"

# The name, confirmed with Enter; the ranking opens with SEND beside the new row (row 0 of the tiny table).
name="Ana E2E"
xdotool type --delay 60 "$name"
xdotool key Return
sleep 1
away
settled ranking
press $((23 + 36 + 20)) $((23 + 208 + 7))
sleep 1
settled address
address="Oslo, Norway"
xdotool type --delay 60 "$address"
xdotool key Return
sleep 1.5
settled rank-question
xdotool key Return  # Yes: the internet ranking opens in the game
sleep 2
settled internet-ranking

# EXIT, yes: the best-score file is written; its top row is the game just named.
press 559 141
settled quit
press $((23 + 47 + 44)) $((23 + 340 + 13))
settled title-again
[ -f "$work/sou/murrix" ] || fail "quitting did not save the best scores"
mapfile -t lines < <(tr -d '\r' <"$work/sou/murrix")
saved_score=$(echo "${lines[1]}" | tr -d ' ')
saved_name=${lines[3]}
[ "$saved_name" = "$name" ] || fail "the best-score file names the new row \"$saved_name\""
[ "$saved_score" -gt 8 ] || fail "the game scored only $saved_score"
echo "the game saved $saved_score for $saved_name"

# The server holds exactly that row.
stored=$(sqlite3 -separator '|' "$work/scores.db" "SELECT score, name, address FROM scores")
[ "$stored" = "$saved_score|$name|$address" ] || fail "the server stored \"$stored\""
echo "the server stored: $stored"
grep -q "$name" <(curl -s "$TRESVIN_SERVER_URL/Tresvin/internet-score-ranking.php") ||
  fail "the internet ranking does not show the name"

# EXIT TO WINDOWS ends the program.
exit_to_windows
echo "e2e name and send: passed"
