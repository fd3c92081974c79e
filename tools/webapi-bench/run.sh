#!/usr/bin/env bash
# Web API load test with wrk: battle updates and user records with session cookies at 64
# connections, a plain download as the floor, and logins. The server runs pinned to two
# cores, wrk on two others. Each line ends with the server's CPU time per request (µs), and
# PostgreSQL's on that store.
#   tools/webapi-bench/run.sh [BUILD_DIR]
#   env: DURATION (s, 10), CONNECTIONS (64), SERVER_CPUS (0,1), CLIENT_CPUS (2,3), ACCOUNTS (64),
#        DATA_PARENT (where the database goes, default $TMPDIR; /dev/shm takes the disk out),
#        STORE (sqlite, or postgres: a private PostgreSQL 15 cluster in the data directory, on
#        PG_CPUS (4,5), reached through its Unix socket), STORE_CONNECTIONS (each node's pool),
#        NODES (1; more needs STORE=postgres: that many web API nodes on the one store, each on
#        its own cores from SERVER_CPUS, one list per node: "0,1 6,7"; wrk's threads take the
#        nodes in turn, and the server CPU time is all nodes' together),
#        SERVER (the pomtaro-server to measure, e.g. an older build's; default BUILD_DIR's)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
duration="${DURATION:-10}"
conns="${CONNECTIONS:-64}"
nodes="${NODES:-1}"
[ "$nodes" -ge 2 ] && default_cpus="0,1 6,7 8,9 10,11" || default_cpus="0,1"
read -r -a server_cpus <<<"${SERVER_CPUS:-$default_cpus}"
[ "${#server_cpus[@]}" -ge "$nodes" ] || { echo "SERVER_CPUS names cores for fewer than $nodes nodes"; exit 1; }
client_cpus="${CLIENT_CPUS:-2,3}"
accounts="${ACCOUNTS:-64}"
server="${SERVER:-$build/server/pomtaro-server}"
key="bench-key-$$"

store="${STORE:-sqlite}"
. "$root/tools/postgres/private-cluster.sh"
. "$root/tools/listening.sh"

data="$(mktemp -d -p "${DATA_PARENT:-${TMPDIR:-/tmp}}")"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  pg_private_stop "$data/pg"
  rm -rf "$data"
}
trap cleanup EXIT

pids=()
store_env=()
[ "$nodes" -eq 1 ] || [ "$store" = postgres ] || { echo "NODES=$nodes needs STORE=postgres (one store they share)"; exit 1; }
if [ "$store" = postgres ]; then
  pg_private_start "$data/pg" "${PG_CPUS:-4,5}"
  store_env=(POMTARO_STORE_URL="$pg_private_url" POMTARO_STORE_CONNECTIONS="${STORE_CONNECTIONS:-16}")
fi

# Every request comes from one address here: the per-address limits are off, so that
# the figures are the server's, not the limits'.
ports=()
for i in $(seq "$nodes"); do
  POMTARO_CLIENT_KEY="$key" POMTARO_WEBAPI_LOGINS_PER_MINUTE=0 POMTARO_WEBAPI_ACCOUNTS_PER_HOUR=0 \
    POMTARO_WEBAPI_CONNECTIONS_PER_ADDRESS=0 env "${store_env[@]}" \
    taskset -c "${server_cpus[$((i - 1))]}" "$server" webapi --port 0 \
    --data-dir "$data/node$i" >"$data/server$i.out" 2>"$data/server$i.err" &
  pids+=($!)
  port="$(listening_port "$data/server$i.out" webapi)"
  [ -n "$port" ] || { echo "server $i did not start"; cat "$data/server$i.err"; exit 1; }
  ports+=("$port")
done
port="${ports[0]}"
url="http://127.0.0.1:$port"
# wrk's threads take the nodes in turn (common.lua).
BENCH_NODES="$(printf '127.0.0.1:%s ' "${ports[@]}")"
export BENCH_NODES
threads=$(( nodes > 2 ? nodes : 2 ))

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
server_ticks() { for p in "${pids[@]}"; do cat "/proc/$p/stat"; done | awk '{ t += $14 + $15 } END { print t }'; }
# PostgreSQL's too (the postmaster and its backends), for the postgres store.
pg_ticks() {
  local pm
  pm="$(head -1 "$data/pg/data/postmaster.pid" 2>/dev/null)" || { echo 0; return; }
  for p in "$pm" $(pgrep -P "$pm"); do cat "/proc/$p/stat" 2>/dev/null; done | awk '{ t += $14 + $15 } END { print t + 0 }'
}
per_request_us() {  # ticks requests
  awk -v t="$1" -v n="${2:-0}" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", n ? t * 1e6 / hz / n : 0 }'
}

run() {  # name script threads
  local out before pg_before requests
  before="$(server_ticks)"
  pg_before="$(pg_ticks)"
  out="$(BENCH_DIR="$here" taskset -c "$client_cpus" wrk -t "$3" -c "$4" -d "${duration}s" --latency \
    -s "$here/$2" "$url" -- "$key" "$data/cookies.txt" | grep '^RESULT')"
  requests="$(sed -n 's/.*requests=\([0-9]*\).*/\1/p' <<<"$out")"
  printf '%-22s %s server_cpu_us=%s%s\n' "$1" "${out#RESULT }" \
    "$(per_request_us "$(( $(server_ticks) - before ))" "$requests")" \
    "${pg_private_url:+ pg_cpu_us=$(per_request_us "$(( $(pg_ticks) - pg_before ))" "$requests")}"
}

echo "web API: $nodes node(s) on ports ${ports[*]} ($store store), server cores ${server_cpus[*]:0:$nodes}, wrk cores $client_cpus${pg_private_url:+, PostgreSQL cores ${PG_CPUS:-4,5}}, ${duration}s each"
# Each battle update waits for its batch's fsync, so the disk's sync time bounds the rate:
# 64 connections / sync time. Measured here, in the same run, on the data directory's disk.
sync_ms="$(dd if=/dev/zero of="$data/sync-probe" bs=4k count=200 oflag=dsync 2>&1 |
  awk '/copied/ { for (i = 1; i <= NF; i++) if ($i == "s,") print $(i - 1) * 1000 / 200 }')"
rm -f "$data/sync-probe"
printf '%-22s %s ms per synced 4 KiB write (mean of 200)\n' "disk sync" "$sync_ms"
run "currentVersion.txt" version.lua "$threads" "$conns"
run "updateAfterTheBattle" battle.lua "$threads" "$conns"
run "userData.php" userdata.lua "$threads" "$conns"
run "login.php" login.lua "$threads" 8
# Logins must not starve the rest: battle updates while logins run beside them.
BENCH_DIR="$here" taskset -c "$client_cpus" wrk -t 1 -c 4 -d "${duration}s" -s "$here/login.lua" "$url" -- \
  "$key" "$data/cookies.txt" >"$data/login-beside.txt" &
lpid=$!
sleep 0.5
run "battle beside logins" battle.lua "$threads" "$conns"
wait "$lpid"
printf '%-22s %s\n' "(logins beside)" "$(grep '^RESULT' "$data/login-beside.txt" | sed 's/^RESULT //')"
echo "server batches: see $data/server*.err (removed on exit)"
