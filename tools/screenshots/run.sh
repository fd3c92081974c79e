#!/usr/bin/env bash
# Screenshots of the login and lobby screens and of a kick-out vote in the battle, from real
# clients: the three services on loopback, a few headless players who make rooms, chat and
# start a vote (each a scripted client), and one offscreen client whose script takes the
# pictures.
#   tools/screenshots/run.sh [OUTDIR]    (default: build/screenshots)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${POMTARO_BUILD_DIR:-$root/build}"
out="$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/server"
"$build/server/pomtaro-server" all --webapi-port 0 --room-port 0 --chat-port 0 --data-dir "$work/server" \
  >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ "$(grep -c '^listening ' "$work/server.log" || true)" -ge 3 ] && break
  sleep 0.1
done
port() { awk -v s="$1" '$1 == "listening" && $2 == s { print $3 }' "$work/server.log"; }
cat >"$work/client.json" <<JSON
{"webapi_url": "http://127.0.0.1:$(port webapi)", "room_address": "127.0.0.1:$(port room)",
 "chat_address": "127.0.0.1:$(port chat)"}
JSON

# A client playing one script: NAME DISPLAY SCRIPT [extra options]
client() {
  local name="$1" display="$2" script="$3"
  shift 3
  mkdir -p "$work/$name"
  sed "s|@OUT@|$out|g" "$here/$script" >"$work/$name.script"
  "$build/game/pomtaro" "--$display" --config "$work/client.json" --data-dir "$work/$name" \
    --script "$work/$name.script" "$@" >"$work/$name.out" 2>"$work/$name.log" &
  pids+=($!)
}
wait_log() {  # FILE TEXT
  for _ in $(seq 600); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "screenshots: '$2' never appeared in $1" >&2
  tail -5 "$1" >&2
  exit 1
}

client camera offscreen camera.script
camera=$!
wait_log "$work/camera.log" "script: login screen taken"
wait_log "$work/camera.log" "script: in the lobby"
client mike headless room-maker.script
client kuro headless room-maker-2.script
client shiro headless chatter.script
wait_log "$work/camera.log" "script: in the battle"
client buchi headless voter.script
wait "$camera" || { echo "screenshots: the camera's script failed" >&2; tail -20 "$work/camera.log" >&2; exit 1; }
ls -1 "$out"/*.png
