#!/usr/bin/env bash
# Builds the two Debian packages from this build with CPack and checks them: names, sections, the dependencies
# that dpkg-shlibdeps found, the files they carry, the server's maintainer scripts and conffile, and lintian
# without errors. Usage: packages.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
game=$out/tresvin_${version}_$arch.deb
server=$out/tresvin-server_${version}_$arch.deb
[ -s "$game" ] || fail "no $game"
[ -s "$server" ] || fail "no $server"

field() { dpkg-deb --field "$1" "$2"; }
info=$(dpkg-deb --info "$game")
echo "$info" | grep -q '^ Package: tresvin$' || fail "the game package is not called tresvin"
[ "$(field "$game" Section)" = games ] || fail "the game package is not in games"
[ "$(field "$server" Section)" = net ] || fail "the server package is not in net"
# Libraries found by dpkg-shlibdeps; FFmpeg's and libcurl, which the game opens at run time by their soname's
# major version; and the files read at run time.
depends=$(field "$game" Depends)
for dep in 'libsdl2-2.0-0 (>=' 'libfluidsynth3 (>=' libcurl4 'libc6 (>=' \
           libavformat59 libavcodec59 libswscale6 libswresample4 libavutil57 \
           fonts-dejavu-core fonts-liberation timgm6mb-soundfont; do
  [[ $depends == *"$dep"* ]] || fail "the game does not depend on $dep: $depends"
done
depends=$(field "$server" Depends)
for dep in 'libsqlite3-0 (>=' 'libpq5 (>=' 'libc6 (>='; do
  [[ $depends == *"$dep"* ]] || fail "the server does not depend on $dep: $depends"
done
[[ $depends != *libsdl2* ]] || fail "the server depends on SDL"

# Contents: the game's files in the game's package, the server's in the server's.
game_files=$(dpkg-deb --contents "$game")
server_files=$(dpkg-deb --contents "$server")
grep -q ' ./usr/games/murrix$' <<<"$game_files" || fail "the game package has no /usr/games/murrix"
grep -q ' ./usr/share/games/tresvin/sou/back.mid$' <<<"$game_files" || fail "the game package has no music"
grep -q 'tresvin-server' <<<"$game_files" && fail "the game package carries server files"
grep -q ' ./lib/systemd/system/tresvin-server.service$' <<<"$server_files" || fail "the server package has no unit"
grep -q ' ./usr/sbin/tresvin-server$' <<<"$server_files" || fail "the server package has no server"
grep -q 'games' <<<"$server_files" && fail "the server package carries game files"
# Maintainer scripts only for the service; the options file is a conffile.
game_control=$(dpkg-deb --ctrl-tarfile "$game" | tar -t)
grep -qE 'inst$|rm$' <<<"$game_control" && fail "the game package has maintainer scripts"
ctrl=$out/server-control
dpkg-deb --control "$server" "$ctrl"
for f in postinst prerm postrm; do [ -x "$ctrl/$f" ] || fail "the server package has no $f"; done
[ "$(cat "$ctrl/conffiles")" = /etc/default/tresvin-server ] || fail "the server's options file is not a conffile"
# Stripped executables.
dpkg-deb -x "$game" "$out/game-tree"
kind=$(file "$out/game-tree/usr/games/murrix")
[[ $kind == *", stripped"* ]] || fail "murrix is not stripped: $kind"

# lintian: no errors (warnings and notes are printed for a person to read).
lintian --fail-on error --no-tag-display-limit "$game" "$server" | tee "$out/lintian.txt" || fail "lintian reported errors"
echo "packages: $(basename "$game") and $(basename "$server") built, lintian without errors"
