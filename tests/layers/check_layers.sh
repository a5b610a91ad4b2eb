#!/usr/bin/env bash
# Keeps the layering of docs/architecture.md true: which folder of src/ (and server/) may include which, and
# that SDL (its headers, any SDL_ name, or the toolkit's doors to it: sdlRenderer, sdlWindow, sdlRect ...) appears
# only in the toolkit, media and net layers.
# Usage: check_layers.sh [SOURCE_ROOT]   (default: the repository this script lies in)
# Exit 0 when every file keeps to the rules; 1 with one line per breach otherwise.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
[[ -d $root/src ]] || { echo "usage: $0 [SOURCE_ROOT]  (no src/ folder in $root)" >&2; exit 2; }

# The folders each folder may include from ("assets" is the generated picture library).
game="board scores toolkit media net assets flow display commands"
declare -A allowed=(
  [board]="board"
  [scores]="scores board"
  [toolkit]="toolkit"
  [media]="media toolkit"
  [net]="net toolkit"
  [flow]="$game"
  [display]="$game"
  [commands]="$game"
  [app]="$game app"
  [server]="server board scores"
)
# The folders where SDL may appear.
sdl_layers=" toolkit media net "

breaches=0
breach() {
  echo "$1"
  breaches=$((breaches + 1))
}

shopt -s nullglob
for dir in "$root"/src/*/ "$root"/server/; do
  layer=$(basename "$dir")
  [[ -n ${allowed[$layer]+set} ]] || { breach "${dir#"$root"/}: a folder the layering does not know: add it to $0 and docs/architecture.md"; continue; }
  while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    n=0
    while IFS= read -r line; do
      n=$((n + 1))
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_]+)/([^\"]*)\" ]]; then
        to=${BASH_REMATCH[1]}
        path=${BASH_REMATCH[2]}
        if [[ " ${allowed[$layer]} " != *" $to "* ]]; then
          breach "$rel:$n: $layer includes $to/$path"
        elif [[ $to == toolkit && $layer != toolkit ]]; then
          # The toolkit's SDL side and inner parts stay with the SDL layers; net shares only the font files.
          if [[ $path == sdl_canvas.hpp && $sdl_layers != *" $layer "* ]]; then
            breach "$rel:$n: $layer includes toolkit/$path (for the SDL layers only)"
          elif [[ $path == detail/* && ! ($layer == net && $path == detail/font_files.hpp) ]]; then
            breach "$rel:$n: $layer includes the toolkit's inner toolkit/$path"
          fi
        fi
      fi
      if [[ $sdl_layers != *" $layer "* ]]; then
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"](SDL2/)?SDL ]]; then
          breach "$rel:$n: SDL header in $layer"
        elif [[ $line =~ (^|[^A-Za-z0-9_])(SDL_|sdl[A-Z])[A-Za-z0-9_]* ]]; then
          breach "$rel:$n: SDL name ${BASH_REMATCH[0]#"${BASH_REMATCH[1]}"} in $layer"
        fi
      fi
    done <"$file"
  done < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) -print0 | sort -z)
done

if ((breaches > 0)); then
  echo "$breaches breach(es) of the layering (docs/architecture.md)"
  exit 1
fi
echo "layering kept: includes follow docs/architecture.md; SDL only in src/toolkit, src/media, src/net"
