#!/usr/bin/env bash
# The ledger's server stopped, through the built program under Xvfb, read as a screen
# reader reads it: an invoice printed meanwhile waits in this PC's queue, and Ctrl+H
# opens 発行履歴 all the same, showing the waiting entry and why in Japanese.
# Usage: serveraway.sh PROGRAM SERVER_SCRIPT
set -uo pipefail

# A session bus of its own, which the accessibility bus registers on.
if [ -z "${PERIDO_OWN_SESSION_BUS:-}" ]; then
  exec env PERIDO_OWN_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi

perido="$1"
server_script="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
atspi() { /usr/bin/python3 "$here/atspi.py" "$@"; }

private_session
# A server of the test's own, chosen and then stopped.
own_ledger_server "$server_script"
"$server_script" stop "$server_link" >/dev/null 2>&1 || die "the PostgreSQL test server did not stop"

start_display
start_accessibility_bus
slip_file="$work/mimosa.prf"
mimosa_slip "$slip_file"

"$perido" "$slip_file" >"$work/program.log" 2>&1 & pid=$!
main=$(wait_window "$(main_title "$slip_file")") || die "the slip file did not open"
print_invoice "$main"

# The issue waits in the queue beside the local ledger.
queue="$XDG_DATA_HOME/perido/ledger-queue.sqlite3"
waiting=""
for _ in $(seq 100); do
  waiting="$(sqlite3 "$queue" "SELECT count(*) FROM waiting" 2>/dev/null)"
  [ "$waiting" = 1 ] && break
  sleep 0.2
done
[ "$waiting" = 1 ] || fail "the print did not wait in the queue: '$waiting'"

# Said once, in a message titled 発行履歴 (not the window yet): closed with Enter.
notice=$(wait_window "発行履歴") || fail "the entry waiting for the server was not said"
[ -n "$notice" ] && keys "$notice" Return
sleep 0.5
xdotool search --onlyvisible --name "^発行履歴\$" >/dev/null 2>&1 && die "the notice did not close"
wait_window "印刷プレビュー - 請求書" >/dev/null || fail "the preview did not come back after Print"
keys "$preview" Escape
sleep 0.5
keys "$select" alt+c
sleep 0.5

keys "$main" ctrl+h
wait_window "発行履歴" >/dev/null || die "Ctrl+H did not open 発行履歴 with the server stopped"
sleep 1
shown="$(atspi shown 発行履歴)"
grep -q "^発行履歴のサーバーに接続できません。.* | 詳しい理由: .*" <<<"$shown" ||
  fail "発行履歴 did not say in Japanese that the server cannot be reached: $shown"
grep -qx "送信待ち" <<<"$shown" || fail "the waiting entry is not marked 送信待ち: $shown"
grep -qx "喫茶ミモザ本店 様" <<<"$shown" || fail "the waiting entry is not shown: $shown"
grep -q "送信を待っている記録 1 件" <<<"$shown" || fail "the line under the list does not count the waiting entry: $shown"

kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
stop_display
[ "$failures" -eq 0 ] && echo "serveraway: all passed" || exit 1
