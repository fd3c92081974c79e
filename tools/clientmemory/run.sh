#!/usr/bin/env bash
# The client's memory in a full battle: fresh servers on loopback, 15 bots in one room and
# the client in a real window (an X server of its own, software GL) as the 16th tank, at
# 1280x720; then twenty window sizes (1240x698 down to 640x360, 960x720 up to 1600x900, 3 s
# each) and back to 1280x720. Prints the client's VmRSS in the battle, after the sizes, and
# its peak (VmHWM), in MB, one line each; with --smaps also its /proc smaps_rollup and the
# largest mappings at the end.
#   tools/clientmemory/run.sh [--smaps] [--keep]    (needs Xvfb and xdotool)
#   env: POMTARO_BUILD_DIR (default build/); anything else in the environment (MALLOC_ARENA_MAX,
#   LP_NUM_THREADS, ...) reaches the client. Xvfb has no sound card: SDL_AUDIODRIVER=dummy
#   gives the client a sound device, so that its sounds count as on a player's machine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${POMTARO_BUILD_DIR:-$root/build}"
smaps=
while [ $# -gt 0 ]; do
  case "$1" in
    --smaps) smaps=1; shift ;;
    --keep) export KEEP_WORK=1; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "clientmemory: unknown argument $1" >&2; exit 2 ;;
  esac
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "clientmemory: needs $tool (apt-get install xvfb xdotool)" >&2; exit 2; }
done
source "$root/tools/scratch.sh"
wait_for() {  # FILE TEXT SECONDS
  for _ in $(seq $(($3 * 10))); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "clientmemory: '$2' never appeared in $1" >&2
  tail -5 "$1" >&2
  exit 1
}

# Servers without per-address caps: every tank comes from 127.0.0.1.
export POMTARO_WEBAPI_LOGINS_PER_MINUTE=0 POMTARO_WEBAPI_ACCOUNTS_PER_HOUR=0 \
  POMTARO_WEBAPI_CONNECTIONS_PER_ADDRESS=0 POMTARO_MAX_PEERS_PER_ADDRESS=0
mkdir -p "$work/server"
"$build/server/pomtaro-server" all --webapi-port 0 --room-port 0 --chat-port 0 --data-dir "$work/server" \
  >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
for _ in $(seq 100); do
  [ "$(grep -c '^listening ' "$work/server.out" || true)" -ge 3 ] && break
  sleep 0.1
done
port() { awk -v s="$1" '$1 == "listening" && $2 == s { print $3 }' "$work/server.out"; }
[ -n "$(port webapi)" ] && [ -n "$(port room)" ] && [ -n "$(port chat)" ] ||
  { echo "clientmemory: the services did not say they listen" >&2; exit 2; }
cat >"$work/client.json" <<JSON
{"webapi_url": "http://127.0.0.1:$(port webapi)", "room_address": "127.0.0.1:$(port room)",
 "chat_address": "127.0.0.1:$(port chat)"}
JSON

id=memo
"$build/tools/pomtaro-bots" --config "$work/client.json" --count 15 --room rss --room-size 16 \
  --seconds 240 >"$work/bots.out" 2>"$work/bots.log" &
pids+=($!)

# An X server of its own on a free display number.
display=
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  sleep 1
  if kill -0 "${pids[-1]}" 2>/dev/null; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "clientmemory: no X display" >&2; exit 2; }
export DISPLAY="$display"

# The bots' room must be listed before the player looks for it.
wait_for "$work/bots.log" "bots: 15 of 15 in battle" 120
sed "s|@ID@|$id|g" "$here/player.script" >"$work/player.script"
"$build/game/pomtaro" --size 1280x720 --config "$work/client.json" --data-dir "$work/client" \
  --script "$work/player.script" >"$work/player.out" 2>"$work/player.log" &
client=$!
pids+=($client)
wait_for "$work/player.log" "script: in the battle" 60
sleep 10
rss() { awk -v k="$1:" '$1 == k { printf "%.0f", $2 / 1024 }' "/proc/$client/status"; }
echo "in battle at 1280x720: $(rss VmRSS) MB"

window="$(xdotool search --onlyvisible --pid "$client" | head -1)"
[ -n "$window" ] || { echo "clientmemory: the client has no window" >&2; exit 1; }
sizes=()
for w in $(seq 1240 -40 640); do sizes+=("${w}x$(((w * 9 + 8) / 16))"); done   # 16 sizes
sizes+=(960x720 1200x780 1400x840 1600x900)                                  # and 4 more
for s in "${sizes[@]}"; do
  xdotool windowsize "$window" "${s%x*}" "${s#*x}"
  sleep 3
done
xdotool windowsize "$window" 1280 720
sleep 5
kill -0 "$client" 2>/dev/null || { echo "clientmemory: the client ended" >&2; tail -5 "$work/player.log" >&2; exit 1; }
echo "after ${#sizes[@]} sizes, back at 1280x720: $(rss VmRSS) MB"
echo "peak: $(rss VmHWM) MB"
if [ -n "$smaps" ]; then
  cat "/proc/$client/smaps_rollup"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 ? $6 : "[anon]" } $1 == "Rss:" { rss[name] += $2 }
       END { for (n in rss) printf "%8d kB %s\n", rss[n], n }' "/proc/$client/smaps" | sort -rn | head -25
  echo "threads: $(ls "/proc/$client/task" | wc -l)"
fi
