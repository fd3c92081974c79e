#!/usr/bin/env bash
# Checks who may include whom:
#   common/  only the standard library and its own deps (no engine/, game/, server/)
#   engine/  never game/ or server/, nor the web API's table (common/WebApi.h); SDL, GL,
#            Bullet, ENet and libcurl only in backend .cpp files (names containing Backend,
#            Sdl, Gl, Enet or Curl, and PhysicsWorld.cpp, the world on Bullet)
#   game/    never server/, and no platform library at all; its folders in one order
#            (below), each including only those before it, the program's own files at
#            game/ (main, ClientRun) above them all and GameBase.h below them all
#   server/  never engine/ or game/; the only place for Boost.Beast/Asio, SQLite, libpq and
#            hiredis; sqlite3.h only in the SQLite store's own sources (server/webapi/store/Sqlite*.cpp),
#            libpq-fe.h only in the PostgreSQL store's (server/webapi/store/Pg*.cpp) and hiredis
#            only in the Redis client's (server/directory/Redis*.cpp)
#   ENet     only in engine/net's backend and server/realtime/EnetServerHost (and the relay
#            benchmark's bare-ENet floor, and the flood tool's attackers)
# and, when the build exists, that the server programs link none of the client's graphics
# and sound (SDL, GL, SDL_mixer) nor the engine or game libraries.
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2
fail=0
platform='#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|GLES|EGL|bullet/|btBullet|Bullet|LinearMath|BulletCollision|BulletDynamics|enet/|curl/)'
serveronly='#[[:space:]]*include[[:space:]]*[<"](httplib|boost/|sqlite3|libpq|sodium|hiredis)'

report() { echo "layout: $1"; fail=1; }

check() {  # folder, pattern, message
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' "$2" "$1" 2>/dev/null)
  [ -z "$hits" ] || report "$3:"$'\n'"$hits"
}

check common '#[[:space:]]*include[[:space:]]*"(engine|game|server)/' "common/ includes engine/, game/ or server/"
check common "$platform" "common/ includes a platform library"
check common "$serveronly" "common/ includes a server library"
check engine '#[[:space:]]*include[[:space:]]*"(game|server)/' "engine/ includes game/ or server/"
check engine "$serveronly" "engine/ includes a server library"
# The web API's paths are the game's to know; the engine is handed addresses.
check engine '#[[:space:]]*include[[:space:]]*"common/WebApi\.h"' "engine/ includes the web API's table"
check game '#[[:space:]]*include[[:space:]]*"server/' "game/ includes server/"
check game "$platform" "game/ includes a platform library"
check game "$serveronly" "game/ includes a server library"
check server '#[[:space:]]*include[[:space:]]*"(engine|game)/' "server/ includes engine/ or game/"
# The real-time services run on ENet too; the rest of the client's platform stays out.
serverplatform='#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|GLES|EGL|bullet/|btBullet|Bullet|LinearMath|BulletCollision|BulletDynamics|curl/)'
check server "$serverplatform" "server/ includes a client platform library"

# game/'s folders, lowest first. A folder includes only folders before it; where a lower
# one must reach up it is handed a callback or reads a value the higher one sets.
game_order=(foundation save audio assets share web ui hud battle online replay debug scenes)
declare -A game_rank=()
for i in "${!game_order[@]}"; do game_rank[${game_order[$i]}]=$i; done
for d in game/*/; do
  d=${d%/}; d=${d#game/}
  [ -n "${game_rank[$d]+x}" ] || report "game/$d is not in game's folder order (tools/check_layout.sh)"
done
while IFS= read -r hit; do
  file=${hit%%:*}
  from=${file#game/}; from=${from%%/*}
  to=$(sed -E 's/.*"game\/([A-Za-z]+)\/.*/\1/' <<<"$hit")
  [ -n "${game_rank[$from]+x}" ] && [ -n "${game_rank[$to]+x}" ] || continue
  [ "${game_rank[$to]}" -gt "${game_rank[$from]}" ] &&
    report "game/$from includes game/$to, which comes after it: ${hit%%:*}: ${hit#*:*:}"
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
           '#[[:space:]]*include[[:space:]]*"game/[A-Za-z]+/' game 2>/dev/null)
