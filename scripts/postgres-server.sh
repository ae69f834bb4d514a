#!/usr/bin/env bash
# A PostgreSQL server of the tests' own, from Debian's packages: a new cluster reachable
# only through a Unix socket in its own folder, with the superuser "perido".
#   postgres-server.sh start LINK   prints the libpq connection string of the server
#   postgres-server.sh stop LINK    stops it, keeping its cluster for the next start
#   postgres-server.sh remove LINK  stops it and removes its cluster and LINK
# The cluster lives in a private temporary folder of its own, and LINK (a path of the
# caller's, in a build tree say) is a symbolic link to it. As root the server runs as the
# system's postgres user, which PostgreSQL requires; that user owns the temporary folder
# and never has to enter the caller's folders, however private they are.
set -euo pipefail

command="${1:-}"
link="${2:-}"
[ -n "$command" ] && [ -n "$link" ] || { echo "usage: $0 start|stop|remove LINK" >&2; exit 2; }

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/pg_ctl" ] || { echo "postgres-server: pg_ctl not found (package postgresql)" >&2; exit 1; }
port=55432

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# The cluster's folder behind LINK, or nothing when LINK names none.
cluster_folder() {
  [ -L "$link" ] && [ -d "$link" ] && readlink -f "$link" || true
}

stop_server() {
  local dir="$1"
  [ -f "$dir/data/postmaster.pid" ] || return 0
  as_server "$bin/pg_ctl" -D "$dir/data" -w -t 60 -m fast stop >/dev/null
}

case "$command" in
start)
  dir="$(cluster_folder)"
  if [ -z "$dir" ]; then
    # A link whose cluster is gone (a cleaned /tmp) is made again.
    [ -L "$link" ] && [ ! -e "$link" ] && rm -f "$link"
    if [ -e "$link" ]; then
      echo "postgres-server: $link is in the way (not a link to a cluster of this script's)" >&2
      exit 1
    fi
    # /tmp is searchable by every user; root's own TMPDIR may not be.
    base=/tmp
    [ "$(id -u)" -ne 0 ] && base="${TMPDIR:-/tmp}"
    dir="$(mktemp -d "$base/perido-postgres.XXXXXX")"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    mkdir -p "$(dirname "$link")"
    ln -s "$dir" "$link"
  fi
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
  dir="$(cluster_folder)"
  [ -z "$dir" ] || stop_server "$dir"
  ;;
remove)
  dir="$(cluster_folder)"
  # A cluster that earlier versions of this script made in LINK itself.
  [ -z "$dir" ] && [ ! -L "$link" ] && [ -f "$link/data/PG_VERSION" ] && dir="$link"
  if [ -n "$dir" ]; then
    stop_server "$dir"
    rm -rf "$dir"
  fi
  [ ! -L "$link" ] || rm -f "$link"
  ;;
*)
  echo "usage: $0 start|stop|remove LINK" >&2; exit 2
  ;;
esac
