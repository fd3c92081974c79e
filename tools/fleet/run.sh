#!/usr/bin/env bash
# The whole stack as a fleet on one machine, each node in a network namespace of its own
# behind its own address on one private bridge: the web API (with its store), Redis, two room
# nodes and two chat nodes sharing the directory in Redis, and the bots. Three bots in four
# enter through the first room and chat nodes, the rest through the second; a room goes to
# the node placement picks, so the room nodes end up holding other shares than they were
# entered by. Prints what it measured: the nodes as the directory lists them, each node's
# users and rooms in the battle, the bots seated on another room node than they entered,
# how long the lobby took to empty after the battle, the servers' CPU, and the bots'
# battles and kills against what the store holds.
#   tools/fleet/run.sh [--count N] [--seconds S] [--room-size N] [--store sqlite|postgres] [--keep]
#     --count N      bots (default 64)             --seconds S  how long they play (default 60)
#     --room-size N  bots per room (default 16)    --keep       keep the work folder, say where
#     --store        the web API's store: SQLite in its data folder (default), or a private
#                    PostgreSQL cluster reached over its Unix socket
#   env: POMTARO_BUILD_DIR (default build/)
# Needs root (it makes namespaces, a bridge and veth pairs; all are removed at the end).
# Exit code 0 only when the bots ended well and every check held.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${POMTARO_BUILD_DIR:-$root/build}"
given=("$@")
count=64 seconds=60 room_size=16 store=sqlite keep=
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --room-size) room_size="$2"; shift 2 ;;
    --store) store="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "fleet: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$store" in sqlite|postgres) ;; *) echo "fleet: --store is sqlite or postgres" >&2; exit 2 ;; esac
