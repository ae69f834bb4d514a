#!/usr/bin/env bash
# The desktop's keys in the built program under Xvfb: Ctrl+S and Ctrl+Shift+S open the
# save dialog, Ctrl+O the open dialog, Ctrl+P the document choice, which Escape closes,
# and Ctrl+Q ends the program; the old Alt keys still work beside them.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session

# ended PID: whether the process ends within 10 s.
ended() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# gone TITLE: whether no window of that title is shown, within 5 s.
gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

slip="$work/keys.prf"
{
  printf '4.01.0816\r\n'
  printf 'paper\r\n3\r\n1200\r\n\r\n'
  for _ in $(seq 9); do printf '\r\n\r\n\r\n\r\n'; done
  printf '5\r\n\r\n\r\n\r\n\r\n%s\r\n' "$slip"
  for _ in $(seq 15); do printf '\r\n'; done
  printf '1\r\n\r\n'
  for _ in $(seq 10); do printf '0\r\n'; done
} >"$slip"

start_display
"$perido" "$slip" & pid=$!
main=$(wait_window "$(main_title "$slip")") || die "the slip did not open"

# key_opens KEYS TITLE: the keys in the main window show a window of that title, which
# Escape closes again.
key_opens() {
  local window
  # shellcheck disable=SC2086 # "alt+f s": a key after a key
  keys "$main" $1
  if window=$(wait_window "$2"); then
    sleep 0.3
    keys "$window" Escape
    gone "$2" || fail "Escape left $2 open"
  else
    fail "$1 did not open $2"
  fi
}
# Open first: Save computes the slip, which counts as a change, and Open would ask first.
key_opens ctrl+o "開く"
key_opens ctrl+s "保存"
key_opens ctrl+shift+s "保存"
key_opens ctrl+p "印刷する形式"
# The menu's own Alt keys stay: Alt+F, then S, saves as before.
key_opens "alt+f s" "保存"
# Saving computed the slip, which counts as a change: Ctrl+Q asks, and No ends.
keys "$main" ctrl+q
box=$(wait_window "ペリド") && keys "$box" alt+n
ended "$pid" || fail "Ctrl+Q left the program running"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "keys: all passed" || exit 1
