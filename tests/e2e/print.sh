#!/usr/bin/env bash
# Prints an invoice as a user does, through the built program under Xvfb: the print
# button, the document choice, the preview's Print, the real printer dialog, and the
# default printer, which must be a cups-pdf queue (scripts/cups-pdf-queue.sh).
set -uo pipefail

perido="$1"
failures=0
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; exit 1; }

queue="$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')"
[ -n "$queue" ] || die "no default printer: scripts/cups-pdf-queue.sh adds one"
lpstat -v "$queue" 2>/dev/null | grep -q "cups-pdf:" || die "the default printer $queue is not a cups-pdf queue"
# Where cups-pdf puts this user's jobs.
conf=/etc/cups/cups-pdf-$queue.conf
[ -f "$conf" ] || conf=/etc/cups/cups-pdf.conf
out="$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' "$conf" 2>/dev/null | tail -n 1)"
[ -n "$out" ] || out='/var/spool/cups-pdf/${USER}'
user="$(id -un)"
home="$(getent passwd "$user" | cut -d: -f6)"
out="${out//\$\{HOME\}/$home}"
out="${out//\$\{USER\}/$user}"
mkdir -p "$out" 2>/dev/null
ls "$out" 2>/dev/null | sort >"$work/before"

fd_file="$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
for _ in $(seq 100); do
  [ -s "$fd_file" ] && export DISPLAY=":$(tr -dc 0-9 <"$fd_file")" && xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || die "no X server could be started"

# wait_window NAME: the id of a visible window with exactly that title, within 10 s.
wait_window() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# keys WINDOW KEY...: keys to that window once it has the focus.
keys() {
  local window="$1"; shift
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers "$@"
}

# One item line of 3 at 1200: the calculation finds an amount.
slip_file="$work/invoice.prf"
{
  printf '4.01.0816\r\n'
  printf 'paper\r\n3\r\n1200\r\n\r\n'
  for _ in $(seq 9); do printf '\r\n\r\n\r\n\r\n'; done
  printf '5\r\n\r\n\r\n\r\n\r\n%s\r\n' "$slip_file"
  printf '2026\r\n5\r\n4\r\n\r\nA-100\r\nPerido Trading\r\n'
  for _ in $(seq 9); do printf '\r\n'; done
  printf '1\r\n\r\n'
  for _ in $(seq 10); do printf '0\r\n'; done
} >"$slip_file"

"$perido" "$slip_file" & pid=$!
main=$(wait_window "$slip_file　-　ペリド　V 4.20.0000") || die "the slip file did not open"
keys "$main" alt+p
select=$(wait_window "印刷する形式") || die "印刷 did not open the document choice"
keys "$select" alt+1
preview=$(wait_window "印刷プレビュー - 請求書") || die "請求書 did not open the invoice preview"
keys "$preview" alt+p
dialog=$(wait_window "印刷") || die "Print did not show the printer dialog"
keys "$dialog" Return

# The job's PDF: a file that was not there before, complete once pdfinfo reads it.
sheet=""
for _ in $(seq 120); do
  for f in $(ls "$out" 2>/dev/null | sort | comm -13 "$work/before" - | grep -v '^perido-test-'); do
    pdfinfo "$out/$f" >/dev/null 2>&1 && sheet="$out/$f"
  done
  [ -n "$sheet" ] && break
  sleep 0.5
done
if [ -n "$sheet" ]; then
  pages="$(pdfinfo "$sheet" | sed -n 's/^Pages:[[:space:]]*//p')"
  [ "$pages" = 1 ] || fail "the sheet has $pages pages"
  echo "printed: $sheet ($(pdfinfo "$sheet" | sed -n 's/^Page size:[[:space:]]*//p'))"
  rm -f "$sheet"
else
  fail "no PDF from the queue $queue in $out"
fi

# The preview stays open after Print; closing it returns to the choice, then to the main window.
wait_window "印刷プレビュー - 請求書" >/dev/null || fail "the preview closed after Print"
# Its Alt+C belongs to 色変更 (&C) as well, so close it with Escape.
keys "$preview" Escape
sleep 0.5
xdotool search --onlyvisible --name "印刷プレビュー - 請求書" >/dev/null 2>&1 && fail "閉じる left the preview open"
keys "$select" alt+c
sleep 0.5
xdotool search --onlyvisible --name "印刷する形式" >/dev/null 2>&1 && fail "閉じる left the document choice open"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "print: all passed" || exit 1
