#!/usr/bin/env bash
# What the desktop's screen reader says, on the real program under Xvfb with its own
# session and accessibility buses: Orca runs with its speech written to its debug log
# (no sound needed), and after 計算開始 (Alt+C) it speaks the total and the tax while
# the focus stays in the box where the user typed; Ctrl+T in a line's box is heard as
# the line's new tax mark.
# Usage: screenreader.sh PROGRAM
set -uo pipefail

if [ -z "${PERIDO_OWN_SESSION_BUS:-}" ]; then
  exec env PERIDO_OWN_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi

program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
command -v orca >/dev/null || { echo "SKIP: orca is not installed (scripts/setup.sh installs it)"; exit 77; }

private_session
start_display
start_accessibility_bus

# Orca with preferences of its own in the work folder. Without a synthesizer (no sound
# card here) it would wait for one; its own speech path still writes each
# utterance to its debug log, "SPEECH OUTPUT: '…'".
said="$work/orca.log"
mkdir -p "$work/orca"
cat >"$work/orca/orca-customizations.py" <<'PY'
import orca.speech
orca.speech._initSpeechServer = lambda moduleName, speechServerInfo: None
PY
orca -u "$work/orca" --debug-file "$said" >"$work/orca.out" 2>&1 &
for _ in $(seq 100); do grep -q "SPEECH OUTPUT" "$said" 2>/dev/null && break; sleep 0.2; done
grep -q "SPEECH OUTPUT" "$said" 2>/dev/null || die "Orca did not start speaking (see $work/orca.out)"

"$program" >"$work/program.log" 2>&1 &
main_title="$(main_title 無題.prf)"
main=$(wait_window "$main_title") || die "the main window did not open"
sleep 2
type_slip "$main"
sleep 1
before=$(wc -l <"$said")
keys "$main" alt+c
# 3 × 1,200 at the program's own 5 %, the amounts with their tax (総額表示, as a new slip
# has it): 3,600, of which 171 is the tax.
expected="計算結果　合計金額 3,600円、消費税 171円"
spoken=""
for _ in $(seq 50); do
  spoken="$(tail -n +$((before + 1)) "$said" | grep -F "SPEECH OUTPUT" | grep -cF "$expected")"
  [ "$spoken" -ge 1 ] && break
  sleep 0.2
done
echo "-- Orca after Alt+C:"
tail -n +$((before + 1)) "$said" | grep -F "SPEECH OUTPUT" | head -20
[ "$spoken" -ge 1 ] || fail "Orca did not speak '$expected' after 計算開始"
[ "$spoken" -le 1 ] || fail "Orca spoke the result $spoken times"

# From 単価 1行目 on to 名称 2行目, where Ctrl+T ticks line 2 as 対象外: said as a sentence.
keys "$main" Tab Tab
sleep 1
before=$(wc -l <"$said")
keys "$main" ctrl+t
expected="2行目は消費税の対象外です"
spoken=0
# Keys pass through Orca before the program sees them: on a loaded machine that takes a while.
for _ in $(seq 150); do
  spoken="$(tail -n +$((before + 1)) "$said" | grep -F "SPEECH OUTPUT" | grep -cF "$expected")"
  [ "$spoken" -ge 1 ] && break
  sleep 0.2
done
echo "-- Orca after Ctrl+T:"
tail -n +$((before + 1)) "$said" | grep -F "SPEECH OUTPUT" | head -20
[ "$spoken" -eq 1 ] || fail "Orca spoke '$expected' $spoken times after Ctrl+T, not once"

[ "$failures" -eq 0 ] || { echo "program output:"; cat "$work/program.log"; }
exit $((failures > 0))
