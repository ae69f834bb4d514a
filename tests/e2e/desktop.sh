#!/usr/bin/env bash
# ペリド as a desktop user meets it: installed with `cmake --install` into a fresh
# prefix that the desktop searches (XDG_DATA_DIRS), then, under Xvfb and driven
# with xdotool through the real windows and dialogs:
#   (a) start from the menu entry's Exec line, type a slip with Japanese text through
#       the clipboard, compute, save through the file dialog, quit;
#   (b) open the saved slip as a file manager does (gio open) and read the fields back;
#   (c) print an invoice and a receipt to the cups-pdf queue and read the sheets;
#   (d) encrypt and decrypt the slip through the crypt windows and compare the bytes.
# Usage: desktop.sh BUILD_FOLDER
set -uo pipefail

build="$1"
source "$(dirname "$0")/lib.sh"

private_session
export XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"

# elapsed SINCE: seconds since SINCE (from now_s), one decimal.
now_s() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now_s)" 'BEGIN { printf "%.1f", b - a }'; }
report() { echo "-- $1: ${2}s"; }

# field_is WINDOW WHAT EXPECTED: the focused field holds EXPECTED.
field_is() {
  local got
  got="$(copied "$1")"
  [ "$got" = "$3" ] || fail "$2 reads '$got', expected '$3'"
}
# ended PID: whether the process ends within 10 s.
ended() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# choose_file DIALOG_TITLE PATH: types the path into the real file dialog and accepts it.
choose_file() {
  local dialog
  dialog=$(wait_window "$1") || return 1
  sleep 0.3
  paste "$dialog" "$2"
  keys "$dialog" Return
}
# window_pid WINDOW: pid becomes the process that shows the window; a program the desktop started
# is no child of this script, so it is ended by that id at the end.
launched=()
window_pid() {
  pid="$(xdotool getwindowpid "$1" 2>/dev/null)" && launched+=("$pid")
}
trap 'kill "${launched[@]}" $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

# ---- installation -------------------------------------------------------------
started=$(now_s)
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; die "cmake --install failed"; }
share="$prefix/share"
[ -x "$prefix/lib/perido/perido" ] || die "the program is not in lib/perido"
[ -f "$prefix/lib/perido/peridohelp.chm" ] || fail "peridohelp.chm is not beside the program"
[ "$(readlink -f "$prefix/bin/perido")" = "$(readlink -f "$prefix/lib/perido/perido")" ] ||
  fail "bin/perido does not lead to the program"
[ -x "$prefix/bin/perido-pdf" ] || fail "perido-pdf is not in bin"
[ -x "$prefix/bin/perido-ledger" ] || fail "perido-ledger is not in bin"
for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
  file -b "$share/icons/hicolor/$size/apps/perido.png" 2>/dev/null | grep -q "PNG image data, ${size/x/ x }," ||
    fail "no $size icon"
done
[ -f "$share/icons/hicolor/scalable/apps/perido.svg" ] || fail "no scalable icon"
desktop="$(ls "$share"/applications/*.desktop 2>/dev/null)"
[ "$(wc -w <<<"$desktop")" = 1 ] || die "not one desktop entry but: $desktop"
metainfo="$share/metainfo/$(basename "$desktop" .desktop).metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli refuses $metainfo"
export XDG_DATA_DIRS="$share:/usr/local/share:/usr/share" PATH="$prefix/bin:$PATH"
# What dpkg's triggers do after a package install: the MIME and desktop caches.
update-mime-database "$share/mime" || die "update-mime-database failed"
update-desktop-database "$share/applications" || die "update-desktop-database failed"
query="$(xdg-mime query default application/x-perido-slip)"
[ "$query" = "$(basename "$desktop")" ] || fail "xdg-mime names '$query' for slip data files"
report "installation and validators" "$(elapsed "$started")"

start_display

# ---- (a) a new slip from the menu entry ----------------------------------------
started=$(now_s)
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
# Started from the menu, no file is handed over: %f goes.
read -ra command <<<"${exec_line//%f/}"
"${command[@]}" &
pid=$!
main=$(wait_window "$(main_title 無題.prf)") || die "(a) the menu entry's command '$exec_line' showed no main window"
sleep 0.5
type_slip "$main"
keys "$main" alt+c
sleep 0.5
slip="$work/伝票 ペリド商事.prf"
keys "$main" alt+s
choose_file "保存" "$slip" || die "(a) 保存 showed no file dialog"
box=$(wait_window "ファイル保存完了") || die "(a) saving gave no message"
keys "$box" Return
wait_window "$(main_title "$slip")" >/dev/null || fail "(a) the title does not name the saved file"
keys "$main" alt+e
ended "$pid" || fail "(a) 終了 left the program running"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
[ -f "$slip" ] || die "(a) no slip file was saved"
text="$(iconv -f CP932 -t UTF-8 "$slip" 2>/dev/null)" || fail "(a) the saved slip is not code page 932"
for expected in 株式会社ペリド商事 御中 コピー用紙Ａ４ いつもお世話になっております。 請求書 A-100 3,600; do
  grep -qF -- "$expected" <<<"$text" || fail "(a) the saved slip lacks '$expected'"
