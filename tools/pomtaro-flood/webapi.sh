#!/usr/bin/env bash
# Each web API attack of pomtaro-flood against a fresh pomtaro-server webapi, one after the
# other, with the honest player measured beside it and the server's memory sampled.
#   tools/pomtaro-flood/webapi.sh [BUILD_DIR] [SCENARIO...]
#   scenarios: quiet idle-one-address idle-and-slow slow headers logins reports lockout
#              (default: all)
#   env: SECONDS_EACH (20), SERVER_CPUS (0,1), CLIENT_CPUS (2,3), DATA_PARENT ($TMPDIR),
#        SERVER (the server binary, e.g. an older build's; default BUILD_DIR's)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/tools/listening.sh"
build="${1:-$root/build}"
shift || true
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(quiet idle-one-address idle-and-slow slow headers logins reports lockout)
seconds="${SECONDS_EACH:-20}"
server_cpus="${SERVER_CPUS:-0,1}"
client_cpus="${CLIENT_CPUS:-2,3}"
server="${SERVER:-$build/server/pomtaro-server}"
key="flood-key-$$"

run() {  # name, flood arguments...
  local name="$1"
  shift
  local data
  data="$(mktemp -d -p "${DATA_PARENT:-${TMPDIR:-/tmp}}")"
  POMTARO_CLIENT_KEY="$key" taskset -c "$server_cpus" "$server" webapi --port 0 \
    --data-dir "$data" >"$data/server.out" 2>"$data/server.err" &
  local pid=$!
  local port
  port="$(listening_port "$data/server.out" webapi)"
  if [ -z "$port" ]; then
    echo "server did not start"; cat "$data/server.err"; kill "$pid" 2>/dev/null; rm -rf "$data"; return 1
  fi
  echo "== $name"
  taskset -c "$client_cpus" "$build/tools/pomtaro-flood" webapi --target "127.0.0.1:$port" --key "$key" \
    --seconds "$seconds" --server-pid "$pid" "$@" || echo "(pomtaro-flood failed)"
  echo "server threads at the end: $(ls /proc/$pid/task 2>/dev/null | wc -l)"
  echo "data directory at the end: $(du -sm "$data" | cut -f1) MB"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
}

for s in "${scenarios[@]}"; do
  case "$s" in
    quiet) run quiet ;;
    idle-one-address) run idle-one-address --idle 2000 ;;
    idle-and-slow) run idle-and-slow --idle 10000 --slow 1000 --sources 200 ;;
    slow) run slow --slow 260 --slow-interval 5 ;;
    headers) run headers --header-flood 128 --sources 128 ;;
    logins) run logins --login-flood 64 ;;
    reports) run reports --report-flood 4 ;;
    lockout) run lockout --lockout 5 ;;
    *) echo "unknown scenario $s"; exit 2 ;;
  esac
done
