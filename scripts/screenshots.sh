#!/usr/bin/env bash
# Renews the README's pictures from the real program under Xvfb, driven with xdotool:
# docs/screenshots/main-window.png, the main window with a computed slip, and
# docs/screenshots/invoice.png, the invoice that the cups-pdf queue printed, and the
# help's pictures of the windows that keep the lists beside the ledger (help/items.png).
# Usage: scripts/screenshots.sh [BUILD_FOLDER]   (default: build/, made by ./run)
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
perido="$build/perido"
[ -x "$perido" ] || { echo "no program in $build: run ./run first" >&2; exit 1; }
for tool in import pdftoppm xclip xdotool Xvfb; do
  command -v "$tool" >/dev/null || { echo "$tool not found (packages imagemagick poppler-utils xclip xdotool xvfb)" >&2; exit 1; }
done
source "$root/tests/e2e/lib.sh"
"$root/scripts/cups-pdf-queue.sh" >/dev/null || die "no cups-pdf queue"

private_session
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
pictures="$root/docs/screenshots"
mkdir -p "$pictures"
# A bakery-café's items, as its owner imports them.
printf '名称,単価,税区分,コード\n食パン,420,軽減,B1\n食パン（ハーフ）,220,軽減,B2\nクロワッサン,250,軽減,B3\nギフト箱,330,標準,G1\nケーキ皿レンタル,550,標準,R1\n' \
  >"$work/items.csv"
"$build/perido-ledger" items import "$work/items.csv" >/dev/null || die "perido-ledger could not import the items"
# Its three cafés.
printf '名称,敬称,締日,支払条件,メール,メモ\n喫茶ミモザ,様,末日,翌月末,mimosa@example.jp,\nカフェ・アカシア,御中,20,翌々月10日,,月2回納品\n珈琲館ポプラ,様,末日,30日後,,\n' \
  >"$work/customers.csv"
"$build/perido-ledger" customers import "$work/customers.csv" >/dev/null || die "perido-ledger could not import the customers"
start_display

"$perido" & pid=$!
main=$(wait_window "$(main_title 無題.prf)") || die "no main window"
sleep 0.5
type_slip "$main"
keys "$main" alt+c
sleep 1
import -window "$main" "$pictures/main-window.png" || die "no picture of the main window"

# Tools → 品目, the first item chosen.
keys "$main" alt+t i
items=$(wait_window "品目") || die "no 品目 window"
sleep 1
keys "$items" Down
sleep 0.5
import -window "$items" "$root/help/items.png" || die "no picture of the 品目 window"
keys "$items" Escape
sleep 0.5

# Tools → 取引先, the first customer chosen.
keys "$main" alt+t c
customers=$(wait_window "取引先") || die "no 取引先 window"
sleep 1
keys "$customers" Down
sleep 0.5
import -window "$customers" "$root/help/customers.png" || die "no picture of the 取引先 window"
keys "$customers" Escape
sleep 0.5

# The invoice through the real printer dialog to the cups-pdf queue.
queue="$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')"
conf=/etc/cups/cups-pdf-$queue.conf
[ -f "$conf" ] || conf=/etc/cups/cups-pdf.conf
out="$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' "$conf" 2>/dev/null | tail -n 1)"
[ -n "$out" ] || out='/var/spool/cups-pdf/${USER}'
user="$(id -un)"
out="${out//\$\{HOME\}/$(getent passwd "$user" | cut -d: -f6)}"
out="${out//\$\{USER\}/$user}"
mkdir -p "$out"
ls "$out" | sort >"$work/before"
keys "$main" alt+p
select=$(wait_window "印刷する形式") || die "no document choice"
keys "$select" alt+1
preview=$(wait_window "印刷プレビュー - 請求書") || die "no invoice preview"
keys "$preview" alt+p
dialog=$(wait_window "印刷") || die "no printer dialog"
keys "$dialog" Return
sheet=""
for _ in $(seq 120); do
  for f in $(ls "$out" | sort | comm -13 "$work/before" -); do
    pdfinfo "$out/$f" >/dev/null 2>&1 && sheet="$out/$f"
  done
  [ -n "$sheet" ] && break
  sleep 0.5
done
[ -n "$sheet" ] || die "no invoice from the queue $queue"
pdftoppm -png -r 90 -singlefile "$sheet" "$pictures/invoice" || die "pdftoppm could not draw the invoice"
rm -f "$sheet"
kill "$pid" 2>/dev/null
stop_display
echo "pictures renewed in docs/screenshots"
