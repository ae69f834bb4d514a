#!/usr/bin/env bash
# The recovery copy of an unsaved slip, through the built program under Xvfb: a
# normal end leaves none; a slip typed and killed comes back at the next start and
# saves the same file as a save before the kill; answering No keeps the copy aside;
# a folder that cannot be written is logged once on standard error.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session
state="$XDG_STATE_HOME/perido"
copy="$state/recovery.prf"
untitled="$(main_title 無題.prf)"
saved="$work/slip.prf"

# ended PID: whether the process ends within 10 s.
ended() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# appears FILE / vanishes FILE: within 10 s.
appears() { for _ in $(seq 100); do [ -f "$1" ] && return 0; sleep 0.1; done; return 1; }
vanishes() { for _ in $(seq 100); do [ -f "$1" ] || return 0; sleep 0.1; done; return 1; }
type_text() { xdotool type --delay 40 "$1"; }

# type_full_slip WINDOW: every kind of field a user fills in: the header, item lines, a
# non-taxable mark, the remarks in their dialog and the receipt's proviso (反映).
type_full_slip() {
  local main="$1" dialog receipt
  xdotool windowfocus --sync "$main"
  # Back from the first field to the last of the tab chain: the mark of line 10.
  xdotool key --delay 50 shift+Tab space Tab
  for text in 2026 12 13 御請求書 A-0042 株式会社ペリド商事 御中; do
    type_text "$text"; xdotool key Tab
  done
  xdotool key Tab
  type_text 売上; xdotool key Tab
  type_text "毎度ありがとうございます"; xdotool key Tab space
  dialog=$(wait_window "備考欄の編集") || { fail "no remarks dialog"; return; }
  xdotool key --delay 50 Tab Tab
  type_text "納期 1月末"; xdotool key Tab
  type_text "振込手数料はご負担ください"; xdotool key alt+o
  sleep 0.5
  xdotool windowfocus --sync "$main"
  xdotool key Tab
  for line in "りんご 3 150" "みかん 12 80" "梨 1.5 1,200"; do
    # shellcheck disable=SC2086
    set -- $line
    type_text "$1"; xdotool key Tab; type_text "$2"; xdotool key Tab; type_text "$3"; xdotool key Tab Tab
  done
  xdotool key alt+r
  sleep 0.3
  xdotool key 4
  receipt=$(wait_window "印刷プレビュー - 領収書") || { fail "no receipt window"; return; }
  # The proviso box of the receipt window, 1440, 8400 twips from its top-left corner.
  xdotool mousemove --window "$receipt" 100 568 click 1
  type_text "お品代として"; xdotool key alt+h
  sleep 0.3
  xdotool key Escape
  sleep 0.5
}

# save_as PATH: the save dialog that is open gets the path, and the message after it OK.
save_as() {
  local dialog box
  dialog=$(wait_window "保存") || { fail "no save dialog"; return; }
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  type_text "$1"
  xdotool key Return
  box=$(wait_window "ファイル保存完了") || { fail "no saved message"; return; }
  xdotool windowfocus --sync "$box"
  xdotool key Return
}

start_display 1024x768
started=$SECONDS

# A normal end, after a copy was written, leaves none.
"$perido" & pid=$!
main=$(wait_window "$untitled") || die "no main window"
xdotool windowfocus --sync "$main"; type_text "2026"
appears "$copy" || fail "no recovery copy after typing"
xdotool key alt+e
if box=$(wait_window "ペリド"); then
  xdotool windowfocus --sync "$box"; xdotool key alt+n
  ended "$pid" || fail "the program did not end after No"
  [ -f "$copy" ] && fail "a normal end left a recovery copy"
else
  fail "End did not ask to save"
fi
kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

