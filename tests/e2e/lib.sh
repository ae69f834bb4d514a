# Sourced by the end-to-end scripts: a private work folder removed at the end,
# failure counting, a fresh X server, and windows found by their titles.
failures=0
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; exit 1; }

# Settings and the instance lock of the program in the work folder, and its
# windows on the X server rather than offscreen.
private_session() {
  export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# main_title FILE_NAME: the main window's title with that slip file.
main_title() { echo "$1　-　ペリド　V 4.20.0000"; }

# start_display [WIDTHxHEIGHT]: a fresh X server on a display number it picks itself.
start_display() {
  local fd_file="$work/display"
  rm -f "$fd_file"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -s "$fd_file" ]; then
      export DISPLAY=":$(tr -dc 0-9 <"$fd_file")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  die "no X server could be started"
}
stop_display() { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }

# wait_window TITLE: the id of a visible window with exactly that title, within 10 s.
# wait_window_matching PATTERN: the same for a title that matches the pattern.
wait_window() { find_window "$1" exact; }
wait_window_matching() { find_window "$1" ""; }
find_window() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      if [ -z "$2" ] || [ "$(xdotool getwindowname "$id")" = "$1" ]; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}

# keys WINDOW KEY...: keys to that window once it has the focus.
keys() {
  local window="$1"; shift
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers --delay 50 "$@"
}
