#!/usr/bin/env bash
# The ledger of issued documents through the built program under Xvfb: an invoice
# printed through the real printer dialog to the default cups-pdf queue is recorded;
# 発行履歴 (Ctrl+H) finds it by a part of the counterparty's name and an amount range,
# and opens its slip in the main window as an unsaved slip, which saves as it was.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session
ledger="$XDG_DATA_HOME/perido/ledger.sqlite3"

queue="$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')"
[ -n "$queue" ] || die "no default printer: scripts/cups-pdf-queue.sh adds one"

start_display

slip_file="$work/mimosa.prf"
mimosa_slip "$slip_file"

"$perido" "$slip_file" & pid=$!
main=$(wait_window "$(main_title "$slip_file")") || die "the slip file did not open"
print_invoice "$main"

# Recorded once the printer has the job: the counterparty with its honorific and the total.
recorded=""
for _ in $(seq 100); do
  recorded="$(sqlite3 "$ledger" "SELECT party || ' ' || honorific || ' ' || total || ' ' || (length(pdf) > 1000)
    FROM entries JOIN documents ON entry = id" 2>/dev/null)"
  [ -n "$recorded" ] && break
  sleep 0.2
done
[ "$recorded" = "喫茶ミモザ本店 様 3780 1" ] || fail "the print was not recorded as expected: '$recorded'"
[ "$(stat -c %a "$(dirname "$ledger")")" = 700 ] || fail "the ledger's folder is not the owner's only"
[ "$(stat -c %a "$ledger")" = 600 ] || fail "the ledger is not the owner's only"

wait_window "印刷プレビュー - 請求書" >/dev/null || fail "the preview closed after Print"
keys "$preview" Escape
sleep 0.5
keys "$select" alt+c
sleep 0.5

# A new slip in the main window, so the slip that comes back is the ledger's.
keys "$main" ctrl+h
history=$(wait_window "発行履歴") || die "Ctrl+H did not open 発行履歴"
keys "$history" alt+n
paste "$history" "ミモザ"
keys "$history" alt+a
xdotool type --delay 40 3000
keys "$history" Tab
xdotool type --delay 40 4000
sleep 0.5
keys "$history" alt+l
# The slip in the main window was computed again for the print: the usual question
# about a changed slip may come first, answered No.
if box=$(find_window "ペリド" exact); then
  xdotool windowfocus --sync "$box"; xdotool key alt+n
fi
sleep 1
xdotool search --onlyvisible --name "^発行履歴$" >/dev/null 2>&1 && fail "伝票を開く left 発行履歴 open (no entry found?)"
wait_window "$(main_title 無題.prf)" >/dev/null || fail "the slip did not open as an unsaved slip"

# Saved, it is the slip that was printed.
saved="$work/again.prf"
keys "$main" alt+s
if dialog=$(wait_window "保存"); then
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 40 "$saved"
  xdotool key Return
  if box=$(wait_window "ファイル保存完了"); then
    xdotool windowfocus --sync "$box"; xdotool key Return
  else
    fail "no saved message"
  fi
else
  fail "Save did not ask for a file name"
fi
lines="$(iconv -f CP932 -t UTF-8 "$saved" 2>/dev/null | tr -d '\r')"
[ "$(sed -n 53p <<<"$lines")" = "喫茶ミモザ本店" ] || fail "the opened slip has another 発行先: $(sed -n 53p <<<"$lines")"
[ "$(sed -n 45p <<<"$lines")" = "3,780" ] || fail "the opened slip has another total: $(sed -n 45p <<<"$lines")"
[ "$(sed -n 52p <<<"$lines")" = "M-315" ] || fail "the opened slip has another 伝票番号"

kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
[ "$failures" -eq 0 ] && echo "ledger: all passed" || exit 1
