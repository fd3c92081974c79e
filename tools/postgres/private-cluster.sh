# A private PostgreSQL 15 cluster for the tools' runs, sourced by their scripts:
#   pg_private_start DIR [CPUS]   initdb in DIR/data, a Unix socket in DIR, a free port;
#                                 sets pg_private_url (libpq's URI form)
#   pg_private_stop DIR           stops it (the caller removes DIR)
# Run as root, the cluster belongs to nobody, as PostgreSQL refuses to run as root.
pg_private_bin=/usr/lib/postgresql/15/bin
pg_private_as() { if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
pg_private_start() {
  local dir="$1" cpus="${2:-}" port
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown nobody "$dir"; chmod 755 "$(dirname "$dir")"; fi
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  pg_private_as "$pg_private_bin/initdb" -D "$dir/data" -U pomtaro -A trust -E UTF8 --locale=C -N >"$dir/initdb.log"
  pg_private_as ${cpus:+taskset -c "$cpus"} "$pg_private_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-k $dir -p $port -c listen_addresses= -c max_connections=200" start >/dev/null
  pg_private_url="postgresql://pomtaro@/postgres?host=$dir&port=$port"
}
pg_private_stop() {
  [ -f "$1/data/postmaster.pid" ] && pg_private_as "$pg_private_bin/pg_ctl" -D "$1/data" -m fast stop >/dev/null 2>&1
  return 0
}
