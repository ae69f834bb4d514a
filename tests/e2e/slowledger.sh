#!/usr/bin/env bash
# A print recorded on a ledger server that is slow to answer, through the built program
# under Xvfb: another session holds the ledger's append lock, as any user of the database
# or a stuck client can. The document goes out and the window keeps answering while the
# entry waits; released, the entry reaches the server. Closed while an entry is still in
# flight, the program waits for it and loses nothing.
set -uo pipefail

perido="$1"
server_script="$2"
source "$(dirname "$0")/lib.sh"

private_session
own_ledger_server "$server_script"
sql() { psql "$connection" -XAtq -v ON_ERROR_STOP=1 -c "$1" 2>/dev/null; }

# The lock every program takes to append ("perido"), held by a session of its own
# until that session is ended.
hold_lock() {
  psql "$connection" -XAtq -c "SELECT pg_advisory_lock(123581013517360)" -c "SELECT pg_sleep(300)" \
    >/dev/null 2>&1 &
  for _ in $(seq 50); do
    [ "$(sql "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted")" = 1 ] && return 0
    sleep 0.1
  done
  die "the append lock could not be taken"
}
release_lock() {
  sql "SELECT pg_terminate_backend(pid) FROM pg_locks WHERE locktype = 'advisory' AND granted" >/dev/null
}
# What the server holds: one line an entry.
entries() { sql "SELECT id || ' ' || party || ' ' || total FROM ledger_entries ORDER BY id"; }
# gone TITLE: true once no visible window has that title, within 2 s.
gone() {
  for _ in $(seq 20); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

start_display
slip_file="$work/mimosa.prf"
mimosa_slip "$slip_file"

# recorded N: the server's newest entry, waited for until it is entry N (10 s).
recorded() {
  local newest=""
  for _ in $(seq 100); do
    newest="$(entries | tail -n 1)"
    [ "$newest" = "$1 喫茶ミモザ本店 3780" ] && return 0
    sleep 0.1
  done
  echo "$newest"
  return 1
}
# appears TITLE: the id of a visible window with that title, within 2 s.
appears() {
  local id
  for _ in $(seq 20); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# close_print: the preview and the document choice closed, each within 2 s.
close_print() {
  keys "$preview" Escape
  gone "印刷プレビュー - 請求書" || fail "the preview did not close $1"
  keys "$select" alt+c
  gone "印刷する形式" || fail "the document choice did not close $1"
}

"$perido" "$slip_file" & pid=$!
main=$(wait_window "$(main_title "$slip_file")") || die "the slip file did not open"

# The first print with nothing held: the ledger's tables made, the entry on the server.
print_invoice "$main"
newest=$(recorded 1) || fail "the first print was not recorded on the server: '$newest'"
wait_window "印刷プレビュー - 請求書" >/dev/null || fail "the preview did not come back after Print"
close_print "after the first print"

# 1. The window answers while the entry waits for the lock.
hold_lock
print_invoice "$main"
sleep 1
wait_window "印刷プレビュー - 請求書" >/dev/null || fail "the preview did not come back after Print"
close_print "while the entry waited (the window is held)"
keys "$main" alt+p
select=$(appears "印刷する形式") || fail "印刷 did not answer while the entry waited"
[ "$(entries | wc -l)" = 1 ] || fail "the entry did not wait for the lock: $(entries)"
release_lock
newest=$(recorded 2) || fail "the print was not recorded on the server once released: '$newest'"
[ -n "$select" ] && keys "$select" alt+c
sleep 0.5

# 2. Closed with an entry in flight: the program waits for it before it ends.
hold_lock
print_invoice "$main"
sleep 1
close_print "while the second entry waited"
keys "$main" ctrl+q
# The print computed the slip, which counts as a change: Ctrl+Q asks, and No ends.
if box=$(appears "ペリド"); then keys "$box" alt+n; fi
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended without waiting for the entry in flight"
[ "$(entries | wc -l)" = 2 ] || fail "the second entry did not wait for the lock: $(entries)"
release_lock
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end once the entry was recorded"
newest=$(recorded 3) || fail "the entry in flight at closing was lost: '$newest'"
queue="$XDG_DATA_HOME/perido/ledger-queue.sqlite3"
[ ! -s "$queue" ] || [ "$(sqlite3 "$queue" "SELECT count(*) FROM waiting")" = 0 ] ||
  fail "an entry was queued although the server answered in time"

kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
stop_display
[ "$failures" -eq 0 ] && echo "slowledger: all passed" || exit 1
