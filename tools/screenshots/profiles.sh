#!/usr/bin/env bash
# Screenshots of the player card, the kill ranking with fifty places, the lobby with its
# banner, the game-over panel with its share button, an interstitial on continue and the
# debug overlay in a battle; and one share post from the game-over panel. The ranking's
# players are written straight into the store; a headless host makes the room so that the
# offscreen camera is no master client (only those get interstitials).
#   tools/screenshots/profiles.sh [OUTDIR]    (default: build/screenshots; needs sqlite3)
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib.sh" "${1:-}"
start_services

make_account mike みけ
make_account tama たま
stop_services
# Sixty-four ranked players, every kind of cat, badge and name colour: kills from 41000 down,
# in tied pairs now and then; the rating follows the kills.
names=(ミケ クロ シロ トラ ハチ ソラ モモ コテツ タマ レオ)
sql="BEGIN;"
for i in $(seq 0 63); do
  kills=$(( i < 4 ? 41000 - i * 900 : 26000 / (i - 2) - (i % 5 == 0 ? 0 : i % 3) ))
  [ $((i % 7)) -eq 3 ] && kills=$prev
  rate=$(( 2190 - i * 10 ))
  sql+="INSERT INTO users(player_id, pw_hash, nickname, wincount, losecount, rate, chara_type, created_at)
        VALUES('cat$i', 'x', '${names[$((i % 10))]}$i', $kills, $((kills / 3 + i)), $rate, $((i % 5)), 1);"
  prev=$kills
done
sql+="UPDATE users SET chara_type = 3, rate = 1860, wincount = 1240, losecount = 610 WHERE player_id = 'tama';"
sql+="UPDATE users SET chara_type = 2, rate = 1720, wincount = 140, losecount = 90 WHERE player_id = 'mike';COMMIT;"
sqlite3 "$work/server/pomtaro.db" "$sql"
start_services

client mike headless profiles-host.script --seed 11
wait_log "$work/mike.log" "script: room made"
client camera offscreen profiles-camera.script --seed "${SEED:-5}"
camera=$!
wait "$camera" || { echo "screenshots: the camera's script failed" >&2; tail -20 "$work/camera.log" >&2; exit 1; }
mkdir -p "$out/shares"
cp "$work/camera/shares/"* "$out/shares/"
ls -1 "$out"/profiles-*.png "$out"/shares/*
