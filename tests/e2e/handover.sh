#!/usr/bin/env bash
# A slip file opened from the file manager while ペリド runs reaches the running
# window, through the built program under Xvfb: the later start hands the file over
# and ends without a word; the running window opens it, asking first about a changed
# slip. A later start without a file ends as quietly. Only when the running instance
# does not answer is the later start refused with the message of old.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session

# ended PID: whether the process ends within 10 s.
ended() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# no_message: no message box of the program is shown.
no_message() { ! xdotool search --onlyvisible --name '^ペリド$' >/dev/null 2>&1; }

# slip_file PATH NAME: a slip whose first item line is NAME, with an amount.
slip_file() {
  {
    printf '4.01.0816\r\n'
    printf '%s\r\n2\r\n100\r\n\r\n' "$2"
    for _ in $(seq 9); do printf '\r\n\r\n\r\n\r\n'; done
    printf '5\r\n\r\n\r\n\r\n\r\n%s\r\n' "$1"
    for _ in $(seq 15); do printf '\r\n'; done
    printf '1\r\n\r\n'
    for _ in $(seq 10); do printf '0\r\n'; done
  } >"$1"
}

first="$work/first.prf"
other="$work/other slip.prf"
slip_file "$first" first
slip_file "$other" other

start_display
"$perido" "$first" & pid=$!
main=$(wait_window "$(main_title "$first")") || die "the first slip did not open"

# An unchanged slip: the handed file opens at once. The later start names it relative
# to its own folder, as a file manager's "open with" may.
(cd "$work" && exec "$perido" other\ slip.prf) & second=$!
wait_window "$(main_title "$other")" >/dev/null || fail "the running window does not name other slip.prf"
if ended "$second"; then
  wait "$second"; status=$?
  [ "$status" -eq 0 ] || fail "the later start ended with status $status"
else
  fail "the later start is still running"
fi
no_message || fail "a message box came up for an unchanged slip"

# A changed slip: the running window asks first; No opens the handed file.
keys "$main" ctrl+a
xdotool type --delay 30 2030
"$perido" "$first" & second=$!
if box=$(wait_window "ペリド"); then
  keys "$box" alt+n
  wait_window "$(main_title "$first")" >/dev/null || fail "No to the question did not open first.prf"
else
  fail "the running window did not ask about the changed slip"
fi
ended "$second" || fail "the later start waited for the question"

# Without a file, a later start only brings the running window forward.
"$perido" & second=$!
ended "$second" || fail "a later start without a file is still running"
sleep 0.5
no_message || fail "a later start without a file showed a message"
wait_window "$(main_title "$first")" >/dev/null || fail "the running window changed its slip"
kill -0 "$pid" 2>/dev/null || fail "the running instance ended"

# A running instance that does not answer (stopped here): the later start is refused.
kill -STOP "$pid"
"$perido" "$other" & second=$!
if box=$(wait_window "ペリド"); then
  keys "$box" Return
  ended "$second" || fail "the refused start is still running"
else
  fail "no refusal while the running instance did not answer"
fi
kill -CONT "$pid"
wait_window "$(main_title "$first")" >/dev/null || fail "the running window lost its slip"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "handover: all passed" || exit 1