# Only the program's own files include those at game/ itself, GameBase.h aside.
while IFS= read -r file; do
  case "$file" in game/*/*) report "game's folders include the program's own files: $file" ;; esac
done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' \
           '#[[:space:]]*include[[:space:]]*"game/(ClientOptions|ClientRun)\.h"' game 2>/dev/null)

# The store's SQLite stays behind its own sources: no header that other code includes names it.
while IFS= read -r file; do
  [[ "$file" =~ ^server/webapi/store/Sqlite[A-Za-z]*\.cpp$ ]] && continue
  report "sqlite3.h included outside the SQLite store's sources: $file"
done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' '#[[:space:]]*include[[:space:]]*[<"]sqlite3\.h' common engine game server tools tests 2>/dev/null)

# The same for PostgreSQL's client library.
while IFS= read -r file; do
  [[ "$file" =~ ^server/webapi/store/Pg[A-Za-z]*\.cpp$ ]] && continue
  report "libpq included outside the PostgreSQL store's sources: $file"
done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' '#[[:space:]]*include[[:space:]]*[<"](libpq-fe|libpq/|pg_config)' common engine game server tools tests 2>/dev/null)

# The same for hiredis.
while IFS= read -r file; do
  [[ "$file" =~ ^server/directory/Redis[A-Za-z]*\.cpp$ ]] && continue
  report "hiredis included outside the Redis client's sources: $file"
done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' '#[[:space:]]*include[[:space:]]*[<"]hiredis' common engine game server tools tests 2>/dev/null)

# Inside engine/, platform headers only in backend sources.
while IFS= read -r file; do
  base=$(basename "$file")
  case "$base" in
    *.cpp) [[ "$base" =~ (Backend|Sdl|Gl|Enet|Curl) ]] && continue ;;
  esac
  [ "$file" = engine/physics/PhysicsWorld.cpp ] && continue
  report "platform include outside a backend source: $file"
done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' "$platform" engine 2>/dev/null)

# ENet stays behind the client transport and the services' host.
while IFS= read -r file; do
  case "$file" in
    engine/net/*Enet*.cpp|server/realtime/EnetServerHost.h|server/realtime/EnetServerHost.cpp) continue ;;
    tools/pomtaro-bench/*) continue ;;  # the floor it measures against is bare ENet
    tools/pomtaro-flood/Enet*.cpp) continue ;;  # attackers do what the client library refuses to
  esac
  report "ENet included outside engine/net's backend and server/realtime/EnetServerHost: $file"
done < <(grep -rlE --include='*.h' --include='*.hpp' --include='*.cpp' \
           '#[[:space:]]*include[[:space:]]*[<"]enet/' common engine game server tools tests 2>/dev/null)

# The server programs, as built: their link lines and the libraries they load.
build="${POMTARO_BUILD_DIR:-$root/build}"
clientlibs='libSDL2|SDL2_mixer|SDL2_ttf|libGL|libGLES|libEGL|libpomtaro_engine\.a|libpomtaro_game\.a'
for target in server/pomtaro-server tools/pomtaro-admin tests/test_server; do
  if [ -f "$build/build.ninja" ]; then
    # "build <target>:" or, with test discovery, "build <target> <more outputs>:".
    line=$(awk -v t="build $target" '(index($0, t ":") == 1 || index($0, t " ") == 1) {found = 1}
                                      found && /LINK_LIBRARIES/ {print; exit}' "$build/build.ninja")
    hits=$(grep -oE "$clientlibs" <<<"$line" | sort -u | tr '\n' ' ')
    [ -z "$hits" ] || report "$target links client libraries: $hits"
  fi
  if [ -x "$build/$target" ] && command -v ldd >/dev/null; then
    hits=$(ldd "$build/$target" | grep -oE "$clientlibs" | sort -u | tr '\n' ' ')
    [ -z "$hits" ] || report "$target loads client libraries: $hits"
  fi
done

# Only the folders of the layout at the top of the tree.
for d in */; do
  case "${d%/}" in
    common|engine|game|server|tools|tests|scripts|deploy|build*|docs) ;;
    *) report "unexpected top-level folder ${d%/}" ;;
  esac
done

[ $fail -eq 0 ] && echo "layout: ok"
exit $fail