# A slip typed in full, saved (the file to compare with), computed again, which marks
# it changed without changing it, and killed three seconds later.
"$perido" & pid=$!
main=$(wait_window "$untitled") || die "no main window"
type_full_slip "$main"
sleep 3
[ -f "$copy" ] || fail "no recovery copy three seconds after typing"
[ "$(stat -c %a "$state")" = 700 ] || fail "the folder of the copy is not the owner's only"
[ "$(stat -c %a "$copy")" = 600 ] || fail "the copy is not the owner's only"
xdotool windowfocus --sync "$main"; xdotool key alt+s
save_as "$saved"
vanishes "$copy" || fail "Save left the recovery copy"
mv "$saved" "$work/expected.prf"
# What was typed in the other windows is part of it: remarks, proviso, the mark of line 10.
lines="$(iconv -f CP932 -t UTF-8 "$work/expected.prf" | tr -d '\r')"
[ -n "$(sed -n 60p <<<"$lines")" ] || fail "the remarks did not reach the slip"
[ -n "$(sed -n 64p <<<"$lines")" ] || fail "the proviso did not reach the slip"
[ "$(sed -n 74p <<<"$lines")" = 1 ] || fail "the mark of line 10 was not set"
xdotool windowfocus --sync "$main"; xdotool key alt+c
sleep 3
[ -f "$copy" ] || fail "no recovery copy three seconds after Compute"
kill -9 "$pid"; wait "$pid" 2>/dev/null

# The next start asks first, then brings every field back, marked changed.
"$perido" & pid=$!
if box=$(wait_window "ペリド"); then
  xdotool search --onlyvisible --name "ペリド　V" >/dev/null 2>&1 && fail "main window before the question"
  xdotool windowfocus --sync "$box"; xdotool key alt+y
  main=$(wait_window_matching "^(無題\.prf|$saved)　-　ペリド　V") || fail "no main window after restoring"
  # Closing asks to save: the slip is marked changed. Yes saves it.
  xdotool windowfocus --sync "$main"; xdotool key alt+e
  if box=$(wait_window "ペリド"); then
    xdotool windowfocus --sync "$box"; xdotool key alt+y
    save_as "$saved"
    ended "$pid" || fail "the program did not end after saving"
    cmp -s "$saved" "$work/expected.prf" ||
      fail "the restored slip saved a different file: $(diff <(iconv -f CP932 -t UTF-8 "$work/expected.prf") \
        <(iconv -f CP932 -t UTF-8 "$saved"))"
  else
    fail "closing the restored slip did not ask to save"
  fi
  [ -f "$copy" ] && fail "the copy stayed after the restored slip was saved"
else
  fail "no question about the unsaved slip"
fi
kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

# No keeps the copy aside, with its date in its name, and starts with an empty slip.
"$perido" & pid=$!
main=$(wait_window "$untitled") || die "no main window"
xdotool windowfocus --sync "$main"; type_text "2027"
sleep 3
kill -9 "$pid"; wait "$pid" 2>/dev/null
written="$(date -r "$copy" +%Y%m%d-%H%M%S 2>/dev/null)"
"$perido" & pid=$!
if box=$(wait_window "ペリド"); then
  xdotool windowfocus --sync "$box"; xdotool key alt+n
  main=$(wait_window "$untitled") || fail "no main window after No"
  [ -f "$copy" ] && fail "No left the copy in place"
  [ -f "$state/recovery-$written.prf" ] || fail "No did not keep the copy aside as recovery-$written.prf"
  grep -q '^2027' "$state/recovery-$written.prf" || fail "the copy kept aside lost its year"
  xdotool windowfocus --sync "$main"; xdotool key alt+e
  ended "$pid" || fail "the empty slip asked before ending"
else
  fail "no question about the unsaved slip"
fi
kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

# A state folder that cannot be made: typing goes on, and standard error says so once.
: >"$work/blocked"
XDG_STATE_HOME="$work/blocked" "$perido" 2>"$work/stderr" & pid=$!
main=$(wait_window "$untitled") || die "no main window"
xdotool windowfocus --sync "$main"; type_text "2028"
sleep 3
xdotool key Tab; type_text "11"
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended when the copy could not be written"
kill -9 "$pid"; wait "$pid" 2>/dev/null
[ "$(grep -c '復元用の伝票を書き込めませんでした' "$work/stderr")" = 1 ] || fail "not logged exactly once: $(cat "$work/stderr")"

stop_display
echo "recovery: $((SECONDS - started)) s"
[ "$failures" -eq 0 ] && echo "recovery: all passed" || exit 1
