#!/usr/bin/env bash
# ペリド for a screen reader and the keyboard, on the real program under Xvfb with
# its own session bus and accessibility bus (what a desktop with a screen reader has):
#   every focusable text box, check box and option button of the main window and of
#   発行者情報, 備考欄の編集, the encrypt and decrypt windows and 印刷する形式 has a name,
#   no name twice in one window; Enter on a focused button presses it; the result of
#   計算開始 reaches the accessibility bus; a preview's page describes the document.
# Usage: accessibility.sh PROGRAM
set -uo pipefail

# A session bus of its own, which the accessibility bus registers on.
if [ -z "${PERIDO_OWN_SESSION_BUS:-}" ]; then
  exec env PERIDO_OWN_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi

program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
atspi() { /usr/bin/python3 "$here/atspi.py" "$@"; }

private_session
start_display
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$program" >"$work/program.log" 2>&1 &
main_title="$(main_title 無題.prf)"
main=$(wait_window "$main_title") || die "the main window did not open"
sleep 0.5
atspi names "$main_title" || fail "main window: boxes without a name or with the same name"

# 年 has the focus at start; ten Tabs reach 備考欄の編集, and Enter presses it.
keys "$main" Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
if remarks=$(wait_window "備考欄の編集"); then
  atspi names "備考欄の編集" || fail "備考欄の編集: boxes without a name or with the same name"
  keys "$remarks" Escape
else
  fail "Enter on 備考欄の編集 did not open the remarks window"
fi

# A slip with an amount, then 計算開始 (Alt+C): the status bar's accessible name
# carries the total the window shows.
# Escape gave the focus back to 備考欄の編集: ten Shift+Tabs lead back to 年.
sleep 0.5
keys "$main" shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
type_slip "$main"
keys "$main" alt+c
sleep 0.5
announced="$(atspi status "$main_title")"
total="$(atspi text "$main_title" 合計金額)"
tax="$(atspi text "$main_title" 消費税)"
echo "-- announced: $announced"
[ -n "$total" ] || fail "合計金額 is empty after 計算開始"
grep -qF "合計金額 ${total}円" <<<"$announced" || fail "the announcement '$announced' lacks the total $total"
grep -qF "消費税 ${tax}円" <<<"$announced" || fail "the announcement '$announced' lacks the tax $tax"

keys "$main" alt+u
if issuer=$(wait_window "発行者情報登録"); then
  atspi names "発行者情報登録" || fail "発行者情報: boxes without a name or with the same name"
  keys "$issuer" Escape
else
  fail "発行者情報 did not open"
fi

for menu_key in n d; do
  case $menu_key in
  n) title="ペリド　-　データ暗号処理" ;;
  d) title="ペリド　-　データ復号処理" ;;
  esac
  sleep 0.5
  keys "$main" alt+t
  sleep 0.3
  keys "$main" "$menu_key"
  if cipher=$(wait_window "$title"); then
    atspi names "$title" || fail "$title: boxes without a name or with the same name"
    keys "$cipher" Escape
  else
    fail "$title did not open"
  fi
done

# 印刷 (Alt+P) opens 印刷する形式 with 請求書(1) focused; Enter opens the invoice preview.
keys "$main" alt+p
if choice=$(wait_window "印刷する形式"); then
  atspi names "印刷する形式" || fail "印刷する形式: boxes without a name or with the same name"
  keys "$choice" Return
  if preview=$(wait_window "印刷プレビュー - 請求書"); then
    page="$(atspi page "印刷プレビュー - 請求書")"
    echo "-- page: $page"
    grep -qF "請求書。発行先 株式会社ペリド商事 御中" <<<"$page" || fail "the page description '$page' lacks the recipient"
    grep -qF "合計金額 ${total}円" <<<"$page" || fail "the page description '$page' lacks the total"
    keys "$preview" Escape
  else
    fail "Enter on 請求書(1) did not open the invoice preview"
  fi
  keys "$choice" Escape
else
  fail "印刷 did not open 印刷する形式"
fi

[ "$failures" -eq 0 ] || { echo "program output:"; cat "$work/program.log"; }
exit $((failures > 0))
