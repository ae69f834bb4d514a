#!/usr/bin/env bash
# The main task with the keyboard alone (no mouse) in the built program under Xvfb:
# today's rules, a two-line invoice with one reduced line (Ctrl+T from the line),
# 計算開始, Ctrl+S, and the invoice saved as a PDF from its preview. Every key is
# counted; the Japanese texts come from the clipboard as an input method would hand
# them over, each counted as the one key that commits it.
set -uo pipefail

perido="$1"
source "$(dirname "$0")/lib.sh"

private_session

pressed=0 tabs=0 characters=0 path_characters=0
# press WINDOW KEY...: keys counted, Tabs apart.
press() {
  local window="$1" key
  shift
  for key in "$@"; do
    pressed=$((pressed + 1))
    case "$key" in Tab | shift+Tab) tabs=$((tabs + 1)) ;; esac
  done
  keys "$window" "$@"
}
# typed TEXT: characters typed into the focused box, one key each.
typed() {
  xdotool type --delay 30 "$1"
  pressed=$((pressed + ${#1}))
  characters=$((characters + ${#1}))
}
# typed_path PATH: a file's whole path typed into a file dialog; a user types its name
# only, so the folder's characters are counted apart.
typed_path() {
  local name
  name="$(basename "$1")"
  typed "$1"
  path_characters=$((path_characters + ${#1} - ${#name}))
}
# committed WINDOW TEXT: a Japanese text the input method commits with one key.
committed() {
  printf '%s' "$2" | xclip -selection clipboard -i
  press "$1" ctrl+v
}

start_display
"$perido" >"$work/program.log" 2>&1 &
main=$(wait_window "$(main_title 無題.prf)") || die "the main window did not open"
sleep 0.5

# Today's rules (Tools, R): the new slip takes 10 % without a question.
press "$main" alt+t
sleep 0.3
press "$main" r
sleep 0.3
# 年 has the focus: the date, then the head of the invoice.
typed 2026
press "$main" Tab
typed 5
press "$main" Tab
typed 4
press "$main" Tab
committed "$main" "請求書"
press "$main" Tab
typed "K-1"
press "$main" Tab
committed "$main" "株式会社ペリド商事"
press "$main" Tab
committed "$main" "御中"
# Past the issuer button, 科目, コメント and the remarks button to 名称 1行目.
press "$main" Tab Tab Tab Tab Tab
committed "$main" "コピー用紙"
press "$main" Tab
typed 3
press "$main" Tab
typed 1000
# Past 合計 1行目 to 名称 2行目: the coffee is at the reduced rate, set from the line.
press "$main" Tab Tab
committed "$main" "コーヒー豆"
press "$main" ctrl+t
press "$main" Tab
typed 2
press "$main" Tab
typed 540
press "$main" alt+c
sleep 0.5

# 3 × 1,000 at 10 % and 2 × 540 at 8 %, the amounts with their tax (総額表示, as a new
# slip has it): 3,000 + 1,080 = 4,080.
slip="$work/keyboard.prf"
press "$main" ctrl+s
save=$(wait_window "保存") || die "Ctrl+S did not open the save dialog"
sleep 0.3
press "$save" ctrl+a
typed_path "$slip"
press "$save" Return
for _ in $(seq 50); do [ -s "$slip" ] && break; sleep 0.1; done
[ -s "$slip" ] || fail "Ctrl+S did not save $slip"
# The program says the file is saved; Enter closes the message.
if saved=$(wait_window "ファイル保存完了"); then
  press "$saved" Return
else
  fail "no message said the slip was saved"
fi
main=$(wait_window "$(main_title "$slip")") || die "the title does not name the saved slip"

# 印刷 (Alt+P): 請求書 is focused in 印刷する形式, Enter opens its preview, Alt+S its PDF保存.
press "$main" alt+p
# No registration number in the issuer's details: the program says so first, Enter goes on.
if note=$(wait_window "印刷"); then
  press "$note" Return
fi
choice=$(wait_window "印刷する形式") || die "Alt+P did not open 印刷する形式"
sleep 0.3
press "$choice" Return
# No issuer is recorded in this fresh setting: the program asks whether to go on, はい is focused.
if check=$(wait_window "適格請求書の確認"); then
  press "$check" Return
fi
preview=$(wait_window "印刷プレビュー - 請求書") || die "Enter did not open the invoice preview"
sleep 0.5
press "$preview" alt+s
pdf_dialog=$(wait_window "PDF保存") || die "Alt+S did not open PDF保存"
sleep 0.3
pdf="$work/keyboard.pdf"
press "$pdf_dialog" ctrl+a
typed_path "$pdf"
press "$pdf_dialog" Return
for _ in $(seq 50); do [ -s "$pdf" ] && break; sleep 0.1; done
if [ -s "$pdf" ]; then
  words="$(pdftotext -layout "$pdf" - 2>/dev/null | tr -s ' ')"
  grep -qF "4,080" <<<"$words" || fail "the PDF lacks the total 4,080"
  grep -qF "※" <<<"$words" || fail "the PDF marks no line as reduced"
else
  fail "PDF保存 wrote no $pdf"
fi

echo "keyboard: $pressed keys, $tabs of them Tab, $characters typed characters;" \
  "$((pressed - path_characters)) keys with the file names typed without their folders"
[ "$failures" -eq 0 ] || { echo "program output:"; cat "$work/program.log"; }
exit $((failures > 0))
