# Screenshot helpers shared by the real-window scripts: sourced with $shots (where screenshots go) and $X, $Y (the
# game window's corner on the screen) set.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
shot() { import -window root "$shots/$1.png"; }
# Mean brightness (0..1) of a part of the last screenshot called $1: width height left top.
mean() { convert "$shots/$1.png" -crop "$2x$3+$4+$5" +repage -format "%[fx:mean]" info:; }
bright() { awk -v m="$1" -v t="$2" 'BEGIN { exit !(m > t) }'; }
# How many pixels differ between two screenshots.
differ() { compare -metric AE -fuzz 8% "$shots/$1.png" "$shots/$2.png" null: 2>&1 | awk '{ printf "%d", $1 }' || true; }
# Takes screenshots called $1 until two in a row are alike (at most about 15 s): the screen has settled.
settled() {
  shot "$1-before"
  for _ in $(seq 50); do
    sleep 0.3
    shot "$1"
    [ "$(differ "$1-before" "$1")" -lt 200 ] && { rm -f "$shots/$1-before.png"; return 0; }
    mv "$shots/$1.png" "$shots/$1-before.png"
  done
  fail "the screen did not settle for $1"
}
# How many of the 256 board cells differ between two screenshots.
changed_cells() {
  convert "$shots/$1.png" "$shots/$2.png" -compose difference -composite -crop 448x432+$((X + 26))+$((Y + 26)) +repage \
    -colorspace gray -threshold 8% -filter box -resize 16x16! -threshold 10% -format "%[fx:round(mean*256)]" info:
}

# EXIT TO WINDOWS on the title screen ends the program, whose pid is in $game.
exit_to_windows() {
  xdotool mousemove $((X + 338)) $((Y + 432))
  sleep 0.2
  xdotool click 1
  for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "EXIT TO WINDOWS did not end the program"
  game=""
}
