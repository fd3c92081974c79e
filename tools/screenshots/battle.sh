#!/usr/bin/env bash
# The screenshot of a four-tank battle with its interface (name plates, kill ranking, item
# counters, feed): the three services on loopback, three headless players who make and join
# a room and fight (each a scripted client), and one offscreen client in the same room whose
# script drives out of the safe zone, fires and takes the picture.
#   tools/screenshots/battle.sh [OUTDIR]    (default: build/screenshots; needs sqlite3)
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib.sh" "${1:-}"
start_services

# The four players: login, nickname, cat, rate, kills. Veterans, so that the battle shows
# all kinds of cats, rates and badges: their accounts are made first, then given a record.
players=("mike みけ 2 1720 140" "kuro くろすけ 1 1650 40" "shiro しろたま 4 2040 650" "tama たま 3 1580 320")
for p in "${players[@]}"; do
  read -r id nick _ <<<"$p"
  make_account "$id" "$nick"
done
stop_services
for p in "${players[@]}"; do
  read -r id _ cat rate wins <<<"$p"
  sqlite3 "$work/server/pomtaro.db" \
    "UPDATE users SET chara_type = $cat, rate = $rate, wincount = $wins, losecount = $((wins / 2)) WHERE player_id = '$id';"
done
start_services

# Fixed seeds: every tank spawns at the same place in every run.
client mike headless battle-host.script --seed 11
wait_log "$work/mike.log" "script: room made"
# The camera comes in second, so that its feed greets the two who follow.
client camera offscreen battle-camera.script --seed 14
camera=$!
wait_log "$work/camera.log" "script: in the battle"
client kuro headless battle-fighter.script --seed 12
wait_log "$work/kuro.log" "script: in the battle"
client shiro headless battle-fighter-2.script --seed 13
wait "$camera" || { echo "screenshots: the camera's script failed" >&2; tail -20 "$work/camera.log" >&2; exit 1; }
ls -1 "$out"/battle-*.png
