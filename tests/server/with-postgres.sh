#!/usr/bin/env bash
# Runs a command beside a PostgreSQL server of its own: a fresh cluster in a temporary folder, reached only
# through a Unix socket in that folder, stopped and removed afterwards. The command finds it through
# TRESVIN_TEST_PG_HOST (the socket folder; the cluster is in its data/), TRESVIN_TEST_PG_PORT and
# TRESVIN_TEST_PG_BIN (PostgreSQL's programs); the superuser is "postgres", with trust authentication on the
# socket. As root, the cluster runs as the postgres user. TRESVIN_PG_DURABLE=1 keeps PostgreSQL's own
# durability settings (for benchmarks).
set -euo pipefail
bin=${TRESVIN_PG_BIN:-/usr/lib/postgresql/15/bin}
dir=$(mktemp -d "${TMPDIR:-/tmp}/tresvin-pg.XXXXXX")
port=$((20000 + RANDOM % 20000))  # names the socket file only: nothing listens on TCP
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$dir"
  as_pg=(runuser -u postgres --)
fi
cleanup() {
  "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if ! "${as_pg[@]}" "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1
then
  cat "$dir/initdb.log" >&2
  exit 1
fi
# Durability is of no use to a throw-away cluster, unless a benchmark asks for it (TRESVIN_PG_DURABLE=1).
options="-k $dir -p $port -c listen_addresses= -c max_connections=300"
if [ "${TRESVIN_PG_DURABLE:-0}" != 1 ]; then
  options+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
fi
if ! "${as_pg[@]}" "$bin/pg_ctl" -D "$dir/data" -w -t 120 -l "$dir/server.log" start -o "$options" >/dev/null
then
  cat "$dir/server.log" >&2
  exit 1
fi
export TRESVIN_TEST_PG_HOST=$dir TRESVIN_TEST_PG_PORT=$port TRESVIN_TEST_PG_BIN=$bin
"$@"
