#!/usr/bin/env bash
# Each real-time attack of pomtaro-flood against a fresh pomtaro-server room or chat (max_ccu
# 50, as an operator's small test server), one after the other, with the honest players
# measured beside it and the server's memory and CPU sampled, and the datagrams the kernel
# dropped for full receive buffers (counted machine-wide, from /proc/net/snmp). "idle" runs
# no flood: the server's CPU time and threads over IDLE_SECONDS with nobody connected.
#   tools/pomtaro-flood/realtime.sh [BUILD_DIR] [SCENARIO...]
#   scenarios: room-quiet room-empty room-unticketed room-one-ticket room-idle
#              chat-quiet chat-empty chat-unticketed chat-one-ticket chat-idle (default: all but idle)
#              silent, from 4 addresses, filling the pending seats: room-silent chat-silent;
#                   2,080 from 130 addresses: room-silent-many
#              big, unticketed peers sending 32 MiB packets: room-big (16 from one address),
#                   room-big-many (64 from 4 addresses)
#              handshakes, full handshakes started over at once: room-handshakes (512 from 8
#                   addresses), room-handshakes-many (3,000 from 60)
#              (these and idle only when named)
#   env: SECONDS_EACH (20), EMPTY_RATE (20000), IDLE_SECONDS (60), SERVER_CPUS (0),
#        CLIENT_CPUS (1,2), DATA_PARENT ($TMPDIR),
#        SERVER (the pomtaro-server to attack; default: the build's)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/tools/listening.sh"
build="${1:-$root/build}"
shift || true
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] ||
  scenarios=(room-quiet room-empty room-unticketed room-one-ticket chat-quiet chat-empty chat-unticketed chat-one-ticket)
seconds="${SECONDS_EACH:-20}"
empty_rate="${EMPTY_RATE:-20000}"
idle_seconds="${IDLE_SECONDS:-60}"
server_cpus="${SERVER_CPUS:-0}"
client_cpus="${CLIENT_CPUS:-1,2}"
server="${SERVER:-$build/server/pomtaro-server}"

udp_counters() {  # InErrors RcvbufErrors, machine-wide
  awk '$1 == "Udp:" && $2 ~ /^[0-9]/ {print $4, $6}' /proc/net/snmp
}
drop_difference() {  # before: InErrors RcvbufErrors; after: the same
  echo "$(($3 - $1)) UDP receive errors, $(($4 - $2)) of them for full receive buffers (whole machine)"
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
idle() {  # pid: CPU time and threads while nobody is connected
  local before after
  sleep 2
  before="$(cpu_ticks "$1")"
  sleep "$idle_seconds"
  after="$(cpu_ticks "$1")"
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" \
    'BEGIN {printf "  idle %d s: %.2f s of CPU (%.2f %% of a core)\n", s, t / hz, 100 * t / hz / s}'
  echo "  threads: $(awk '$1 == "Threads:" {print $2}' "/proc/$1/status")"
}

run() {  # name, service, flood arguments...
  local name="$1" service="$2"
  shift 2
  local data
  data="$(mktemp -d -p "${DATA_PARENT:-${TMPDIR:-/tmp}}")"
  POMTARO_LINK_URL= POMTARO_MAX_CCU=50 taskset -c "$server_cpus" "$server" "$service" --port 0 --data-dir "$data" \
    >"$data/server.out" 2>"$data/server.err" &
  local pid=$!
  local port
  port="$(listening_port "$data/server.out" "$service")"
  if [ -z "$port" ]; then
    echo "server did not start"; cat "$data/server.err"; kill "$pid" 2>/dev/null; rm -rf "$data"; return 1
  fi
  echo "== $name"
  if [ "${1:-}" = idle ]; then
    idle "$pid"
  else
    local drops_before
    drops_before="$(udp_counters)"
    taskset -c "$client_cpus" "$build/tools/pomtaro-flood" "$service" --target "127.0.0.1:$port" \
      --seconds "$seconds" --server-pid "$pid" "$@" || echo "(pomtaro-flood failed)"
    # shellcheck disable=SC2086
    echo "  kernel: $(drop_difference $drops_before $(udp_counters))"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
}

for s in "${scenarios[@]}"; do
  service="${s%%-*}"
  case "${s#*-}" in
    quiet) run "$s" "$service" ;;
    empty) run "$s" "$service" --empty "$empty_rate" ;;
    idle) run "$s" "$service" idle ;;
    unticketed) run "$s" "$service" --unticketed 60 --reconnect 5 ;;
    one-ticket) run "$s" "$service" --one-ticket 60 ;;
    silent) run "$s" "$service" --unticketed 64 --sources 4 --reconnect 60 ;;
    big) run "$s" "$service" --big-packets 16 --reconnect 60 ;;
    big-many) run "$s" "$service" --big-packets 64 --sources 4 --reconnect 60 ;;
    handshakes) run "$s" "$service" --handshakes 512 --sources 8 ;;
    silent-many) run "$s" "$service" --unticketed 2080 --sources 130 --reconnect 60 ;;
    handshakes-many) run "$s" "$service" --handshakes 3000 --sources 60 ;;
    *) echo "unknown scenario $s"; exit 2 ;;
  esac
done