done
grep -q $'\r$' "$slip" || fail "(a) the saved slip's lines do not end in CR LF"
report "(a) new slip from the menu entry, typed, computed, saved, quit" "$(elapsed "$started")"

# ---- (b) the saved slip opened from the file manager ---------------------------
started=$(now_s)
type="$(gio info -a standard::content-type "$slip" 2>/dev/null | sed -n 's/^ *standard::content-type: //p')"
[ "$type" = application/x-perido-slip ] || fail "(b) the desktop takes the slip for '$type'"
gio open "$slip" >/dev/null 2>&1 || fail "(b) gio open refused the slip"
main=$(wait_window "$(main_title "$slip")") || die "(b) opening the slip from the desktop showed no main window with it"
window_pid "$main"
sleep 0.5
# 年 has the focus; read the fields in tab order.
field_is "$main" 年 2026
keys "$main" Tab; field_is "$main" 月 5
keys "$main" Tab; field_is "$main" 日 4
keys "$main" Tab; field_is "$main" 書類種別 請求書
keys "$main" Tab; field_is "$main" 伝票番号 A-100
keys "$main" Tab; field_is "$main" 発行先 株式会社ペリド商事
keys "$main" Tab; field_is "$main" 敬称 御中
keys "$main" Tab Tab Tab; field_is "$main" コメント いつもお世話になっております。
keys "$main" Tab Tab; field_is "$main" 名称1 コピー用紙Ａ４
keys "$main" Tab; field_is "$main" 数量1 3
keys "$main" Tab; field_is "$main" 単価1 1200
keys "$main" Tab; field_is "$main" 合計1 3,600
report "(b) slip opened from the file manager, fields read back" "$(elapsed "$started")"

# ---- (c) an invoice and a receipt through CUPS ---------------------------------
started=$(now_s)
out="$(cups_pdf_folder)" || exit 1

# printed_sheet: the PDF of the job just sent, once complete; its path on stdout.
printed_sheet() {
  local f
  for _ in $(seq 120); do
    for f in $(ls "$out" 2>/dev/null | sort | comm -13 "$work/before" -); do
      pdfinfo "$out/$f" >/dev/null 2>&1 && { echo "$out/$f"; return 0; }
    done
    sleep 0.5
  done
  return 1
}
# print_through_dialog WINDOW: Print on a document window, then OK in the printer dialog.
print_through_dialog() {
  local dialog
  ls "$out" 2>/dev/null | sort >"$work/before"
  keys "$1" alt+p
  dialog=$(wait_window "印刷") || return 1
  keys "$dialog" Return
}
# sheet_shows WHAT SHEET TEXT...: the sheet that the queue wrote is the document the
# program sent to CUPS, and that document holds each text. (The queue redraws text as
# shapes, so the words are read from the job's spooled document.)
sheet_shows() {
  local what="$1" sheet="$2" job spooled words size_sheet size_spooled
  shift 2
  job="$(basename "$sheet" | sed -n 's/.*job_\([0-9]\+\).*/\1/p')"
  spooled="$(printf '/var/spool/cups/d%05d-001' "${job:-0}")"
  if [ ! -r "$spooled" ]; then
    echo "note: the spooled document $spooled cannot be read here; the $what sheet's words are not checked"
    return 0
  fi
  words="$(pdftotext -layout "$spooled" - 2>/dev/null | tr -d ' ')"
  for expected in "$@"; do
    grep -qF -- "$expected" <<<"$words" || fail "(c) the $what sheet lacks '$expected'"
  done
  # The sheet is that document's drawing: the same inked area, to a pixel or two.
  size_sheet="$(pdftoppm -r 50 -gray -singlefile "$sheet" 2>/dev/null | convert - -trim -format '%w %h' info:)"
  size_spooled="$(pdftoppm -r 50 -gray -singlefile "$spooled" 2>/dev/null | convert - -trim -format '%w %h' info:)"
  awk -v a="$size_sheet" -v b="$size_spooled" 'BEGIN { split(a, x); split(b, y);
    exit !(x[1] > 0 && (x[1] - y[1])^2 <= 4 && (x[2] - y[2])^2 <= 4) }' ||
    fail "(c) the $what sheet (${size_sheet}) is not the document sent to the printer (${size_spooled})"
}

keys "$main" alt+p
select=$(wait_window "印刷する形式") || die "(c) 印刷 did not open the document choice"
keys "$select" alt+1
preview=$(wait_window "印刷プレビュー - 請求書") || die "(c) 請求書 did not open the invoice preview"
if print_through_dialog "$preview"; then
  if sheet=$(printed_sheet); then
    sheet_shows invoice "$sheet" ご請求書 株式会社ペリド商事 御中 コピー用紙Ａ４ 1,200 3,600 A-100
    cp "$sheet" "$work/invoice.pdf"
    rm -f "$sheet"
  else
    fail "(c) no invoice PDF from the queue in $out"
  fi
else
  fail "(c) the invoice preview's Print showed no printer dialog"
