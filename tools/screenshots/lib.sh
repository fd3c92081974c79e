# The services on loopback and scripted clients, for the screenshot runs (sourced).
#   OUT: where the pictures go; client NAME DISPLAY SCRIPT [options]; wait_log FILE TEXT
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${POMTARO_BUILD_DIR:-$root/build}"
out="$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)"
source "$root/tools/scratch.sh"

# The three services in one process on loopback; start_services again after stop_services
# keeps the accounts (the store) and forgets the sessions (memory). client.json points the
# clients at the ports of the latest start.
server_pid=""
start_services() {
  mkdir -p "$work/server"
  : >"$work/server.log"
  "$build/server/pomtaro-server" all --webapi-port 0 --room-port 0 --chat-port 0 --data-dir "$work/server" \
    >"$work/server.log" 2>&1 &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 100); do
    [ "$(grep -c '^listening ' "$work/server.log" || true)" -ge 3 ] && break
    sleep 0.1
  done
  cat >"$work/client.json" <<JSON
{"webapi_url": "http://127.0.0.1:$(port webapi)", "room_address": "127.0.0.1:$(port room)",
 "chat_address": "127.0.0.1:$(port chat)"}
JSON
}
stop_services() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
}
port() { awk -v s="$1" '$1 == "listening" && $2 == s { print $3 }' "$work/server.log"; }

# A client playing one script: NAME DISPLAY SCRIPT [extra options]; @OUT@ and @NAME@ in the
# script stand for the picture folder and the client's name.
client() {
  local name="$1" display="$2" script="$3"
  shift 3
  mkdir -p "$work/$name"
  sed -e "s|@OUT@|$out|g" -e "s|@NAME@|$name|g" "$here/$script" >"$work/$name.script"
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

# A player's account, made by its first login (new-account notice, nickname): ID NICK
make_account() {
  local id="$1" nick="$2"
  sed "s|@ID@|$id|g; s|@NICK@|$nick|g" "$here/battle-account.script" >"$work/account-$id.script"
  mkdir -p "$work/$id"
  "$build/game/pomtaro" --headless --config "$work/client.json" --data-dir "$work/$id" \
    --script "$work/account-$id.script" >"$work/account-$id.out" 2>"$work/account-$id.log" \
    || { echo "screenshots: no account for $id" >&2; tail -5 "$work/account-$id.log" >&2; exit 1; }
}
