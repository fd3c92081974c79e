#!/usr/bin/env bash
# A bot run against fresh servers on loopback, then the check that what the bots say is what
# the web API stored: every bot's kills, deaths, rate and points equal `pomtaro-admin player
# ID`, and the kills add up to the deaths with a killer in the events file. It also prints
# what the run cost: CPU seconds and peak memory of each server process and of the bots, and
# the bytes a second each bot sent and received. The room service records each battle (on by
# default) into the data directory: every room the bots met in is a file, and the web API
# lists each (`pomtaro-admin battles`); each account's kills and deaths in the recordings
# (`pomtaro-admin battle FILE`) and in each battle's headless replay (`pomtaro --replay`) are
# those the bots saw, and the run prints what the recordings took per player-hour.
#   tools/botcheck/run.sh [--count N] [--seconds S] [--processes P] [--separate] [--keep]
#                         [--room-nodes N] [--chat-nodes M] [--directory URL] [--drop-at S [--drop-for S]]
#                         [-- BOT OPTIONS...]
#     --count N    bots (default 16)          --seconds S  how long they play (default 120)
#     --processes P  the bots split over P pomtaro-bots processes (default 1)
#     --separate   one process per service (webapi, room, chat) instead of `pomtaro-server all`
#     --keep       keep the work folder (store, events, summary, the bots' logs) and say where
#     --store URL  the store of record (store_url); `postgres` starts a private PostgreSQL cluster
#     --webapi-nodes N  N web API nodes on that store (needs --store; implies --separate): room
#                  and chat link to the first, the bots log in through the last
#     --room-nodes N, --chat-nodes M  that many room and chat processes (implies --separate) over
#                  one directory; the bot processes enter their lobbies and channels in turn
#     --directory URL  the fleet's directory (directory_url); without it, several nodes get a
#                  private redis-server in the work folder
#     --drop-at S  each bot's traffic is cut S seconds in, for --drop-for S (default 5): then every
#                  bot must come back (reconnects), each time into its own seat (seatsKept)
#   env: POMTARO_BUILD_DIR (default build/)
# The servers take no per-address caps (logins, new accounts, connections): every bot comes
# from 127.0.0.1.
# Exit code 0 only when the bots ended well and every check held.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${POMTARO_BUILD_DIR:-$root/build}"
count=16 seconds=120 processes=1 separate= keep= store= nodes=1 room_nodes=1 chat_nodes=1 directory= drop_at= drop_for=5
bot_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --processes) processes="$2"; shift 2 ;;
    --separate) separate=1; shift ;;
    --keep) keep=1; shift ;;
    --store) store="$2"; shift 2 ;;
    --webapi-nodes) nodes="$2"; separate=1; shift 2 ;;
    --room-nodes) room_nodes="$2"; separate=1; shift 2 ;;
    --chat-nodes) chat_nodes="$2"; separate=1; shift 2 ;;
    --directory) directory="$2"; shift 2 ;;
    --drop-at) drop_at="$2"; shift 2 ;;
    --drop-for) drop_for="$2"; shift 2 ;;
    --) shift; bot_args=("$@"); break ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "botcheck: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -z "$drop_at" ] || bot_args+=(--drop-at "$drop_at" --drop-for "$drop_for")
[ "$nodes" -eq 1 ] || [ -n "$store" ] || { echo "botcheck: --webapi-nodes needs --store (one store they share)" >&2; exit 2; }
for tool in jq /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "botcheck: needs $tool (scripts/setup installs it)" >&2; exit 2; }
done

