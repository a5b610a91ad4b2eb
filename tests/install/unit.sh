#!/usr/bin/env bash
# systemd-analyze verify accepts the installed unit (with the installed server in its place), and the unit keeps
# its hardening. Usage: unit.sh ROOT
set -euo pipefail
root=$1
unit=$root/lib/systemd/system/tresvin-server.service
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for line in DynamicUser=yes StateDirectory=tresvin ProtectSystem=strict NoNewPrivileges=yes PrivateTmp=yes \
            ProtectHome=yes PrivateDevices=yes CapabilityBoundingSet= ; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
grep -q -- '--database sqlite:${STATE_DIRECTORY}/scores.sqlite' "$unit" || fail "the unit keeps its database elsewhere"
# verify checks that the command and the manual page of Documentation= exist: it sees the installed ones through
# a copy of the unit that names the installed server, and MANPATH.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|^ExecStart=/usr/sbin/|ExecStart=$root/usr/sbin/|" "$unit" >"$work/tresvin-server.service"
grep -q "^ExecStart=$root/usr/sbin/tresvin-server " "$work/tresvin-server.service" || fail "no ExecStart to check"
out=$(MANPATH=$root/usr/share/man systemd-analyze verify "$work/tresvin-server.service" 2>&1) ||
  fail "systemd-analyze verify: $out"
[ -z "$out" ] || fail "systemd-analyze verify warns: $out"
# The exposure figure of systemd's own security review, for a person to read.
systemd-analyze security --offline=yes "$work/tresvin-server.service" 2>/dev/null | tail -n 1 || true
echo "unit: systemd-analyze verify accepts it"
