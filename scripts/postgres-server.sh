#!/usr/bin/env bash
# A PostgreSQL server of the tests' own, from Debian's packages: a new cluster in a
# folder, reachable only through a Unix socket in that folder, with the superuser
# "perido". Nothing outside the folder is touched.
#   postgres-server.sh start DIR   prints the libpq connection string of the server
#   postgres-server.sh stop DIR    stops it (the folder is left for the caller to remove)
# As root the server runs as the system's postgres user, which PostgreSQL requires:
# DIR's parent folders must then be searchable by that user (a folder in the build tree is).
set -euo pipefail

command="${1:-}"
dir="${2:-}"
[ -n "$command" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/pg_ctl" ] || { echo "postgres-server: pg_ctl not found (package postgresql)" >&2; exit 1; }
port=55432

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$command" in
start)
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  chmod 700 "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_server "$bin/initdb" -D "$dir/data" -U perido -A trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  # No TCP at all; the socket's folder is the server user's own (0700).
  as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0700 -p $port -c fsync=off" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "host=$dir port=$port user=perido dbname=postgres"
  ;;
stop)
  dir="$(cd "$dir" && pwd)"
  [ -f "$dir/data/postmaster.pid" ] || exit 0
  as_server "$bin/pg_ctl" -D "$dir/data" -w -t 60 -m fast stop >/dev/null
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2
  ;;
esac
