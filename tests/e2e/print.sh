#!/usr/bin/env bash
# Prints an invoice as a user does, through the built program under Xvfb: the print
# button, the document choice, the preview's Print, the real printer dialog, and the
# default printer, which must be a cups-pdf queue (scripts/cups-pdf-queue.sh). The
# job carries the document's title, which names the queue's file.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session

out="$(cups_pdf_folder)" || exit 1
ls "$out" 2>/dev/null | sort >"$work/before"

start_display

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
main=$(wait_window "$(main_title "$slip_file")") || die "the slip file did not open"
print_invoice "$main"

# cups_pdf_name TITLE: the start of the file name cups-pdf gives a job of that title:
# each byte outside ASCII as three octal digits after a "_", a blank as "_", no "_" in
# front, cut at 64 characters.
cups_pdf_name() {
  printf '%s' "$1" | od -An -v -tu1 | awk '{
      for (i = 1; i <= NF; i++) {
        if ($i >= 128) name = name sprintf("_%03o", $i)
        else if ($i == 32) name = name "_"
        else name = name sprintf("%c", $i)
      } }
    END { sub(/^_+/, "", name); print substr(name, 1, 64) }'
}
title="請求書 Perido Trading 2026年5月4日"
named="$(cups_pdf_name "$title")"

# The job's PDF: a file that was not there before, named after the job's title (other
# jobs may land in the folder meanwhile), complete once pdfinfo reads it.
sheet=""
for _ in $(seq 120); do
  for f in $(ls "$out" 2>/dev/null | sort | comm -13 "$work/before" -); do
    case "$f" in "$named"*) pdfinfo "$out/$f" >/dev/null 2>&1 && sheet="$out/$f" ;; esac
  done
  [ -n "$sheet" ] && break
  sleep 0.5
done
if [ -n "$sheet" ]; then
  echo "named after its title '$title': $(basename "$sheet")"
  pages="$(pdfinfo "$sheet" | sed -n 's/^Pages:[[:space:]]*//p')"
  [ "$pages" = 1 ] || fail "the sheet has $pages pages"
  echo "printed: $sheet ($(pdfinfo "$sheet" | sed -n 's/^Page size:[[:space:]]*//p'))"
  rm -f "$sheet"
else
  fail "no PDF named after '$title' ($named…) in $out; new there: $(ls "$out" | sort | comm -13 "$work/before" - | tr '\n' ' ')"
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
