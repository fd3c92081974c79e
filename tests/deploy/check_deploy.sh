#!/usr/bin/env bash
# Checks deploy/ as the machines that run it would: the systemd units with
# `systemd-analyze verify` (which needs no running systemd) and their exposure offline, and
# the nginx site with `nginx -t` in a private prefix, with a certificate made here.
# usage: check_deploy.sh SOURCE_DIR PATH_OF_POMTARO_SERVER
set -uo pipefail
root=$1
server=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT  # replaced below, once there are servers to stop
fail=0
report() { echo "deploy: $1"; fail=1; }

# verify checks that ExecStart's program is there: point the units at the one just built.
mkdir "$tmp/units"
for f in "$root"/deploy/systemd/*; do
  sed "s#/usr/local/bin/pomtaro-server#$server#g" "$f" >"$tmp/units/$(basename "$f")"
done
units=(pomtaro.target pomtaro-webapi@7700.service pomtaro-realtime@room.service pomtaro-realtime@chat.service)
# A unit it dislikes is only warned about (exit 0), so any output is a failure.
verify() { (cd "$tmp/units" && systemd-analyze verify "$@" 2>&1); }
out=$(verify "${units[@]}") || report "systemd-analyze verify failed"
[ -z "$out" ] || report "systemd-analyze verify:"$'\n'"$out"
# ... and it does look: a unit with a bad key is reported.
cp "$tmp/units/pomtaro-realtime@.service" "$tmp/units/pomtaro-broken@.service"
sed -i 's/^ProtectSystem=strict$/ProtectSystem=strictly/' "$tmp/units/pomtaro-broken@.service"
verify pomtaro-broken@room.service | grep -q 'ProtectSystem\|protect system' ||
  report "systemd-analyze verify does not see a bad value on this machine"
rm "$tmp/units/pomtaro-broken@.service"
for u in pomtaro-webapi@7700.service pomtaro-realtime@room.service; do
  # Exposure from 0 (locked down) to 100; these units stand at about 14.
  (cd "$tmp/units" && systemd-analyze security --offline=yes --threshold=20 "$u" >/dev/null 2>&1) ||
    report "$u: exposure above 2.0 (systemd-analyze security --offline=yes $u)"
done

# What each unit starts starts: its ExecStart with the unit's specifiers filled in (a web API
# node on port 0, state under the prefix, settings that bind free ports), stopped as systemd
# stops it, with SIGTERM, after which it must end by itself well within TimeoutStopSec.
echo '{"room_port": 0, "chat_port": 0, "link_url": ""}' >"$tmp/pomtaro.json"
for unit in pomtaro-webapi@0 pomtaro-realtime@room pomtaro-realtime@chat; do
  instance=${unit#*@}
  line=$(sed -n 's/^ExecStart=//p' "$tmp/units/${unit%@*}@.service")
  line=${line//%i/$instance}
  line=${line//%S/$tmp/state}
  line=${line//\/etc\/pomtaro\/pomtaro.json/$tmp/pomtaro.json}
  mkdir -p "$tmp/state/pomtaro/$instance" "$tmp/state/pomtaro/webapi"
  read -r -a argv <<<"$line"
  "${argv[@]}" >"$tmp/unit.out" 2>"$tmp/unit.err" &
  pid=$!
  for _ in $(seq 100); do
    grep -q '^listening ' "$tmp/unit.out" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^listening ' "$tmp/unit.out" || report "$unit does not start: $line"$'\n'"$(cat "$tmp/unit.err")"
  kill -TERM $pid 2>/dev/null
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then
    report "$unit does not end within 5 s of SIGTERM"
    kill -KILL $pid
  fi
  wait $pid || report "$unit ends with status $? on SIGTERM"
done

# nginx: the site inside a minimal main configuration that writes only into the prefix.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost \
  -keyout "$tmp/key.pem" -out "$tmp/cert.pem" >/dev/null 2>&1 || report "openssl cannot make a certificate"
sed -E "s#^( *ssl_certificate) .*#\1 $tmp/cert.pem;#; s#^( *ssl_certificate_key) .*#\1 $tmp/key.pem;#" \
  "$root/deploy/nginx/pomtaro.conf" >"$tmp/site.conf"
cat >"$tmp/nginx.conf" <<CONF
error_log $tmp/error.log;
pid $tmp/nginx.pid;
events {}
http {
    access_log off;
    client_body_temp_path $tmp/body;
    proxy_temp_path $tmp/proxy;
    include $tmp/site.conf;
}
CONF
out=$(nginx -t -q -p "$tmp" -c "$tmp/nginx.conf" 2>&1) || report "nginx -t:"$'\n'"$out"

# And the site serves: nginx on free loopback ports in the prefix, in front of a web API node
# started here, the upstream's nodes all pointed at it.
chmod 0755 "$tmp"  # nginx's workers read the static files as nobody
mkdir -p "$tmp/data" "$tmp/www/app"
echo "the app's page" >"$tmp/www/app/index.html"
chmod -R a+rX "$tmp/www"
"$server" webapi --port 0 --data-dir "$tmp/data" >"$tmp/webapi.out" 2>"$tmp/webapi.err" &
webapi=$!
stop() {
  [ -n "$nginx" ] && kill "$nginx" 2>/dev/null
  kill "$webapi" 2>/dev/null
  wait 2>/dev/null
  sleep 0.2
  rm -rf "$tmp"
}
trap stop EXIT
port="" nginx=""
for _ in $(seq 100); do
  port=$(sed -n 's/^listening webapi //p' "$tmp/webapi.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || report "the web API did not start: $(cat "$tmp/webapi.err")"
started=0
for _ in 1 2 3 4 5; do
  http=$((20000 + RANDOM % 20000)) https=$((40000 + RANDOM % 20000))
  sed -E -e "s#^( *server) [0-9.]+:[0-9]+ (.*)#\1 127.0.0.1:$port \2#" \
    -e "s#^( *)listen 80;#\1listen 127.0.0.1:$http;#; s#^( *)listen 443 ssl http2;#\1listen 127.0.0.1:$https ssl http2;#" \
    -e '/listen \[::\]/d' -e "s#^( *root) .*#\1 $tmp/www;#" "$tmp/site.conf" >"$tmp/live.conf"
  sed "s#$tmp/site.conf#$tmp/live.conf#" "$tmp/nginx.conf" >"$tmp/nginx-live.conf"
  # In the foreground of a child of ours, so that it is ours to stop and to reap.
  nginx -q -p "$tmp" -c "$tmp/nginx-live.conf" -g 'daemon off;' 2>"$tmp/nginx.err" &
  nginx=$!
  for _ in $(seq 50); do
    kill -0 "$nginx" 2>/dev/null || break
    [ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$http/")" != 000 ] && started=1 && break
    sleep 0.1
  done
  [ $started -eq 1 ] && break
  wait "$nginx" 2>/dev/null
  nginx=""
done
if [ $started -eq 1 ]; then
  get() { curl -sk -o "$tmp/reply" -w '%{http_code}' --resolve "game.example.org:$1:127.0.0.1" "$2"; }
  site="https://game.example.org:$https"
  [ "$(get "$https" "$site/Pomtaro/currentVersion.txt")" = 200 ] && grep -qE '^[0-9]+(\.[0-9]+)*$' "$tmp/reply" ||
    report "the web API does not answer through nginx: $(cat "$tmp/reply")"
  [ "$(get "$https" "$site/app/")" = 200 ] && grep -q "the app's page" "$tmp/reply" ||
    report "nginx does not serve the static files"
  [ "$(get "$https" "$site/link/sync")" = 404 ] || report "nginx lets the link through"
  [ "$(get "$http" "http://game.example.org:$http/Pomtaro/login.php")" = 301 ] || report "plain HTTP is not sent to HTTPS"
else
  report "nginx does not start with the site: $(cat "$tmp/nginx.err")"
fi

[ $fail -eq 0 ] && echo "deploy: units and site check"
exit $fail
