#!/usr/bin/env bash
# Web API load test with wrk: battle updates and user records with session cookies at 64
# connections, a plain download as the floor, and logins. The server runs pinned to two
# cores, wrk on two others. Each line ends with the server's CPU time per request (µs).
#   tools/webapi-bench/run.sh [BUILD_DIR]
#   env: DURATION (s, 10), CONNECTIONS (64), SERVER_CPUS (0,1), CLIENT_CPUS (2,3), ACCOUNTS (64),
#        DATA_PARENT (where the database goes, default $TMPDIR; /dev/shm takes the disk out),
#        STORE (sqlite, or postgres: a private PostgreSQL 15 cluster in the data directory, on
#        PG_CPUS (4,5), reached through its Unix socket), STORE_CONNECTIONS (the node's pool)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
duration="${DURATION:-10}"
conns="${CONNECTIONS:-64}"
server_cpus="${SERVER_CPUS:-0,1}"
client_cpus="${CLIENT_CPUS:-2,3}"
accounts="${ACCOUNTS:-64}"
key="bench-key-$$"

store="${STORE:-sqlite}"
pg_bin=/usr/lib/postgresql/15/bin

data="$(mktemp -d -p "${DATA_PARENT:-${TMPDIR:-/tmp}}")"
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  [ -f "$data/pg/data/postmaster.pid" ] && as_pg "$pg_bin/pg_ctl" -D "$data/pg/data" -m fast stop >/dev/null 2>&1
  rm -rf "$data"
}
trap cleanup EXIT

store_env=()
if [ "$store" = postgres ]; then
  mkdir -p "$data/pg"
  [ "$(id -u)" -eq 0 ] && chown nobody "$data/pg" && chmod 755 "$data"
  pg_port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  as_pg "$pg_bin/initdb" -D "$data/pg/data" -U pomtaro -A trust -E UTF8 --locale=C -N >"$data/initdb.log"
  as_pg taskset -c "${PG_CPUS:-4,5}" "$pg_bin/pg_ctl" -D "$data/pg/data" -l "$data/pg/server.log" -w \
    -o "-k $data/pg -p $pg_port -c listen_addresses= -c max_connections=200" start >/dev/null
  store_env=(POMTARO_STORE_URL="postgresql://pomtaro@/postgres?host=$data/pg&port=$pg_port"
             POMTARO_STORE_CONNECTIONS="${STORE_CONNECTIONS:-16}")
fi

# Every request comes from one address here: the per-address limits are off, so that
# the figures are the server's, not the limits'.
POMTARO_CLIENT_KEY="$key" POMTARO_WEBAPI_LOGINS_PER_MINUTE=0 POMTARO_WEBAPI_ACCOUNTS_PER_HOUR=0 \
  POMTARO_WEBAPI_CONNECTIONS_PER_ADDRESS=0 env "${store_env[@]}" \
  taskset -c "$server_cpus" "$build/server/pomtaro-server" webapi --port 0 \
  --data-dir "$data" >"$data/server.out" 2>"$data/server.err" &
pid=$!
for _ in $(seq 100); do grep -q '^listening webapi' "$data/server.out" 2>/dev/null && break; sleep 0.1; done
port="$(awk '/^listening webapi/ {print $3}' "$data/server.out")"
[ -n "$port" ] || { echo "server did not start"; cat "$data/server.err"; exit 1; }
url="http://127.0.0.1:$port"

# One account and session per line: "ID COOKIE", the cookie as the game sends it back.
login_one() {
  local id="bench$1"
  curl -s -D - -o /dev/null --data "userid=$id&password=pw-$id&the_key=$key" "$url/Pomtaro/login.php" |
    tr -d '\r' | awk -v id="$id" 'tolower($1) == "set-cookie:" { sub(/; path=\/;/, ";", $0); sub(/^[^:]*: /, "", $0); print id " " $0 "; " }'
}
export -f login_one
export url key
seq "$accounts" | xargs -P 8 -I{} bash -c 'login_one {}' >"$data/cookies.txt"
[ "$(wc -l <"$data/cookies.txt")" -eq "$accounts" ] || { echo "could not log in every account"; exit 1; }

# The server's CPU time so far, in clock ticks: per request it varies less with the
# machine's other load than the request rate does.
server_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

run() {  # name script threads
  local out before requests
  before="$(server_ticks)"
  out="$(BENCH_DIR="$here" taskset -c "$client_cpus" wrk -t "$3" -c "$4" -d "${duration}s" --latency \
    -s "$here/$2" "$url" -- "$key" "$data/cookies.txt" | grep '^RESULT')"
  requests="$(sed -n 's/.*requests=\([0-9]*\).*/\1/p' <<<"$out")"
  printf '%-22s %s server_cpu_us=%s\n' "$1" "${out#RESULT }" \
    "$(awk -v t="$(( $(server_ticks) - before ))" -v n="${requests:-0}" -v hz="$(getconf CLK_TCK)" \
      'BEGIN { printf "%.1f", n ? t * 1e6 / hz / n : 0 }')"
}

echo "web API on 127.0.0.1:$port ($store store), server cores $server_cpus, wrk cores $client_cpus, ${duration}s each"
# Each battle update waits for its batch's fsync, so the disk's sync time bounds the rate:
# 64 connections / sync time. Measured here, in the same run, on the data directory's disk.
sync_ms="$(dd if=/dev/zero of="$data/sync-probe" bs=4k count=200 oflag=dsync 2>&1 |
  awk '/copied/ { for (i = 1; i <= NF; i++) if ($i == "s,") print $(i - 1) * 1000 / 200 }')"
rm -f "$data/sync-probe"
printf '%-22s %s ms per synced 4 KiB write (mean of 200)\n' "disk sync" "$sync_ms"
run "currentVersion.txt" version.lua 2 "$conns"
run "updateAfterTheBattle" battle.lua 2 "$conns"
run "userData.php" userdata.lua 2 "$conns"
run "login.php" login.lua 2 8
# Logins must not starve the rest: battle updates while logins run beside them.
BENCH_DIR="$here" taskset -c "$client_cpus" wrk -t 1 -c 4 -d "${duration}s" -s "$here/login.lua" "$url" -- \
  "$key" "$data/cookies.txt" >"$data/login-beside.txt" &
lpid=$!
sleep 0.5
run "battle beside logins" battle.lua 2 "$conns"
wait "$lpid"
printf '%-22s %s\n' "(logins beside)" "$(grep '^RESULT' "$data/login-beside.txt" | sed 's/^RESULT //')"
echo "server batches: see $data/server.err (removed on exit)"
