#!/usr/bin/env bash
# An item chosen in a line's 名称, on the real program under Xvfb with today's rules: with
# 食パン ¥420 軽減 imported by perido-ledger, 「食」 typed in 名称 1行目 offers it; choosing it
# fills 単価 420 and the ※ mark and moves to 数量; three of them compute the 8 % tax of
# ¥1,260 tax included (93, where the standard rate would give 115).
# Usage: items.sh PROGRAM LEDGER_TOOL
set -uo pipefail

# A session bus of its own, which the accessibility bus registers on.
if [ -z "${PERIDO_OWN_SESSION_BUS:-}" ]; then
  exec env PERIDO_OWN_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi

program="$1"
ledger_tool="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
atspi() { /usr/bin/python3 "$here/atspi.py" "$@"; }

private_session
mkdir -p "$XDG_CONFIG_HOME/perido"
printf '[setting]\ncurrentrules=1\n' >"$XDG_CONFIG_HOME/perido/perido.ini"
# As a spreadsheet in a Japanese office writes it: code page 932.
printf '名称,単価,税区分,コード\r\nギフト箱,330,標準,G1\r\n食パン,420,軽減,B1\r\n' | iconv -f UTF-8 -t CP932 >"$work/items.csv"
"$ledger_tool" items import "$work/items.csv" || die "perido-ledger did not import the items"

start_display
start_accessibility_bus
"$program" >"$work/program.log" 2>&1 & pid=$!
main_title="$(main_title 無題.prf)"
main=$(wait_window "$main_title") || die "the main window did not open"
sleep 0.5

# 年 has the focus at start; eleven Tabs reach 名称 1行目.
keys "$main" Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
focus="$(atspi focused "$main_title")"
[ "$focus" = "text|商品名等 1行目" ] || die "eleven Tabs reached '$focus', not 名称 1行目"
sleep 0.5 # the items are read when 名称 first takes the focus
printf '%s' "食" | xclip -selection clipboard -i
keys "$main" ctrl+v
sleep 0.5
# The first offer, chosen from the list as a user does with the keyboard.
keys "$main" Down Return
sleep 0.5

name="$(atspi text "$main_title" "商品名等 1行目")"
price="$(atspi text "$main_title" "単価 1行目")"
mark="$(atspi mark "$main_title" "税区分 1行目")"
focus="$(atspi focused "$main_title")"
echo "-- line 1: $name / $price / $mark; focus $focus"
[ "$name" = "食パン" ] || fail "名称 1行目 holds '$name', not 食パン"
[ "$price" = "420" ] || fail "単価 1行目 holds '$price', not 420"
[ "$mark" = "税区分 1行目 軽減税率|indeterminate" ] || fail "the mark reads '$mark', not 軽減税率"
[ "$focus" = "text|数量 1行目" ] || fail "the focus went to '$focus', not 数量 1行目"

xdotool type --delay 30 3
keys "$main" alt+c
sleep 1
total="$(atspi text "$main_title" 合計金額)"
tax="$(atspi text "$main_title" 消費税)"
echo "-- computed: total $total, tax $tax"
[ "$total" = "1,260" ] || fail "合計金額 is '$total', not 1,260"
# 1,260 × 8 / 108 = 93.3…, rounded half up.
[ "$tax" = "93" ] || fail "消費税 is '$tax', not 93 (8 % of 1,260 tax included)"

# The use was counted: 食パン is now offered first.
uses="$("$ledger_tool" items list | awk -F'\t' '$2 == "食パン" { print $6 }')"
[ "$uses" = "1" ] || fail "the use of 食パン was not counted ('$uses')"

kill "$pid" 2>/dev/null
exit $((failures > 0))
