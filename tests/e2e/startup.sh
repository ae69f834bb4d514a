#!/usr/bin/env bash
# Starts the built program under Xvfb as a user would and checks what appears:
# the main window on large enough displays, the refusal on small ones, a second
# start that hands over to the first and ends quietly, and the usage message.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session

# ended PID: whether the process ends within 5 s.
ended() {
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

title="$(main_title 無題.prf)"

# expect_message_then_end CASE PID BOX_TITLE: a message box with that title and no
# main window; answering it ends the program.
expect_message_then_end() {
  local box
  if box=$(wait_window "$3"); then
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && fail "$1: main window shown"
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
    ended "$2" || fail "$1: program still running after the message"
  else
    fail "$1: no message"
  fi
  kill "$2" 2>/dev/null; wait "$2" 2>/dev/null
}

for size in 1024x768 768x1024 1023x1024; do
  start_display "$size"
  "$perido" & pid=$!
  wait_window "$title" >/dev/null || fail "$size: no main window"
  kill "$pid"; wait "$pid" 2>/dev/null
  stop_display
done

# The window up, nothing the user has not asked for is there: no library of the ledger,
# its server or the ciphers loaded, no ledger thread started (a start without a server).
start_display 1024x768
"$perido" & pid=$!
if wait_window "$title" >/dev/null; then
  loaded="$(grep -oE '(libpq|libQt6Network|libcrypto|libsodium|libsqlite3)[^/]*\.so[.0-9]*' "/proc/$pid/maps" | sort -u)"
  [ -z "$loaded" ] || fail "loaded at start: $(echo "$loaded" | tr '\n' ' ')"
  grep -qx ledger /proc/"$pid"/task/*/comm && fail "the ledger's thread started at start"
  [ -e "$XDG_DATA_HOME/perido/ledger.sqlite3" ] && fail "the ledger's file made at start"
else
  fail "1024x768 (what is loaded): no main window"
fi
kill "$pid"; wait "$pid" 2>/dev/null
stop_display

for size in 1023x768 1024x767; do
  start_display "$size"
  "$perido" & pid=$!
  expect_message_then_end "$size" "$pid" "動作環境を満たしていません"
  stop_display
done

start_display 1024x768
"$perido" & first=$!
wait_window "$title" >/dev/null || fail "first instance: no main window"
"$perido" & second=$!
# The first instance answers: the second ends without a message (handover.sh has more).
ended "$second" || fail "second instance still running"
xdotool search --onlyvisible --name '^ペリド$' >/dev/null 2>&1 && fail "second instance: a message box"
kill -0 "$first" 2>/dev/null || fail "first instance ended"
# A lock left by a run that was killed outright does not block the next start.
kill -9 "$first" "$second" 2>/dev/null; wait "$first" "$second" 2>/dev/null
"$perido" & pid=$!
wait_window "$title" >/dev/null || fail "start after a killed run: no main window"
kill "$pid"; wait "$pid" 2>/dev/null

"$perido" "/?" & pid=$!
expect_message_then_end "/?" "$pid" "ペリド"

# A slip file named on the command line, its path handed over in pieces at a blank.
slip_file="$work/slip one.prf"
{
  printf '4.01.0816\r\n'
  for n in $(seq 10); do printf 'item%s\r\n2\r\n100\r\n\r\n' "$n"; done
  printf '5\r\n\r\n\r\n\r\n\r\n%s\r\n' "$slip_file"
  for _ in $(seq 15); do printf '\r\n'; done
  printf '1\r\n\r\n'
  for _ in $(seq 10); do printf '0\r\n'; done
} >"$slip_file"
# shellcheck disable=SC2086
"$perido" $slip_file & pid=$!
wait_window "$(main_title "$slip_file")" >/dev/null || fail "command-line file: not opened"
kill "$pid"; wait "$pid" 2>/dev/null

# A rejected file is reported, and the program goes on with the slip it prepared.
printf 'not a slip\r\n' >"$work/rejected.prf"
"$perido" "$work/rejected.prf" & pid=$!
if wait_window "ペリド" >/dev/null; then
  xdotool key Return
  wait_window "$title" >/dev/null || fail "rejected file: no main window after the message"
else
  fail "rejected file: no message"
fi
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

"$perido" "$work/missing.prf" & pid=$!
expect_message_then_end "missing file" "$pid" "ペリド"
stop_display

[ "$failures" -eq 0 ] && echo "startup: all passed" || exit 1
