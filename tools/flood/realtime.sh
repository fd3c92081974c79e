#!/usr/bin/env bash
# Each real-time attack of pomtaro-flood against a fresh pomtaro-server room or chat (max_ccu
# 50, as an operator's small test server), one after the other, with the honest players
# measured beside it and the server's memory and CPU sampled.
#   tools/flood/realtime.sh [BUILD_DIR] [SCENARIO...]
#   scenarios: room-quiet room-empty room-unticketed room-one-ticket
#              chat-quiet chat-empty chat-unticketed chat-one-ticket (default: all)
#   env: SECONDS_EACH (20), SERVER_CPUS (0), CLIENT_CPUS (1,2), DATA_PARENT ($TMPDIR),
#        SERVER (the pomtaro-server to attack; default: the build's)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
shift || true
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] ||
  scenarios=(room-quiet room-empty room-unticketed room-one-ticket chat-quiet chat-empty chat-unticketed chat-one-ticket)
seconds="${SECONDS_EACH:-20}"
server_cpus="${SERVER_CPUS:-0}"
client_cpus="${CLIENT_CPUS:-1,2}"
server="${SERVER:-$build/server/pomtaro-server}"

run() {  # name, service, flood arguments...
  local name="$1" service="$2"
  shift 2
  local data
  data="$(mktemp -d -p "${DATA_PARENT:-${TMPDIR:-/tmp}}")"
  POMTARO_MAX_CCU=50 taskset -c "$server_cpus" "$server" "$service" --port 0 --data-dir "$data" \
    >"$data/server.out" 2>"$data/server.err" &
  local pid=$!
  for _ in $(seq 100); do grep -q "^listening $service" "$data/server.out" 2>/dev/null && break; sleep 0.1; done
  local port
  port="$(awk -v s="$service" '$1 == "listening" && $2 == s {print $3}' "$data/server.out")"
  if [ -z "$port" ]; then
    echo "server did not start"; cat "$data/server.err"; kill "$pid" 2>/dev/null; rm -rf "$data"; return 1
  fi
  echo "== $name"
  taskset -c "$client_cpus" "$build/tools/pomtaro-flood" "$service" --target "127.0.0.1:$port" \
    --seconds "$seconds" --server-pid "$pid" "$@" || echo "(pomtaro-flood failed)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
}

for s in "${scenarios[@]}"; do
  service="${s%%-*}"
  case "${s#*-}" in
    quiet) run "$s" "$service" ;;
    empty) run "$s" "$service" --empty 20000 ;;
    unticketed) run "$s" "$service" --unticketed 60 --reconnect 5 ;;
    one-ticket) run "$s" "$service" --one-ticket 60 ;;
    *) echo "unknown scenario $s"; exit 2 ;;
  esac
done
