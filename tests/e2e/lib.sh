# Shared by the scripts that run the real game under Xvfb: sourced with the executable in $exe and the run folder
# in $run. The program runs from a folder of its own, so that its best-score file and its single-instance lock are
# the script's; openbox manages the windows. Sets $work, $X, $Y (the game window's corner on a 1024 x 768 screen)
# and kills what it started on exit.
work=$(mktemp -d)
game=""
ob=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$ob" ] && kill "$ob" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$exe" "$work/murrix"
cp -r "$run/sou" "$work/sou"
cp "$run/tit.mpg" "$work/tit.mpg"
rm -f "$work/sou/murrix"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# openbox announces itself on the root window before it has finished starting; a window mapped in between can
# leave SDL waiting for a map notification that never comes. Its --startup command runs once it is ready.
openbox --startup "touch $work/wm-ready" >/dev/null 2>&1 &
ob=$!
for _ in $(seq 100); do [ -e "$work/wm-ready" ] && break; sleep 0.1; done
X=192
Y=144
# A click at window pixels x y.
press() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 0.15
  xdotool click 1
}
