#!/usr/bin/env bash
# F1 on the built program under Xvfb: the help file beside the program opens in
# the desktop's viewer for .chm files; a copy of the program without the help
# file asks, ends quietly on No, and opens a help file the user picks elsewhere.
set -uo pipefail

perido="$1"
help_file="$(dirname "$perido")/peridohelp.chm"
source "$(dirname "$0")/lib.sh"

command -v xchm >/dev/null || { echo "SKIP: no viewer for .chm files (xchm)"; exit 77; }
[ -f "$help_file" ] || { echo "FAIL: $help_file was not built"; exit 1; }

# A desktop of its own: .chm files open with xchm.
private_session
export XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$HOME"
xdg-mime default xchm.desktop application/vnd.ms-htmlhelp
[ "$(xdg-mime query default application/vnd.ms-htmlhelp)" = "xchm.desktop" ] || { echo "FAIL: xdg-mime"; exit 1; }
start_display

title="$(main_title 無題.prf)"

# The viewer runs on its own: close it by its window's process, and wait until its
# windows are gone, so that a later check sees only what came after.
close_viewer() {
  local id pid
  for id in $(xdotool search --name "ペリド ヘルプ" 2>/dev/null); do
    pid="$(xdotool getwindowpid "$id" 2>/dev/null)" && kill "$pid" 2>/dev/null
  done
  for _ in $(seq 100); do
    xdotool search --name "ペリド ヘルプ" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the help viewer did not close"
}

# The help file beside the program opens without a message.
"$perido" & pid=$!
if main=$(wait_window "$title"); then
  keys "$main" F1
  wait_window_matching "ペリド ヘルプ" >/dev/null || fail "F1 did not open the help file in the viewer"
  xdotool search --onlyvisible --name "^ペリド$" >/dev/null 2>&1 && fail "F1 showed a message"
else
  fail "no main window"
fi
close_viewer
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

# Without the help file beside it, the program asks; No ends quietly.
mkdir -p "$work/bin" && cp "$perido" "$work/bin/perido"
"$work/bin/perido" & pid=$!
if main=$(wait_window "$title"); then
  keys "$main" F1
  if box=$(wait_window "ペリド"); then
    keys "$box" Escape
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the program ended after No"
    xdotool search --name "ペリド ヘルプ" >/dev/null 2>&1 && fail "a viewer opened after No"
  else
    fail "missing help file: no question"
  fi
  # Yes, and the help file chosen in the open dialog opens.
  keys "$main" F1
  if box=$(wait_window "ペリド"); then
    keys "$box" Return
    if dialog=$(wait_window "peridohelp.chmを開く"); then
      keys "$dialog" ctrl+a
      xdotool type --delay 20 "$help_file"
      keys "$dialog" Return
      wait_window_matching "ペリド ヘルプ" >/dev/null || fail "the chosen help file did not open"
    else
      fail "Yes showed no open dialog"
    fi
  else
    fail "missing help file: no question the second time"
  fi
else
  fail "copied program: no main window"
fi
close_viewer
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "help: all passed" || exit 1