work="$(mktemp -d -t pomtaro-botcheck-XXXXXX)"
declare -A pid_of=()
cleanup() {
  for p in "${pid_of[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -z "${redis_pid:-}" ] || kill "$redis_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  pg_private_stop "$work/pg"
  if [ -n "$keep" ]; then echo "botcheck: kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

. "$here/lib.sh"
botcheck_open_caps "$count"
data="$work/server"
mkdir -p "$data"
. "$root/tools/postgres/private-cluster.sh"
if [ "$store" = postgres ]; then
  pg_private_start "$work/pg"
  store="$pg_private_url"
fi
[ -z "$store" ] || export POMTARO_STORE_URL="$store"
if [ -z "$directory" ] && [ $((room_nodes + chat_nodes)) -gt 2 ]; then
  # A private Redis on a Unix socket in the work folder, with nothing kept on disk.
  redis-server --port 0 --unixsocket "$work/redis.sock" --save '' --appendonly no --dir "$work" \
    >"$work/redis.log" 2>&1 &
  redis_pid=$!
  for _ in $(seq 100); do [ -S "$work/redis.sock" ] && break; sleep 0.05; done
  [ -S "$work/redis.sock" ] || { echo "botcheck: redis-server did not start" >&2; exit 2; }
  directory="unix://$work/redis.sock"
fi
[ -z "$directory" ] || export POMTARO_DIRECTORY_URL="$directory"
start() {  # name, pomtaro-server arguments...
  local name="$1"
  shift
  "$build/server/pomtaro-server" "$@" --data-dir "$data" >"$work/$name.out" 2>"$work/$name.log" &
  pid_of[$name]=$!
}
webapi_port() { awk '$1 == "listening" && $2 == "webapi" { print $3 }' "$work/$1.out" 2>/dev/null; }
if [ -n "$separate" ]; then
  # Room and chat link to the web API started here, never to one this script did not start.
  for i in $(seq "$nodes"); do
    start "webapi$i" webapi --port 0
    for _ in $(seq 300); do [ -n "$(webapi_port "webapi$i")" ] && break; sleep 0.1; done
  done
  link="http://127.0.0.1:$(webapi_port webapi1)"
  for i in $(seq "$room_nodes"); do POMTARO_LINK_URL="$link" start "room$i" room --port 0; done
  for i in $(seq "$chat_nodes"); do POMTARO_LINK_URL="$link" start "chat$i" chat --port 0; done
else
  start all all --webapi-port 0 --room-port 0 --chat-port 0
fi
listening() { cat "$work"/*.out 2>/dev/null | grep -c '^listening ' || true; }
for _ in $(seq 300); do
  [ "$(listening)" -ge $( [ -n "$separate" ] && echo $((room_nodes + chat_nodes + nodes)) || echo 3) ] && break
  for name in "${!pid_of[@]}"; do
    kill -0 "${pid_of[$name]}" 2>/dev/null || { tail -5 "$work/$name.log" >&2; echo "botcheck: $name did not start" >&2; exit 2; }
  done
  sleep 0.1
done
port() { cat "$work"/*.out | awk -v s="$1" '$1 == "listening" && $2 == s { print $3 }' | head -1; }
# The port of the i-th node of a service (its own process when separate), from 1.
node_port() {  # service, i
  if [ -n "$separate" ]; then awk -v s="$1" '$1 == "listening" && $2 == s { print $3 }' "$work/$1$2.out"; else port "$1"; fi
}
# The bots' web API: the last node when there are several, so that they log in through
# another node than the one room and chat are linked to.
bots_webapi="$( [ -n "$separate" ] && webapi_port "webapi$nodes" || port webapi)"
[ -n "$(port webapi)" ] && [ -n "$(port room)" ] && [ -n "$(port chat)" ] ||
  { echo "botcheck: the services did not say they listen" >&2; exit 2; }
# Bot process i enters room node and chat node i in turn.
for i in $(seq "$processes"); do
  cat >"$work/client-$i.json" <<JSON
{"webapi_url": "http://127.0.0.1:$bots_webapi", "room_address": "127.0.0.1:$(node_port room $(( (i - 1) % room_nodes + 1 )))",
 "chat_address": "127.0.0.1:$(node_port chat $(( (i - 1) % chat_nodes + 1 )))"}
JSON
done

echo "botcheck: $count bots in $processes process(es) for $seconds s against $([ -n "$separate" ] && echo "$nodes webapi, $room_nodes room and $chat_nodes chat processes" || echo "pomtaro-server all")${store:+ on store $store}${POMTARO_DIRECTORY_URL:+ over directory $POMTARO_DIRECTORY_URL}" >&2
seed="${BOTCHECK_SEED:-$(( (RANDOM << 15 | RANDOM) + 1 ))}"
bot_pids=()
for i in $(seq "$processes"); do
  n=$(( count / processes + (i <= count % processes ? 1 : 0) ))
  /usr/bin/time -f '%e %U %S %M' -o "$work/bots-$i.time" \
    "$build/tools/pomtaro-bots" --count "$n" --seconds "$seconds" --seed "$((seed + i))" --config "$work/client-$i.json" \
    --events "$work/events-$i.jsonl" --data-dir "$work/bots-$i" "${bot_args[@]}" >"$work/summary-$i.json" \
    $([ "$i" -gt 1 ] && echo --quiet) &
  bot_pids+=($!)
done
bots_rc=0
for p in "${bot_pids[@]}"; do wait "$p" || bots_rc=$?; done
jq -s '{seconds: .[0].seconds, bots: [.[].bots[]]}' "$work"/summary-*.json >"$work/summary.json" 2>/dev/null || true
cat "$work"/events-*.jsonl >"$work/events.jsonl"

# The servers' cost, read before they stop: CPU seconds and the peak resident set.
ticks="$(getconf CLK_TCK)"
for name in "${!pid_of[@]}"; do
  pid="${pid_of[$name]}"
  if [ -r "/proc/$pid/stat" ]; then
    cpu="$(awk -v t="$ticks" '{ sub(/^.*\) /, ""); printf "%.1f", ($12 + $13) / t }' "/proc/$pid/stat")"
    hwm="$(awk '$1 == "VmHWM:" { printf "%.0f", $2 / 1024 }' "/proc/$pid/status")"
    echo "server $name: $cpu CPU s, peak memory $hwm MiB"
  else
    echo "server $name: ended during the run"
    bots_rc=1
  fi
done
for name in "${!pid_of[@]}"; do kill "${pid_of[$name]}" 2>/dev/null || true; done
[ -z "${redis_pid:-}" ] || kill "$redis_pid" 2>/dev/null || true  # or the wait below waits for it
wait 2>/dev/null || true
pid_of=() redis_pid=

if ! jq -e '.bots' "$work/summary.json" >/dev/null 2>&1; then
  echo "botcheck: pomtaro-bots gave no summary (exit code $bots_rc)" >&2
  exit 1
fi
# All bot processes: the longest wall time, CPU and peak memory added up.
# (time puts a line of its own before the figures when the program failed)
read -r wall user sys rss < <(awk 'NF == 4 && $1 ~ /^[0-9.]+$/ { if ($1 > w) w = $1; u += $2; s += $3; m += $4 }
  END { print w + 0, u + 0, s + 0, m + 0 }' "$work"/bots-*.time)
jq -r --argjson wall "$wall" --argjson user "$user" --argjson sys "$sys" --argjson rss "$rss" --argjson p "$processes" '
  (.bots | length) as $n |
  "bots: \($n) in \($p) process(es), \($user + $sys) CPU s in \($wall) s (\(($user + $sys) / $n * 1000 | round / 1000) CPU s per bot, \(($user + $sys) / $wall * 100 | round) % of one core), peak memory \($rss / 1024 | round) MiB (\($rss / 1024 / $n * 10 | round / 10) MiB per bot)",
  "traffic per bot to the room and chat services: \([.bots[].sent] | add / $n / $wall | round) bytes/s sent, \([.bots[].received] | add / $n / $wall | round) bytes/s received"' "$work/summary.json"

# What each bot says against what the web API holds.
admin_store=$([ -n "$store" ] && echo --store "$store" || echo --data-dir "$data")
botcheck_compare "$work/summary.json" "$work/events.jsonl" "$build/tools/pomtaro-admin" $admin_store
failures=$botcheck_failures
if [ -n "$drop_at" ]; then
  # After the cut every bot came back, and each time into the seat it had.
  while read -r id reconnects kept; do
    if [ "$reconnects" -eq 0 ] || [ "$kept" -ne "$reconnects" ]; then
      echo "MISMATCH $id: cut at $drop_at s, it came back $reconnects times, $kept of them into its seat"
      failures=$((failures + 1))
    fi
  done < <(jq -r '.bots[] | "\(.id) \(.reconnects) \(.seatsKept)"' "$work/summary.json")
  jq -r '"drop at '"$drop_at"' s for '"$drop_for"' s: \([.bots[].reconnects] | add) reconnects, \([.bots[].seatsKept] | add) into the same seat, \([.bots[] | select(.reconnects > 0 and .seatsKept == .reconnects)] | length) of \(.bots | length) bots back in their seats"' "$work/summary.json"
fi
# The battles recorded: a file each, each listed by the web API.
shopt -s nullglob
recordings=("$data"/battles/*.pbr)
shopt -u nullglob
listed="$("$build/tools/pomtaro-admin" $admin_store battles | jq -r '.file' | sort)"
on_disk="$(printf '%s\n' "${recordings[@]}" | sort)"
if [ "${#recordings[@]}" -eq 0 ] || [ "$listed" != "$on_disk" ]; then
  echo "MISMATCH: ${#recordings[@]} recordings on disk, the web API lists $(grep -c . <<<"$listed" || true) (${listed//$'\n'/ })"
  failures=$((failures + 1))
else
  bytes="$(cat "${recordings[@]}" | wc -c)"
  echo "recordings: ${#recordings[@]} battles, $bytes bytes, $(( bytes * 3600 / count / seconds / 1024 )) KiB per player-hour (over the bots' $seconds s)"
  # Each account's kills and deaths as the recorded deaths give them, against the deaths the bots saw.
  recorded="$(for f in "${recordings[@]}"; do "$build/tools/pomtaro-admin" battle "$f"; done | jq -s -c '
    [.[].players[]] | group_by(.id) | map({id: .[0].id, kills: (map(.kills) | add), deaths: (map(.deaths) | add)})
    | map(select(.kills > 0 or .deaths > 0)) | sort_by(.id)')"
  seen="$(jq -s -c '. as $e | ([$e[].victim] + [$e[] | select(.killer != null) | .killer]) | unique
    | map(. as $id | {id: $id, kills: ([$e[] | select(.killer == $id)] | length),
                     deaths: ([$e[] | select(.victim == $id)] | length)}) | sort_by(.id)' "$work/events.jsonl")"
  if [ "$recorded" != "$seen" ]; then
    echo "MISMATCH: the recordings give kills and deaths $recorded, the bots saw $seen"
    failures=$((failures + 1))
  fi
  # Each battle replayed by the real client, headless and at its fastest: the standings it
  # ends with, added up, are the same kills and deaths.
  replayed="$(for f in "${recordings[@]}"; do
      "$build/game/pomtaro" --data-dir "$work/replay" --headless --replay "$f" --speed 16 2>>"$work/replay.log" | tail -1
    done | jq -s -c '[.[].replay.players[]] | group_by(.id)
    | map({id: .[0].id, kills: (map(.kills) | add), deaths: (map(.deaths) | add)})
    | map(select(.kills > 0 or .deaths > 0)) | sort_by(.id)')" || replayed="(the replay failed: $(tail -3 "$work/replay.log"))"
  if [ "$replayed" != "$seen" ]; then
    echo "MISMATCH: the replays end with kills and deaths $replayed, the bots saw $seen"
    failures=$((failures + 1))
  else
    echo "replays: ${#recordings[@]} battles replayed headless, the same kills and deaths as the bots saw"
  fi
fi
echo "botcheck: $botcheck_kills kills, $botcheck_deaths deaths ($botcheck_by_killer with a killer), $failures mismatches, pomtaro-bots exit code $bots_rc"
[ "$failures" -eq 0 ] && [ "$bots_rc" -eq 0 ]
