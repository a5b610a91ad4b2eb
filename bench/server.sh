#!/usr/bin/env bash
# Benchmark of the score server: wrk against 127.0.0.1, keep-alive, each run bounded in time. The ranking page
# and submissions on SQLite and on PostgreSQL (a throw-away cluster with PostgreSQL's normal durability), and
# the same ranking page served as a static file by nginx for scale. Then the same stores holding ROWS results
# (1,000,000 by default, made in the first version's schema, which the server migrates at start): submissions of
# a random score and of 0 (the lowest), and the page with `mc` of the lowest and of a middle entry. With
# BASELINE=path/to/an/earlier/tresvin-server those cases run for that server too, on a copy of the same data,
# side by side in the same run (the machine is shared: compare the ratios). Prints Markdown tables; stops by
# itself after about (5 + 8 or 16) x DURATION seconds plus set-up (seeding and migrating take a minute or two).
#
#   bench/server.sh [BUILD_DIR]      default build; DURATION (10 s), CONNECTIONS (32), THREADS (2) for wrk,
#                                    ROWS (1000000), BASELINE (none)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
server=$PWD/$build/run/tresvin-server
duration=${DURATION:-10}
connections=${CONNECTIONS:-32}
wrk_threads=${THREADS:-2}
rows=${ROWS:-1000000}
baseline=${BASELINE:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/tresvin-bench.XXXXXX")
chmod 755 "$work"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

[ -x "$server" ] || { echo "bench: no $server; build first (scripts/build.sh normal)" >&2; exit 1; }

# GET over bash's /dev/tcp, so that nothing beyond wrk is needed; prints the body.
http_get() {
  local port=$1 target=$2
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$target" >&3
  sed '1,/^\r$/d' <&3
  exec 3<&-
}

# Starts tresvin-server on a free port with the database given; sets $port.
start_server() {
  local log=$work/server-$RANDOM.log
  : >"$log"  # there before the server opens it: on a busy machine the first look can come first
  "${use_server:-$server}" --listen 127.0.0.1:0 --database "$1" --rate-limit 0 --threads "$connections" 2>"$log" &
  pids+=($!)
  for _ in $(seq 3000); do  # migrating a million results takes a while
    port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log")
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "bench: the server did not start:" >&2
  cat "$log" >&2
  exit 1
}

stop_server() {
  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
}

# 150 results, so that the ranking page is full (100 rows, about 12 KB).
seed() {
  local i
  for i in $(seq 150); do
    http_get "$1" "/Tresvin/submit-score.php?score=$((RANDOM * 60 + i))&name=Player%20$i&address=Town%20$i" >/dev/null
  done
}

cat >"$work/submit0.lua" <<'LUA'
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", "/Tresvin/submit-score.php?score=0&name=Zero%20" .. n .. "&address=Here")
end
LUA

cat >"$work/submit.lua" <<'LUA'
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", "/Tresvin/submit-score.php?score=" .. math.random(0, 3000000) ..
                    "&name=Bench%20" .. n .. "&address=Here")
end
LUA

