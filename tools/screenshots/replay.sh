#!/usr/bin/env bash
# Screenshots of a replay: four bots fight for a while on the three services with recording
# on, then the real client replays the room's recording offscreen, following a bot, and
# takes a picture at a few moments of the battle, following another bot each time.
#   tools/screenshots/replay.sh [OUTDIR]    (default: build/screenshots)
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib.sh" "${1:-}"
export POMTARO_RECORD_BATTLES=1 POMTARO_RECORD_DIR="$work/battles"
start_services
"$build/tools/pomtaro-bots" --count 4 --seconds "${REPLAY_SECONDS:-50}" --seed 26 --room "録画部屋" \
  --config "$work/client.json" --data-dir "$work/bots" --quiet >"$work/bots.json" 2>"$work/bots.log" ||
  { echo "screenshots: the bots did not end well" >&2; tail -5 "$work/bots.log" >&2; exit 1; }
stop_services
file="$(find "$work/battles" -type f | head -1)"
[ -n "$file" ] || { echo "screenshots: no recording in $work/battles" >&2; exit 1; }
# Fixed steps: the same moment of the battle in every run.
for shot in "1 12" "3 20" "4 30"; do
  read -r follow at <<<"$shot"
  "$build/game/pomtaro" --offscreen --fixed-step --replay "$file" --follow "$follow" --seconds "$at" \
    --data-dir "$work/viewer" --screenshot "$out/replay-$follow-${at}s.png" >"$work/replay-$follow.out" \
    2>"$work/replay-$follow.log" ||
    { echo "screenshots: the replay failed" >&2; tail -5 "$work/replay-$follow.log" >&2; exit 1; }
done
ls -1 "$out"/replay-*.png
