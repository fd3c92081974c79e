#!/usr/bin/env bash
# Screenshots of the login and lobby screens and of a kick-out vote in the battle, from real
# clients: the three services on loopback, a few headless players who make rooms, chat and
# start a vote (each a scripted client), and one offscreen client whose script takes the
# pictures.
#   tools/screenshots/run.sh [OUTDIR]    (default: build/screenshots)
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib.sh" "${1:-}"
start_services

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
