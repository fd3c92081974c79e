#!/usr/bin/env bash
# Wire traffic and relay CPU of real battles: the web API, chat and room services as three
# processes on loopback, and pomtaro-bots filling rooms of 16 that move and fire. Each bot
# counts its bytes on the wire to and from the room and chat services; two runs of
# different lengths (same seed) leave out the logins and the way to the battle, so the
# difference is the battle's own rate. The room service's CPU is read from /proc over the
# longer run's battle.
#   tools/battletraffic/run.sh [BUILD_DIR]
#   env: ROOMS (1), SHORT (40), LONG (100) seconds; SEED (7); SERVER_CPUS, BOT_CPUS (taskset lists)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
rooms="${ROOMS:-1}"
short="${SHORT:-40}"
long="${LONG:-100}"
seed="${SEED:-7}"
pin() { local cpus="$1"; shift; if [ -n "$cpus" ]; then exec taskset -c "$cpus" "$@"; else exec "$@"; fi; }  # in the background only
source "$root/tools/scratch.sh"
source "$root/tools/listening.sh"

cpu_seconds() {  # user + system time of a process
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$1/stat"
}

start() {  # SERVICE [LINK_URL]: prints its port
  local s="$1" link="${2:-}"
  mkdir -p "$work/$s"
  # Every bot comes from 127.0.0.1: no caps per address.
  POMTARO_LINK_URL="$link" POMTARO_TICKET_SECRET=battle-traffic-bench POMTARO_MAX_PEERS_PER_ADDRESS=0 POMTARO_WEBAPI_CONNECTIONS_PER_ADDRESS=0 \
    pin "${SERVER_CPUS:-}" "$build/server/pomtaro-server" "$s" \
    --port 0 --data-dir "$work/$s" >"$work/$s.out" 2>"$work/$s.err" &
  pids+=($!)
  echo $! >"$work/$s.pid"
  listening_port "$work/$s.out" "$s"
}

run() {  # SECONDS: the bots' JSON line; the room service's battle CPU in $work/cpu
  local seconds="$1"
  rm -rf "$work/webapi" "$work/chat" "$work/room" "$work/bots"
  local web chat room
  # Room and chat link to the web API started here, never to one this script did not start.
  web="$(start webapi)"; chat="$(start chat "http://127.0.0.1:$web")"; room="$(start room "http://127.0.0.1:$web")"
  cat >"$work/client.json" <<JSON
{"webapi_url": "http://127.0.0.1:$web", "room_address": "127.0.0.1:$room", "chat_address": "127.0.0.1:$chat"}
JSON
  pin "${BOT_CPUS:-}" "$build/tools/pomtaro-bots" --count $((rooms * 16)) --room-size 16 --seconds "$seconds" \
    --seed "$seed" --config "$work/client.json" --data-dir "$work/bots" --quiet >"$work/bots.json" 2>"$work/bots.err" &
  local bots=$!
  # The battle: from when every bot has had time to arrive until shortly before the end.
  local from=$((short - 10)) to=$((seconds - 5))
  sleep "$from"; local c0; c0="$(cpu_seconds "$(cat "$work/room.pid")")"
  sleep $((to - from)); local c1; c1="$(cpu_seconds "$(cat "$work/room.pid")")"
  wait "$bots" || { echo "pomtaro-bots failed:" >&2; tail -5 "$work/bots.err" >&2; }
  awk -v a="$c0" -v b="$c1" -v s=$((to - from)) 'BEGIN { printf "%.3f %d\n", b - a, s }' >"$work/cpu"
  for s in room chat webapi; do kill "$(cat "$work/$s.pid")" 2>/dev/null || true; done
  wait 2>/dev/null || true
  cat "$work/bots.json"
}

run "$short" >"$work/short.json"
run "$long" >"$work/long.json"
python3 - "$work/short.json" "$work/long.json" "$short" "$long" "$rooms" $(cat "$work/cpu") <<'PY'
import json, sys
short, long_ = (json.loads(open(p).read().strip().splitlines()[-1]) for p in sys.argv[1:3])
s_len, l_len, rooms, cpu, cpu_window = float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6]), float(sys.argv[7])
a = {b["id"]: b for b in short["bots"]}
rates = []
# Bots that met an error in either run (no battle, a failed login) say nothing of a battle's rate.
for b in long_["bots"]:
    if b["id"] in a and not b["errors"] and not a[b["id"]]["errors"]:
        d = l_len - s_len
        rates.append(((b["sent"] - a[b["id"]]["sent"]) / d, (b["received"] - a[b["id"]]["received"]) / d))
if not rates:
    sys.exit("no bot in both runs")
def line(name, xs):
    xs = sorted(xs)
    print(f"{name:9} per client: mean {sum(xs)/len(xs)/1024:6.2f} KB/s  min {xs[0]/1024:6.2f}  max {xs[-1]/1024:6.2f}")
print(f"{len(rates)} clients in {rooms} room(s) of 16, battle rate from {l_len:.0f} s and {s_len:.0f} s runs")
line("sent", [r[0] for r in rates])
line("received", [r[1] for r in rates])
kills = sum(b["kills"] for b in long_["bots"])
errors = sorted({e for run in (short, long_) for b in run["bots"] for e in b["errors"]})
print(f"kills in the {l_len:.0f} s run: {kills}; bots left out for errors: {len(long_['bots']) - len(rates)} {errors}")
print(f"room service CPU over {cpu_window:.0f} s of battle: {cpu:.2f} s = {100*cpu/cpu_window:.1f}% of a core, "
      f"{100*cpu/cpu_window/rooms:.2f}% per room")
PY