fi
keys "$preview" Escape
sleep 0.5
keys "$select" alt+4
receipt=$(wait_window "印刷プレビュー - 領収書") || die "(c) 領収書 did not open the receipt"
if print_through_dialog "$receipt"; then
  if sheet=$(printed_sheet); then
    sheet_shows receipt "$sheet" 領収証 株式会社ペリド商事 御中 ¥3,600 171 A-100
    rm -f "$sheet"
  else
    fail "(c) no receipt PDF from the queue in $out"
  fi
else
  fail "(c) the receipt's Print showed no printer dialog"
fi
keys "$receipt" Escape
sleep 0.5
keys "$select" alt+c
sleep 0.5
report "(c) invoice and receipt printed through CUPS" "$(elapsed "$started")"

# ---- (d) encrypt and decrypt through the crypt windows -------------------------
started=$(now_s)
encrypted="$work/伝票 ペリド商事.pcf"
decrypted="$work/復号した伝票.prf"
pass_phrase="perido-e2e-secret"

# run_crypt MENU_KEY TITLE SOURCE DESTINATION KEY_Y DONE_TITLE [AGAIN_Y]: the whole round in
# one window; AGAIN_Y is the 確認 box of the encrypt window, which takes the pass phrase again.
run_crypt() {
  local window box
  keys "$main" alt+t "$1"
  window=$(wait_window "$2") || { fail "(d) no window $2"; return 1; }
  keys "$window" alt+i
  choose_file "開く" "$3" || { fail "(d) $2: 参照 showed no file dialog"; return 1; }
  keys "$window" alt+o
  choose_file "保存" "$4" || { fail "(d) $2: 参照 showed no save dialog"; return 1; }
  # The pass phrase field comes after the two paths and the key choice.
  xdotool mousemove --window "$window" 300 "$5" click 1
  xdotool type --delay 30 "$pass_phrase"
  if [ -n "${7:-}" ]; then
    xdotool mousemove --window "$window" 300 "$7" click 1
    xdotool type --delay 30 "$pass_phrase"
  fi
  keys "$window" alt+s
  box=$(wait_window "ペリド") || { fail "(d) $2: no confirmation"; return 1; }
  keys "$box" alt+y
  box=$(wait_window "$6") || { fail "(d) $2: no message $6"; return 1; }
  keys "$box" Return
  gone "$box" || fail "(d) $2: the message $6 stayed"
  keys "$window" alt+c
  # Keys meant for the main window are lost while this modal window is still up.
  gone "$window" || fail "(d) $2: 閉じる left the window open"
}
# gone WINDOW: whether the window is no longer shown, within 5 s.
gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}
run_crypt n "ペリド　-　データ暗号処理" "$slip" "$encrypted" 240 "暗号化完了" 265
[ -s "$encrypted" ] || fail "(d) no encrypted file"
cmp -s "$slip" "$encrypted" && fail "(d) the encrypted file holds the slip as it was"
run_crypt d "ペリド　-　データ復号処理" "$encrypted" "$decrypted" 224 "復号化完了"
cmp "$slip" "$decrypted" || fail "(d) the decrypted slip differs from the original"
[ "$(stat -c %a "$decrypted")" = 600 ] || fail "(d) the decrypted slip is readable by others"

# A damaged encrypted file, and one cut to 11 bytes, are a failure in the window,
# never a success, and write nothing.
damaged="$work/壊れた伝票.pcf"
for kind in magic cut; do
  if [ "$kind" = magic ]; then
    { printf 'per'; tail -c +4 "$encrypted"; } >"$damaged"
  else
    head -c 11 "$encrypted" >"$damaged"
  fi
  run_crypt d "ペリド　-　データ復号処理" "$damaged" "$work/壊れた伝票.prf" 224 "復号化失敗"
  xdotool search --name "復号化完了" >/dev/null 2>&1 && fail "(d) the $kind file was called decrypted"
  [ -e "$work/壊れた伝票.prf" ] && fail "(d) the $kind file left a decrypted file"
done

# The encrypted file opened from the file manager is refused, as is a key file.
keys "$main" alt+e
# Printing computed the slip again, which counts as a change: the user keeps the file as saved.
box=$(wait_window "ペリド") && keys "$box" alt+n
ended "$pid" || fail "(d) 終了 left the program running"
# Opened from the desktop, an encrypted file is refused with a message and no
# main window, and answering it ends the program.
gio open "$encrypted" >/dev/null 2>&1 || fail "(d) gio open refused the encrypted file"
if box=$(wait_window "ペリド"); then
  window_pid "$box"
  sleep 0.5
  xdotool search --onlyvisible --name "$(main_title 無題.prf)" >/dev/null 2>&1 &&
    fail "(d) the encrypted file opened a main window"
  keys "$box" Return
  ended "$pid" || fail "(d) the program went on after refusing the encrypted file"
else
  fail "(d) opening the encrypted file from the desktop showed no refusal"
fi
report "(d) encrypted and decrypted through the windows" "$(elapsed "$started")"
stop_display

[ "$failures" -eq 0 ] && echo "desktop: all passed" || exit 1
