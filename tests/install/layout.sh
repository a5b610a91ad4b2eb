#!/usr/bin/env bash
# Installs the build into a DESTDIR with the prefix /usr and checks that every file lands where the layout says,
# that the build tree's own best-score file stays behind, and that the texts name the installed paths. Then the
# same with another prefix: options and unit stay under it. Usage: layout.sh BUILD_DIR ROOT
set -euo pipefail
build=$1
root=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$root" "$root-opt"
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

id=org.tresvin.Tresvin
expected=(
  usr/games/murrix
  usr/sbin/tresvin-server
  usr/share/games/tresvin/tit.mpg
  usr/share/games/tresvin/help.chm
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man6/murrix.6.gz
  usr/share/man/man8/tresvin-server.8.gz
  usr/share/doc/tresvin/copyright
  usr/share/doc/tresvin/changelog.gz
  usr/share/doc/tresvin-server/copyright
  usr/share/doc/tresvin-server/changelog.gz
  lib/systemd/system/tresvin-server.service
  etc/default/tresvin-server
)
for size in 16 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png"); done
for f in po down1 down2 down3 down4 down5 bomb bigbomb error1 error2 error3 error4 yw next gameover clear up move; do
  expected+=("usr/share/games/tresvin/sou/$f.wav")
done
for f in back back1 back2 back3 back4 back5; do expected+=("usr/share/games/tresvin/sou/$f.mid"); done

for f in "${expected[@]}"; do [ -s "$root/$f" ] || fail "missing or empty: $f"; done
# Nothing else: every installed file is one of the list.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "files that the layout does not name: $extra"
for exe in usr/games/murrix usr/sbin/tresvin-server; do [ -x "$root/$exe" ] || fail "$exe is not executable"; done

# Each icon is a PNG of its size; the SVG is an SVG of the same drawing.
for size in 16 24 32 48 64 128 256; do
  got=$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
  [ "$got" = "PNG ${size}x$size" ] || fail "icon $size is $got"
done
svg=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
rsvg-convert -w 256 -h 256 "$svg" -o "$root.svg.png" || fail "the scalable icon cannot be drawn"
rmse=$(compare -metric RMSE "$root.svg.png" "$root/usr/share/icons/hicolor/256x256/apps/$id.png" null: 2>&1 |
  sed 's/.*(\(.*\))/\1/' || true)
rm -f "$root.svg.png"
awk -v e="$rmse" 'BEGIN { exit !(e < 0.01) }' || fail "the scalable icon drawn at 256 px differs from the PNG (RMSE $rmse)"

# Texts made for this prefix.
grep -q '^ExecStart=/usr/sbin/tresvin-server ' "$root/lib/systemd/system/tresvin-server.service" ||
  fail "the unit does not start /usr/sbin/tresvin-server"
grep -q '^EnvironmentFile=-/etc/default/tresvin-server$' "$root/lib/systemd/system/tresvin-server.service" ||
  fail "the unit does not read /etc/default/tresvin-server"
zcat "$root/usr/share/man/man6/murrix.6.gz" | grep -q '^\.I /usr/share/games/tresvin/help.chm$' ||
  fail "murrix(6) does not name the installed help file"
for page in man6/murrix.6.gz man8/tresvin-server.8.gz; do
  warnings=$(zcat "$root/usr/share/man/$page" | LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -ww -z 2>&1 || true)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# Another prefix keeps the options file and the unit under itself and names them so.
DESTDIR=$root-opt cmake --install "$build" --prefix /opt/tresvin >/dev/null
for f in opt/tresvin/games/murrix opt/tresvin/share/games/tresvin/sou/po.wav opt/tresvin/etc/default/tresvin-server \
         opt/tresvin/lib/systemd/system/tresvin-server.service; do
  [ -s "$root-opt/$f" ] || fail "prefix /opt/tresvin: missing $f"
done
grep -q '^ExecStart=/opt/tresvin/sbin/tresvin-server ' "$root-opt/opt/tresvin/lib/systemd/system/tresvin-server.service" ||
  fail "prefix /opt/tresvin: the unit names another server"
[ ! -e "$root-opt/etc" ] || fail "prefix /opt/tresvin: files outside the prefix"
rm -rf "$root-opt"
echo "layout: ${#expected[@]} files where they belong"
