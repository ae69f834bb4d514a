# Sourced by the end-to-end scripts: a private work folder removed at the end,
# failure counting, a fresh X server, and windows found by their titles.
failures=0
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; exit 1; }

# Settings, the instance lock, the recovery copy and the ledger of issued documents
# of the program in the work folder, and its windows on the X server rather than offscreen.
private_session() {
  export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state"
  export XDG_DATA_HOME="$work/data"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
}

# main_title FILE_NAME: the main window's title with that slip file.
main_title() { echo "$1　-　ペリド　V 4.20.0000"; }

# cups_pdf_folder: the folder where the default printer, which must be a cups-pdf
# queue (scripts/cups-pdf-queue.sh), puts this user's jobs; made when missing.
cups_pdf_folder() {
  local queue conf out user
  queue="$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')"
  # Said on standard error: the caller takes the folder from standard output.
  [ -n "$queue" ] || { echo "FAIL: no default printer: scripts/cups-pdf-queue.sh adds one" >&2; return 1; }
  lpstat -v "$queue" 2>/dev/null | grep -q "cups-pdf:" ||
    { echo "FAIL: the default printer $queue is not a cups-pdf queue" >&2; return 1; }
  conf=/etc/cups/cups-pdf-$queue.conf
  [ -f "$conf" ] || conf=/etc/cups/cups-pdf.conf
  out="$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' "$conf" 2>/dev/null | tail -n 1)"
  [ -n "$out" ] || out='/var/spool/cups-pdf/${USER}'
  user="$(id -un)"
  out="${out//\$\{HOME\}/$(getent passwd "$user" | cut -d: -f6)}"
  out="${out//\$\{USER\}/$user}"
  mkdir -p "$out" 2>/dev/null
  echo "$out"
}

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
# own_ledger_server SCRIPT: a PostgreSQL server of the check's own (SCRIPT is
# scripts/postgres-server.sh), chosen as the ledger's server in the settings and removed at
# the end with the work folder; sets server_link and connection. Needs the default printer.
own_ledger_server() {
  lpstat -d 2>/dev/null | grep -q "system default destination" ||
    die "no default printer: scripts/cups-pdf-queue.sh adds one"
  ledger_server_script="$1"
  server_link="$work/server"
  connection="$("$ledger_server_script" start "$server_link")" || die "the PostgreSQL test server did not start"
  trap '"$ledger_server_script" remove "$server_link" >/dev/null 2>&1; kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
  mkdir -p "$XDG_CONFIG_HOME/perido"
  printf '[Setting]\nledgerserver=%s\n' "$connection" >"$XDG_CONFIG_HOME/perido/perido.ini"
}

# wait_window_matching PATTERN: the same for a title that matches the pattern.
wait_window() { find_window "$1" exact; }
wait_window_matching() { find_window "$1" ""; }
find_window() {
  local id
  # Up to 30 s: a window on a machine busy with other checks may be slow to map.
  for _ in $(seq 300); do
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

# paste WINDOW TEXT: the text into the focused field of the window through the clipboard.
paste() {
  printf '%s' "$2" | xclip -selection clipboard -i
  keys "$1" ctrl+a ctrl+v
}
# copied WINDOW: the text of the focused field, copied as a user would.
copied() {
  printf '' | xclip -selection clipboard -i
  keys "$1" ctrl+a ctrl+c
  sleep 0.2
  timeout 5 xclip -selection clipboard -o 2>/dev/null
}
# type_slip MAIN_WINDOW: a user types an invoice into a new slip, the Japanese texts
# pasted from the clipboard as an input method would hand them over.
type_slip() {
  # The first field of the slip, 年, has the focus at start; fields follow in tab order.
  keys "$1" ctrl+a
  xdotool type --delay 30 2026
  keys "$1" Tab; xdotool type --delay 30 5
  keys "$1" Tab; xdotool type --delay 30 4
  keys "$1" Tab; paste "$1" "請求書"
  keys "$1" Tab; paste "$1" "A-100"
  keys "$1" Tab; paste "$1" "株式会社ペリド商事"
  keys "$1" Tab; paste "$1" "御中"
  keys "$1" Tab Tab # past the issuer button to 科目
  keys "$1" Tab; paste "$1" "いつもお世話になっております。"
  keys "$1" Tab Tab # past the remarks button to the first item line
  paste "$1" "コピー用紙Ａ４"
  keys "$1" Tab; xdotool type --delay 30 3
  keys "$1" Tab; xdotool type --delay 30 1200
}

# print_invoice MAIN: the invoice through the document choice, its preview and the real
# printer dialog; the choice and the preview stay open as select and preview.
print_invoice() {
  keys "$1" alt+p
  select=$(wait_window "印刷する形式") || die "印刷 did not open the document choice"
  keys "$select" alt+1
  preview=$(wait_window "印刷プレビュー - 請求書") || die "請求書 did not open the invoice preview"
  keys "$preview" alt+p
  dialog=$(wait_window "印刷") || die "Print did not show the printer dialog"
  keys "$dialog" Return
}

# mimosa_slip FILE: a slip file of one item line of 3 at 1200 at 5 %, 3,780 in all,
# to 喫茶ミモザ本店 (the file in code page 932).
mimosa_slip() {
  {
    printf '4.01.0816\r\n'
    printf 'paper\r\n3\r\n1200\r\n\r\n'
    for _ in $(seq 9); do printf '\r\n\r\n\r\n\r\n'; done
    printf '5\r\n\r\n\r\n\r\n\r\n%s\r\n' "$1"
    printf '2026\r\n3\r\n15\r\n\r\nM-315\r\n喫茶ミモザ本店\r\n'
    for _ in $(seq 8); do printf '\r\n'; done
    printf '様\r\n0\r\n\r\n'
    for _ in $(seq 10); do printf '0\r\n'; done
  } | iconv -f UTF-8 -t CP932 >"$1"
}

# The accessibility bus on the script's own session bus (dbus-run-session), waited for
# until it answers, and the program's bridge to it on whatever the desktop says.
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
