#!/usr/bin/env bash
# The receipt's tax line and its stamp duty, through the built program under Xvfb with
# today's rules: a tax-exclusive slip of ¥49,000 at 10 % (¥53,900 with tax) needs no
# stamp while the receipt shows its ¥4,900 of tax; 印字しない judges the duty on the
# whole ¥53,900 (200) and says the receipt is no longer a simplified qualified invoice;
# 印字する brings it all back. Each state is printed through the cups-pdf queue and read.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session

out="$(cups_pdf_folder)" || exit 1

# Today's rules, with the number of the company that issues the slip.
mkdir -p "$XDG_CONFIG_HOME/perido"
printf '[setting]\ncurrentrules=1\nregnumber=T1234567890122\nregcorp=Perido Trading\n' \
  >"$XDG_CONFIG_HOME/perido/perido.ini"

# One line of 1 × 49,000, tax-exclusive at 10 %.
slip_file="$work/receipt.prf"
{
  printf '4.01.0816\r\n'
  printf 'gift set\r\n1\r\n49000\r\n\r\n'
  for _ in $(seq 9); do printf '\r\n\r\n\r\n\r\n'; done
  printf '10\r\n\r\n\r\n\r\n\r\n%s\r\n' "$slip_file"
  printf '2026\r\n5\r\n4\r\n\r\nR-49\r\nPerido Customer\r\n\r\n\r\n\r\nPerido Trading\r\n'
  for _ in $(seq 5); do printf '\r\n'; done
  printf '0\r\n\r\n'
  for _ in $(seq 10); do printf '0\r\n'; done
} >"$slip_file"

# printed_words WINDOW: prints the window's page through the printer dialog and gives
# the words of the document sent to the queue, blanks removed.
printed_words() {
  local dialog f sheet="" job spooled
  ls "$out" 2>/dev/null | sort >"$work/before"
  keys "$1" alt+p
  dialog=$(wait_window "印刷") || { echo "no printer dialog"; return 1; }
  keys "$dialog" Return
  for _ in $(seq 120); do
    for f in $(ls "$out" 2>/dev/null | sort | comm -13 "$work/before" - | grep -v '^perido-test-'); do
      pdfinfo "$out/$f" >/dev/null 2>&1 && sheet="$out/$f"
    done
    [ -n "$sheet" ] && break
    sleep 0.5
  done
  [ -n "$sheet" ] || { echo "no PDF from the queue in $out"; return 1; }
  # cups-pdf draws the page again; the words are read from the document CUPS was sent.
  job="$(basename "$sheet" | sed -n 's/.*job_\([0-9]\+\).*/\1/p')"
  spooled="$(printf '/var/spool/cups/d%05d-001' "${job:-0}")"
  rm -f "$sheet"
  [ -r "$spooled" ] || { echo "the spooled document $spooled cannot be read"; return 1; }
  pdftotext -layout "$spooled" - 2>/dev/null | tr -d ' '
}

# expect WORDS STATE: the words hold each of the texts after +, and none after -.
expect() {
  local words="$1" state="$2" item
  shift 2
  for item in "$@"; do
    case "$item" in
    +*) grep -qF -- "${item#+}" <<<"$words" || fail "$state: the receipt lacks '${item#+}'" ;;
    -*) grep -qF -- "${item#-}" <<<"$words" && fail "$state: the receipt still shows '${item#-}'" ;;
    esac
  done
}

start_display
"$perido" "$slip_file" & pid=$!
main=$(wait_window "$(main_title "$slip_file")") || die "the slip file did not open"
keys "$main" alt+p
select=$(wait_window "印刷する形式") || die "印刷 did not open the document choice"
keys "$select" alt+4
receipt=$(wait_window "印刷プレビュー - 領収書") || die "領収書 did not open the receipt"

# The choice buttons of the control band, in twips from the window's top-left corner:
# 印字する at 2400, 8760 and 印字しない at 3720, 8760 (15 twips a pixel).
printed_at=(170 592)
not_printed_at=(258 592)

if words=$(printed_words "$receipt"); then
  expect "$words" "opened" +¥53,900 -53,900※ +上記金額の内、¥4,900は、消費税 +非課税 +T1234567890122
else
  fail "opened: $words"
fi

xdotool mousemove --window "$receipt" "${not_printed_at[@]}" click 1
if notice=$(wait_window "消費税欄の印字"); then
  keys "$notice" Return
  sleep 0.5
else
  fail "印字しない gave no notice"
fi
if words=$(printed_words "$receipt"); then
  expect "$words" "印字しない" +¥53,900 +200 -非課税 -上記金額の内
else
  fail "印字しない: $words"
fi

xdotool mousemove --window "$receipt" "${printed_at[@]}" click 1
sleep 0.5
xdotool search --onlyvisible --name "消費税欄の印字" >/dev/null 2>&1 && fail "印字する gave the notice again"
if words=$(printed_words "$receipt"); then
  expect "$words" "印字する" +¥53,900 +上記金額の内、¥4,900は、消費税 +非課税
else
  fail "印字する: $words"
fi

keys "$receipt" Escape
sleep 0.5
keys "$select" alt+c
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "receipt: all passed" || exit 1
