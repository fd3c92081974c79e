#!/usr/bin/env bash
# Screenshots of the login and lobby screens and of a kick-out vote in the battle, from real
# clients: the three services on loopback, a few headless players who make rooms, chat and
# start a vote (each a scripted client), and offscreen clients whose scripts take the
# pictures: one at 1280x720, and two at other window sizes (a square and the smallest
# window) that also open every lobby popup on the way.
#   tools/screenshots/run.sh [OUTDIR]    (default: build/screenshots)
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib.sh" "${1:-}"
start_services

client camera offscreen camera.script
camera=$!
client square640 offscreen sized-camera.script --size 640x640
square=$!
client small480 offscreen sized-camera.script --size 480x270
small=$!
wait_log "$work/camera.log" "script: login screen taken"
wait_log "$work/camera.log" "script: in the lobby"
client mike headless room-maker.script
client kuro headless room-maker-2.script
client shiro headless chatter.script
for name in camera square640 small480; do wait_log "$work/$name.log" "script: in the battle"; done
client buchi headless voter.script
for name in camera:$camera square640:$square small480:$small; do
  wait "${name#*:}" || { echo "screenshots: the script of ${name%%:*} failed" >&2; tail -20 "$work/${name%%:*}.log" >&2; exit 1; }
done
ls -1 "$out"/*.png
