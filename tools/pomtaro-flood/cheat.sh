#!/usr/bin/env bash
# Each cheat of pomtaro-flood against a fresh pomtaro-server all (web API, room and chat in
# one process, SQLite), with an honest room pair timed beside it and the server's CPU and
# memory sampled.
#   tools/pomtaro-flood/cheat.sh [BUILD_DIR] [SCENARIO...]
#   scenarios: farm tolerance guess (default: all)
#   env: SECONDS_EACH (20), SERVER_CPUS (0,1), CLIENT_CPUS (2,3), DATA_PARENT ($TMPDIR),
#        SERVER (the server binary, e.g. an older build's; default BUILD_DIR's)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/tools/listening.sh"
build="${1:-$root/build}"
shift || true
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(farm tolerance guess)
seconds="${SECONDS_EACH:-20}"
server_cpus="${SERVER_CPUS:-0,1}"
client_cpus="${CLIENT_CPUS:-2,3}"
server="${SERVER:-$build/server/pomtaro-server}"

run() {  # name, flood arguments...
  local name="$1"
  shift
  local data
  data="$(mktemp -d -p "${DATA_PARENT:-${TMPDIR:-/tmp}}")"
  taskset -c "$server_cpus" "$server" all --webapi-port 0 --room-port 0 --chat-port 0 \
    --data-dir "$data" >"$data/server.out" 2>"$data/server.err" &
  local pid=$!
  local web room
  room="$(listening_port "$data/server.out" room)"
  web="$(listening_port "$data/server.out" webapi)"
  if [ -z "$web" ] || [ -z "$room" ]; then
    echo "server did not start"; cat "$data/server.err"; kill "$pid" 2>/dev/null; rm -rf "$data"; return 1
  fi
  echo "== $name"
  taskset -c "$client_cpus" "$build/tools/pomtaro-flood" cheat --webapi "127.0.0.1:$web" --room "127.0.0.1:$room" \
    --seconds "$seconds" --server-pid "$pid" "$@" || echo "(pomtaro-flood failed)"
  if [ "$name" != guess ]; then
    "$build/tools/pomtaro-admin" --data-dir "$data" suspects | sed 's/^/  suspects: /' || true
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
}

for s in "${scenarios[@]}"; do
  case "$s" in
    farm) run farm --attack farm ;;
    tolerance) run tolerance --attack tolerance ;;
    guess) run guess --attack guess ;;
    *) echo "unknown scenario $s"; exit 2 ;;
  esac
done
