#!/usr/bin/env bash
# The layering check must pass a tree that keeps the rules and catch each kind of breach planted in it.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A small tree that keeps every rule, with the allowed uses of SDL and of the toolkit's SDL side.
make_tree() {
  local t=$1
  mkdir -p "$t"/src/{board,scores,toolkit/detail,media,net,flow,display,commands,app} "$t"/server
  printf '#include "board/board.hpp"\nint rules();\n' >"$t/src/board/rules.cpp"
  printf '#include "board/board.hpp"\n#include "scores/best.hpp"\n' >"$t/src/scores/best.cpp"
  printf '#include <SDL.h>\n#include "toolkit/detail/internal.hpp"\nSDL_Renderer* r;\n' >"$t/src/toolkit/paint.cpp"
  printf '#include <SDL.h>\n#include "toolkit/sdl_canvas.hpp"\nvoid f() { SDL_RenderCopy(sdlRenderer(c), 0, 0, 0); }\n' >"$t/src/media/video.cpp"
  printf '#include "toolkit/detail/font_files.hpp"\n#include <SDL_ttf.h>\n' >"$t/src/net/fonts.cpp"
  printf '// Plain drawing: no SDL here, only the canvas.\n#include "toolkit/toolkit.hpp"\n#include "net/http_client.hpp"\n' >"$t/src/flow/play.cpp"
  printf '#include "flow/form1.hpp"\n#include "board/board.hpp"\n' >"$t/src/display/view.cpp"
  printf '#include "display/view.hpp"\n#include "scores/best.hpp"\n' >"$t/src/commands/commands.cpp"
  printf '#include "app/form2.hpp"\n#include "flow/form1.hpp"\n#include "media/video.hpp"\n' >"$t/src/app/main.cpp"
  printf '#include "server/store.hpp"\n#include "board/replay.hpp"\n' >"$t/server/verify.cpp"
}

make_tree "$work/clean"
if ! out=$("$check" "$work/clean"); then
  echo "FAIL: a tree that keeps the rules was refused:"; echo "$out"; exit 1
fi

# file | line planted | what the report must name
cases=(
  "src/flow/play.cpp|#include <SDL.h>|SDL header in flow"
  "src/app/form2.cpp|#include \"SDL2/SDL_ttf.h\"|SDL header in app"
  "src/display/view.cpp|void f(SDL_Renderer* r);|SDL name SDL_Renderer in display"
  "src/commands/commands.cpp|  x = SDL_GetTicks();|SDL name SDL_GetTicks in commands"
  "src/flow/play.cpp|  auto* r = window().sdlRenderer();|SDL name sdlRenderer in flow"
  "src/app/main.cpp|  raise(form.sdlWindow());|SDL name sdlWindow in app"
  "src/board/rules.cpp|#include \"toolkit/toolkit.hpp\"|board includes toolkit/toolkit.hpp"
  "src/scores/best.cpp|#include \"flow/form1.hpp\"|scores includes flow/form1.hpp"
  "src/toolkit/paint.cpp|#include \"media/video.hpp\"|toolkit includes media/video.hpp"
  "src/media/video.cpp|#include \"net/http_client.hpp\"|media includes net/http_client.hpp"
  "src/net/fonts.cpp|#include \"flow/online.hpp\"|net includes flow/online.hpp"
  "src/flow/play.cpp|#include \"app/form2.hpp\"|flow includes app/form2.hpp"
  "src/flow/play.cpp|#include \"toolkit/sdl_canvas.hpp\"|flow includes toolkit/sdl_canvas.hpp"
  "src/app/main.cpp|#include \"toolkit/detail/fonts.hpp\"|app includes the toolkit's inner toolkit/detail/fonts.hpp"
  "src/net/fonts.cpp|#include \"toolkit/detail/internal.hpp\"|net includes the toolkit's inner toolkit/detail/internal.hpp"
  "server/verify.cpp|#include \"toolkit/toolkit.hpp\"|server includes toolkit/toolkit.hpp"
  "src/newpart/x.cpp|int x;|a folder the layering does not know"
)
failed=0
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  i=$((i + 1))
  t="$work/case$i"
  make_tree "$t"
  mkdir -p "$(dirname "$t/$file")"
  printf '%s\n' "$line" >>"$t/$file"
  if out=$("$check" "$t"); then
    echo "FAIL: not caught: '$line' in $file"; failed=1
  elif [[ $out != *"$want"* ]]; then
    echo "FAIL: '$line' in $file reported as: $out (wanted: $want)"; failed=1
  else
    echo "caught: $want"
  fi
done
exit $failed