[ "$seconds" -ge 10 ] || { echo "fleet: --seconds is 10 at least" >&2; exit 2; }
[ "$count" -ge 4 ] || { echo "fleet: --count is 4 at least (bots enter through both nodes)" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
  # A developer with sudo (as scripts/setup uses) runs it through sudo without a prompt.
  if sudo -n true 2>/dev/null; then exec sudo -n --preserve-env=POMTARO_BUILD_DIR "$0" "${given[@]}"; fi
  echo "fleet: must run as root: it makes network namespaces and a bridge (try: sudo $0 ${given[*]})" >&2
  exit 2
fi
for tool in ip jq redis-server redis-cli; do
  command -v "$tool" >/dev/null || { echo "fleet: needs $tool (scripts/setup installs it)" >&2; exit 2; }
done

# Each run has namespaces of its own, the bridge among them in one more (the hub): nothing is
# added to the machine's own network, and two runs at once never meet.
run="pf$$"
hub="$run-hub"
declare -A address_of=([web]=10.77.0.1 [redis]=10.77.0.2 [room1]=10.77.0.11 [room2]=10.77.0.12
  [chat1]=10.77.0.21 [chat2]=10.77.0.22 [bots]=10.77.0.31)
nodes=(web redis room1 room2 chat1 chat2 bots)
work="$(mktemp -d -t pomtaro-fleet-XXXXXX)"
declare -A pid_of=()
made=()
. "$root/tools/postgres/private-cluster.sh"
cleanup() {
  for p in "${pid_of[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pg_private_stop "$work/pg"
  for ns in "${made[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
  if [ -n "$keep" ]; then echo "fleet: kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

in_ns() { local node="$1"; shift; ip netns exec "$run-$node" "$@"; }
ip netns add "$hub"
made+=("$hub")
ip -n "$hub" link add br0 type bridge
ip -n "$hub" link set br0 up
for node in "${nodes[@]}"; do
  ip netns add "$run-$node"
  made+=("$run-$node")
  ip link add eth0 netns "$run-$node" type veth peer name "v-$node" netns "$hub"
  ip -n "$hub" link set "v-$node" master br0 up
  ip -n "$run-$node" addr add "${address_of[$node]}/24" dev eth0
  ip -n "$run-$node" link set eth0 up
  ip -n "$run-$node" link set lo up
done

. "$root/tools/botcheck/lib.sh"
botcheck_open_caps "$count"
if [ "$store" = postgres ]; then
  # PostgreSQL listens on no address, only its socket, which the web API's node opens.
  pg_private_start "$work/pg"
  export POMTARO_STORE_URL="$pg_private_url"
  admin_store=(--store "$pg_private_url")
else
  admin_store=(--data-dir "$work/web")
fi
# Every node listens on its usual port at its own address.
webapi="${address_of[web]}:7700"
directory="redis://${address_of[redis]}:6379/0"
start() {  # name, node, command...
  local name="$1" node="$2"
  shift 2
  mkdir -p "$work/$name"
  # Not through a function: the process kept is the program itself (ip execs it), not a shell.
  ip netns exec "$run-$node" "$@" >"$work/$name.out" 2>"$work/$name.log" &
  pid_of[$name]=$!
}
alive() {
  for node in "${!pid_of[@]}"; do
    kill -0 "${pid_of[$node]}" 2>/dev/null || { tail -5 "$work/$node.log" >&2; echo "fleet: $node ended" >&2; exit 2; }
  done
}
listening() { grep -q '^listening ' "$work/$1.out" 2>/dev/null; }
wait_until() {  # what, condition command...
  local what="$1"
  shift
  for _ in $(seq 300); do
    "$@" && return 0
    alive
    sleep 0.1
  done
  echo "fleet: $what did not happen in 30 s" >&2
  exit 2
}

start redis redis redis-server --port 6379 --bind "${address_of[redis]}" --protected-mode no --save "" --appendonly no \
  --dir "$work/redis" --daemonize no --logfile "$work/redis/redis.log"
POMTARO_WEBAPI_BIND="${address_of[web]}" start web web "$build/server/pomtaro-server" webapi --port 7700 --data-dir "$work/web"
wait_until "Redis answering" in_ns bots redis-cli -h "${address_of[redis]}" ping >/dev/null 2>&1
wait_until "the web API listening" listening web
for service in room chat; do
  port=$([ "$service" = room ] && echo 7701 || echo 7702)
  for i in 1 2; do
    POMTARO_LINK_URL="http://$webapi" POMTARO_DIRECTORY_URL="$directory" POMTARO_PUBLIC_HOST="${address_of[$service$i]}" \
      start "$service$i" "$service$i" "$build/server/pomtaro-server" "$service" --port "$port" --data-dir "$work/$service$i"
  done
done
for node in room1 room2 chat1 chat2; do wait_until "$node listening" listening "$node"; done

# Every answer is also kept, one a line with the time, for a look afterwards (--keep).
status() {
  local answer
  answer="$(in_ns bots "$build/tools/pomtaro-admin" --directory "$directory" status 2>>"$work/status.log")" || return 1
  echo "$(date +%s.%N) $answer" >>"$work/status.lines"
  echo "$answer"
}
listed() {  # service: how many of its nodes the directory lists
  status 2>/dev/null | jq -e --arg s "$1" '[.nodes[] | select(.service == $s)] | length == 2' >/dev/null
}
wait_until "both room nodes in the directory" listed room
wait_until "both chat nodes in the directory" listed chat
show_nodes() {  # when
  jq -r --arg when "$1" '.nodes | sort_by(.service, .address)[] |
    "fleet: \($when): \(.service) node \(.address) ccu \(.ccu) rooms \(.rooms)"' <<<"$2"
}
show_nodes "at start" "$(status)"

failures=0
mismatch() { echo "MISMATCH: $*"; failures=$((failures + 1)); }
declare -A entering=([1]=$(( count * 3 / 4 )) [2]=$(( count - count * 3 / 4 )))
echo "fleet: $count bots for $seconds s, rooms of $room_size, store $store; ${entering[1]} enter through the first room and chat nodes, ${entering[2]} through the second" >&2
for i in 1 2; do
  n=${entering[$i]}
  cat >"$work/bots-$i.json" <<JSON
{"webapi_url": "http://$webapi", "room_address": "${address_of[room$i]}:7701",
 "chat_address": "${address_of[chat$i]}:7702"}
JSON
  # Each share meets under its own room names, so that neither fills the other's rooms.
  start "bots$i" bots "$build/tools/pomtaro-bots" --count "$n" --seconds "$seconds" --room-size "$room_size" \
    --room "fleet$i" --config "$work/bots-$i.json" --events "$work/events-$i.jsonl" --data-dir "$work/bots$i" \
    $([ "$i" -gt 1 ] && echo --quiet)
done

# In the battle every bot is on one room node and one chat node, and the rooms the directory
# lists are those the bots fill. The bots arrive over the first seconds and a node tells its
# figures with each renewal of its lease, so the directory is read every second until then,
# up to three quarters of the run.
rooms_wanted=$(( (entering[1] + room_size - 1) / room_size + (entering[2] + room_size - 1) / room_size ))
totals() {  # status: the room nodes' users, the chat nodes' users, the rooms listed
  jq -r '[.nodes[] | select(.service == "room")] as $r | [.nodes[] | select(.service == "chat")] as $c |
    "\([$r[].ccu] | add) \([$c[].ccu] | add) \([$r[].rooms] | add)"' <<<"$1"
}
wanted="$count $count $rooms_wanted"
for t in $(seq $(( seconds * 3 / 4 ))); do
  sleep 1
  during="$(status)"
  [ "$(totals "$during")" != "$wanted" ] || break
done
echo "fleet: read in the battle $t s after the bots started"
show_nodes "in the battle" "$during"
read -r room_users chat_users rooms < <(totals "$during")
[ "$room_users" = "$count" ] || mismatch "the room nodes hold $room_users users in the battle, not the $count bots"
[ "$chat_users" = "$count" ] || mismatch "the chat nodes hold $chat_users users in the battle, not the $count bots"
[ "$rooms" = "$rooms_wanted" ] || mismatch "the directory lists $rooms rooms in the battle, the bots fill $rooms_wanted"
# Bots seated on a room node they did not enter through: at least the difference between
# what a node was entered by and what it holds.
held_first="$(jq --arg a "${address_of[room1]}:7701" '[.nodes[] | select(.address == $a) | .ccu] | add // 0' <<<"$during")"
moved=$(( held_first > entering[1] ? held_first - entering[1] : entering[1] - held_first ))
echo "fleet: placement seated at least $moved bots on the other room node than they entered through"

bots_rc=0
for i in 1 2; do wait "${pid_of[bots$i]}" || bots_rc=$?; unset "pid_of[bots$i]"; done
ended=$(date +%s.%N)
# The battles over, the lobby empties on every node (the rooms leave as their last member does).
empty() { status 2>/dev/null | jq -e '[.nodes[] | .rooms] | add == 0' >/dev/null; }
wait_until "the lobby emptying" empty
echo "fleet: the lobby was empty $(awk -v a="$ended" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s after the bots ended"
show_nodes "after the battle" "$(status)"

ticks="$(getconf CLK_TCK)"
for node in web room1 room2 chat1 chat2; do
  awk -v t="$ticks" -v n="$node" '{ sub(/^.*\) /, ""); printf "fleet: %s: %.1f CPU s\n", n, ($12 + $13) / t }' \
    "/proc/${pid_of[$node]}/stat"
done
for node in "${!pid_of[@]}"; do kill "${pid_of[$node]}" 2>/dev/null || true; done
wait 2>/dev/null || true
pid_of=()

if ! jq -s -e '{seconds: .[0].seconds, bots: [.[].bots[]]}' "$work"/bots1.out "$work"/bots2.out >"$work/summary.json" 2>/dev/null; then
  echo "fleet: pomtaro-bots gave no summary (exit code $bots_rc)" >&2
  exit 1
fi
cat "$work"/events-*.jsonl >"$work/events.jsonl" 2>/dev/null || : >"$work/events.jsonl"
botcheck_compare "$work/summary.json" "$work/events.jsonl" "$build/tools/pomtaro-admin" "${admin_store[@]}"
failures=$((failures + botcheck_failures))
battles="$(jq -s '[.[].room] | unique | length' "$work/events.jsonl")"
echo "fleet: $(jq '.bots | length' "$work/summary.json") bots, $battles battles with a death, $botcheck_kills kills, $botcheck_deaths deaths, $failures mismatches, pomtaro-bots exit code $bots_rc"
[ "$failures" -eq 0 ] && [ "$bots_rc" -eq 0 ]
