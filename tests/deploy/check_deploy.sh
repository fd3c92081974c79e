#!/usr/bin/env bash
# Checks deploy/ as the machines that run it would: the systemd units with
# `systemd-analyze verify` (which needs no running systemd) and their exposure offline, and
# the nginx site with `nginx -t` in a private prefix, with a certificate made here.
# usage: check_deploy.sh SOURCE_DIR PATH_OF_POMTARO_SERVER
set -uo pipefail
root=$1
server=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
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

[ $fail -eq 0 ] && echo "deploy: units and site check"
exit $fail