# Typical expert games of the small random player (one level to Game Over each) and their records: each
# submission of one is replayed by the server before it is stored, verified. 200 games, so that equal scores
# stay as rare as among the plain submissions' random ones.
record_tool=$PWD/$build/bench/bench_game_record
[ -x "$record_tool" ] || { echo "bench: no $record_tool; build first" >&2; exit 1; }
"$record_tool" 1 200 >"$work/games.txt"
read -r game_score game_record <"$work/games.txt"
record_chars=$(awk '{ n += length($2) } END { printf "%.0f", n / NR }' "$work/games.txt")
# The same submissions with (submit-game.lua) and without (submit-game-plain.lua) their records.
for with in "" "-plain"; do
  {
    echo 'local games = {'
    awk '{ printf "  {%s, \"%s\"},\n", $1, $2 }' "$work/games.txt"
    echo '}'
    echo "local record = $([ -z "$with" ] && echo true || echo false)"
    cat <<'LUA'
local n = 0
request = function()
  n = n + 1
  local g = games[math.random(#games)]
  return wrk.format("GET", "/Tresvin/submit-score.php?score=" .. g[1] .. "&name=Game%20" .. n ..
                    "&address=Here" .. (record and ("&game=" .. g[2]) or ""))
end
LUA
  } >"$work/submit-game$with.lua"
done

to_ms() {  # wrk's 1.23us / 4.56ms / 1.20s as milliseconds
  awk -v v="$1" 'BEGIN {
    n = v + 0
    if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n += 0; else if (v ~ /s$/) n *= 1000
    printf "%.2f", n }'
}

# Runs wrk and prints one table row.
measure() {
  local what=$1 url=$2 script=${3:-}
  local out
  out=$(wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency ${script:+-s "$script"} "$url")
  local rps p50 p99 non2xx socket
  rps=$(awk '/^Requests\/sec:/ {printf "%.0f", $2}' <<<"$out")
  p50=$(to_ms "$(awk '$1 == "50%" {print $2}' <<<"$out")")
  p99=$(to_ms "$(awk '$1 == "99%" {print $2}' <<<"$out")")
  non2xx=$(awk '/Non-2xx or 3xx responses:/ {print $NF}' <<<"$out")
  # connect, read, write and timeout errors (wrk prints the line only when there were any)
  socket=$(awk '/Socket errors:/ {n = 0; for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+,?$/) n += $i; print n}' <<<"$out")
  printf '| %s | %s | %s | %s | %s |\n' "$what" "$rps" "$p50" "$p99" "$((${non2xx:-0} + ${socket:-0}))"
}

# The key of result i in the seeded data; the last one has the score 0, the lowest of all.
seed_key() { printf '%032x' "$1"; }

# The cases at ROWS results, for the server given as $1 (a label) against the database $2.
measure_million() {
  local label=$1
  start_server "$2"
  local base=http://127.0.0.1:$port
  measure "$label: page ?mc= lowest entry" "$base/Tresvin/internet-score-ranking.php?mc=$(seed_key "$rows")"
  measure "$label: page ?mc= middle entry" "$base/Tresvin/internet-score-ranking.php?mc=$(seed_key $((rows / 2)))"
  measure "$label: submissions, random score" "$base/" "$work/submit.lua"
  measure "$label: submissions, score 0" "$base/" "$work/submit0.lua"
  stop_server
}

# ROWS results as the first version of the server stored them: random scores, the last one 0.
million_sql() {
  local series=$1
  cat <<SQL
CREATE TABLE scores (id $2 PRIMARY KEY, key TEXT NOT NULL UNIQUE, score INTEGER NOT NULL CHECK (score >= 0),
  name TEXT NOT NULL, address TEXT NOT NULL, client TEXT NOT NULL, created $3 NOT NULL);
CREATE INDEX scores_rank ON scores (score DESC, id);
$series
INSERT INTO scores SELECT i, $4, CASE WHEN i = $rows THEN 0 ELSE $5 END, 'Player ' || i, 'Town', '192.0.2.1',
  1700000000 FROM n;
SQL
}

# The PostgreSQL runs, inside the cluster that with-postgres.sh starts for them (see below).
if [ "${2:-}" = --postgres-million ]; then
  pg="host=$TRESVIN_TEST_PG_HOST port=$TRESVIN_TEST_PG_PORT user=postgres"
  psql "$pg dbname=postgres" -q -c "CREATE DATABASE million_a" >/dev/null
  million_sql "WITH n(i) AS (SELECT generate_series(1, $rows))" bigserial bigint "lpad(to_hex(i), 32, '0')" \
    "(random() * 3000000)::int + 1" | psql "$pg dbname=million_a" -q -v ON_ERROR_STOP=1 >/dev/null
  psql "$pg dbname=million_a" -q -c "SELECT setval('scores_id_seq', $rows)" -c "VACUUM ANALYZE scores" >/dev/null
  psql "$pg dbname=postgres" -q -c "CREATE DATABASE million_b TEMPLATE million_a" >/dev/null
  measure_million "PostgreSQL $rows" "$pg dbname=million_a"
  if [ -n "$baseline" ]; then use_server=$baseline measure_million "PostgreSQL $rows, baseline" "$pg dbname=million_b"; fi
  exit 0
fi

if [ "${2:-}" = --postgres-part ]; then
  start_server "host=$TRESVIN_TEST_PG_HOST port=$TRESVIN_TEST_PG_PORT user=postgres dbname=postgres"
  seed "$port"
  measure "PostgreSQL: ranking page" "http://127.0.0.1:$port/Tresvin/internet-score-ranking.php"
  measure "PostgreSQL: submissions" "http://127.0.0.1:$port/" "$work/submit.lua"
  stop_server
  exit 0
fi

echo "Tresvin score server benchmark: wrk -t$wrk_threads -c$connections -d${duration}s, keep-alive, 127.0.0.1;"
echo "$(nproc) cores, load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| Case | Requests/s | p50 (ms) | p99 (ms) | Errors |"
echo "|---|---:|---:|---:|---:|"

start_server "sqlite:$work/scores.sqlite"
seed "$port"
http_get "$port" /Tresvin/internet-score-ranking.php >"$work/ranking.html"
measure "SQLite: ranking page" "http://127.0.0.1:$port/Tresvin/internet-score-ranking.php"
measure "SQLite: submissions" "http://127.0.0.1:$port/" "$work/submit.lua"
stop_server
# Typical expert games sent with and without their records, each on a fresh file, so that the difference is the
# replay (the rank count grows with the table).
start_server "sqlite:$work/games-plain.sqlite"
measure "SQLite: typical expert games, sent without their record" "http://127.0.0.1:$port/" "$work/submit-game-plain.lua"
stop_server
start_server "sqlite:$work/games.sqlite"
[ "$(http_get "$port" "/Tresvin/submit-score.php?score=$game_score&name=Check&address=x&game=$game_record" |
    cut -d'#' -f1)" -ge 1 ] || { echo "bench: the game record was refused" >&2; exit 1; }
measure "SQLite: the same with their record (about $record_chars chars), replayed" "http://127.0.0.1:$port/" \
  "$work/submit-game.lua"
stop_server

TRESVIN_PG_DURABLE=1 tests/server/with-postgres.sh "$0" "$build" --postgres-part

# The same page as a static file from nginx, for scale.
mkdir -p "$work/www" "$work/nginx"
cp "$work/ranking.html" "$work/www/ranking.html"
chmod -R a+rX "$work/www"
nginx_port=$((20000 + RANDOM % 20000))
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 2;
pid $work/nginx/nginx.pid;
events { worker_connections 1024; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  types { text/html html; }
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
nginx -p "$work/nginx" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
pids+=($!)
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break; sleep 0.1; done
measure "nginx: the same page, static" "http://127.0.0.1:$nginx_port/ranking.html"
kill "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'

echo
echo "With $rows results$([ -n "$baseline" ] && echo ", this build and the baseline $baseline"):"
echo
echo "| Case | Requests/s | p50 (ms) | p99 (ms) | Errors |"
echo "|---|---:|---:|---:|---:|"
million_sql "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)" INTEGER INTEGER \
  "printf('%032x', i)" "abs(random()) % 3000000 + 1" | sqlite3 "$work/million.sqlite"
cp "$work/million.sqlite" "$work/million-baseline.sqlite"
measure_million "SQLite $rows" "sqlite:$work/million.sqlite"
if [ -n "$baseline" ]; then use_server=$baseline measure_million "SQLite $rows, baseline" "sqlite:$work/million-baseline.sqlite"; fi
TRESVIN_PG_DURABLE=1 tests/server/with-postgres.sh "$0" "$build" --postgres-million
