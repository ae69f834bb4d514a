#!/usr/bin/env bash
# ペリド for a screen reader and the keyboard, on the real program under Xvfb with
# its own session bus and accessibility bus (what a desktop with a screen reader has):
#   every focusable text box, check box and option button of the main window and of
#   発行者情報, 備考欄の編集, the encrypt and decrypt windows and 印刷する形式 has a name,
#   no name twice in one window; Enter on a focused button presses it; the result of
#   計算開始 is announced once; a line's tax mark, set by Ctrl+T from the line, reads
#   its state in each of the three and tells each change; Tab leaves 発行履歴's table;
#   a preview's page describes the document and Enter on its PDF保存 asks for the file.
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
start_accessibility_bus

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

# From here a listener on the bus hears what a screen reader would be told.
events="$work/events"
: >"$events"
# Python itself in the background (not a subshell around it), so that the end stops it.
/usr/bin/python3 "$here/atspi.py" listen "$events" &
for _ in $(seq 100); do grep -q '^ready' "$events" && break; sleep 0.1; done
sleep 1 # the program learns of the listener through the registry
keys "$main" alt+c
# Waited for rather than slept on: a loaded machine may take its time.
for _ in $(seq 50); do grep -q '^object:state-changed:showing|notification|.*|1|計算結果' "$events" && break; sleep 0.1; done
sleep 1 # a second announcement would come within this
total="$(atspi text "$main_title" 合計金額)"
tax="$(atspi text "$main_title" 消費税)"
[ -n "$total" ] || fail "合計金額 is empty after 計算開始"
# Told once, as a notification that appears (what Orca speaks wherever the focus is).
said="計算結果　合計金額 ${total}円、消費税 ${tax}円"
heard="$(grep -c "^object:state-changed:showing|notification|.*|1|${said}\$" "$events")"
echo "-- announced $heard time(s): $said"
[ "$heard" -eq 1 ] || { fail "the result was announced $heard times, not once"; cat "$events"; }
focus="$(atspi focused "$main_title")"
[ "$focus" = "text|単価 1行目" ] || fail "the focus moved to '$focus' after 計算開始"

# Today's rules (Tools, R); the slip's rate is left as typed.
keys "$main" alt+t
sleep 0.3
keys "$main" r
if question=$(wait_window "ペリド"); then keys "$question" n; fi
sleep 0.5
# From 単価 1行目 to 名称 2行目, where Ctrl+T turns line 2's mark through its three states.
keys "$main" Tab Tab
for expected in "軽減税率|indeterminate|2行目は軽減税率（8%）です" "対象外|checked|2行目は消費税の対象外です" \
  "標準税率||2行目は標準税率です"; do
  IFS='|' read -r state flags sentence <<<"$expected"
  : >"$events.step"
  lines_before=$(wc -l <"$events")
  keys "$main" ctrl+t
  for _ in $(seq 50); do
    tail -n +$((lines_before + 1)) "$events" | grep -qF "|${sentence}" && break
    sleep 0.1
  done
  sleep 0.5
  tail -n +$((lines_before + 1)) "$events" >"$events.step"
  read_mark="$(atspi mark "$main_title" "税区分 2行目")"
  echo "-- mark: $read_mark"
  [ "$read_mark" = "税区分 2行目 ${state}|${flags}" ] || fail "line 2's mark reads '$read_mark', not $state ($flags)"
  grep -q "^object:state-changed:\(checked\|indeterminate\)|check box|税区分 2行目 ${state}|" "$events.step" ||
    { fail "no state event from line 2's mark on $state"; cat "$events.step"; }
  [ "$(grep -c "^object:state-changed:showing|notification|.*|1|${sentence}\$" "$events.step")" -eq 1 ] ||
    { fail "'$sentence' was not announced once"; cat "$events.step"; }
done
focus="$(atspi focused "$main_title")"
[ "$focus" = "text|商品名等 2行目" ] || fail "Ctrl+T moved the focus to '$focus'"
# Back to the program's own rules for what follows.
keys "$main" alt+t
sleep 0.3
keys "$main" r
sleep 0.5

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
    grep -qF "請求書 伝票番号 A-100。発行先 株式会社ペリド商事 御中" <<<"$page" ||
      fail "the page description '$page' lacks the number or the recipient"
    grep -qF "。明細 1行目 コピー用紙Ａ４、数量 3、単価 1,200、金額 3,600円" <<<"$page" ||
      fail "the page description '$page' lacks the item line"
    grep -qF "2行目" <<<"$page" && fail "the page description '$page' reads an unused line"
    grep -qF "合計金額 ${total}円" <<<"$page" || fail "the page description '$page' lacks the total"
    # Enter on the focused PDF保存 asks where the PDF goes.
    atspi grab "印刷プレビュー - 請求書" "PDF保存" || fail "the preview has no PDF保存"
    sleep 0.3
    keys "$preview" Return
    if save=$(wait_window "PDF保存"); then
      keys "$save" Escape
    else
      fail "Enter on PDF保存 did not open the save dialog"
    fi
    sleep 0.5
    keys "$preview" Escape
  else
    fail "Enter on 請求書(1) did not open the invoice preview"
  fi
  keys "$choice" Escape
else
  fail "印刷 did not open 印刷する形式"
fi

# 発行履歴 (Ctrl+H): Tab leaves its table, Shift+Tab too, where the arrows move within it.
sleep 0.5
keys "$main" ctrl+h
if history=$(wait_window "発行履歴"); then
  # Tab from the first condition until the table has the focus, then once more.
  inside=""
  for _ in $(seq 12); do
    keys "$history" Tab
    sleep 0.2
    inside="$(atspi focused "発行履歴")"
    case "$inside" in table*) break ;; esac
  done
  case "$inside" in table*) ;; *) fail "Tab never reached 発行履歴's table ($inside)" ;; esac
  keys "$history" Tab
  sleep 0.3
  after_tab="$(atspi focused "発行履歴")"
  keys "$history" shift+Tab shift+Tab
  sleep 0.3
  after_back="$(atspi focused "発行履歴")"
  echo "-- table: '$inside', Tab: '$after_tab', Shift+Tab twice: '$after_back'"
  case "$after_tab" in table*|none*) fail "Tab stayed in 発行履歴's table ($after_tab)" ;; esac
  case "$after_back" in table*|none*) fail "Shift+Tab stayed in 発行履歴's table ($after_back)" ;; esac
  # Enter on the focused 閉じる closes the window.
  atspi grab "発行履歴" "閉じる"
  sleep 0.3
  keys "$history" Return
  sleep 1
  xdotool search --onlyvisible --name "^発行履歴\$" >/dev/null 2>&1 && fail "Enter on 閉じる left 発行履歴 open"
else
  fail "Ctrl+H did not open 発行履歴"
fi

[ "$failures" -eq 0 ] || { echo "program output:"; cat "$work/program.log"; }
exit $((failures > 0))
