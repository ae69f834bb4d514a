// What the 発行履歴 window's boxes make of what is typed, and the sentences it shows,
// without the window.
#include "ledger/LedgerBrowser.h"

#include <gtest/gtest.h>

namespace {

using documents::DocumentKind;
using ledger::LedgerBrowser;
using ledger::LedgerFilter;
using ledger::TypedConditions;

const QString kDateHint =
    QStringLiteral("　日付は YYYY-MM-DD の形で入力してください（それまでは条件に使いません）");
const QString kAmountHint =
    QStringLiteral("　金額は円の整数で入力してください（それまでは条件に使いません）");

bool sameFilter(const LedgerFilter& a, const LedgerFilter& b) {
    return a.slipFrom == b.slipFrom && a.slipTo == b.slipTo && a.issuedFrom == b.issuedFrom &&
           a.issuedTo == b.issuedTo && a.minTotal == b.minTotal && a.maxTotal == b.maxTotal &&
           a.party == b.party && a.kind == b.kind;
}

} // namespace

// Dates in either written form and amounts with or without commas are read; a box that
// cannot be read is left out of the filter, the others still count, and the hint says
// which kind of box to mend (the dates first).
TEST(LedgerBrowser, TypedConditionsMakeTheFilterAndABoxThatCannotBeReadIsLeftOutAndSaid) {
    const QDate march5(2026, 3, 5);
    const struct {
        const char* label;
        TypedConditions typed;
        LedgerFilter filter;
        QString hint;
    } cases[] = {
        {"nothing typed", {}, {}, QString()},
        {"every box",
         {" 2026-03-05 ", "2026/3/5", "2026/03/05", "2026-12-31", "6,000", " 1,234,567 ", " ミモザ ",
          DocumentKind::Receipt},
         {march5, march5, march5, QDate(2026, 12, 31), 6000, 1234567, QStringLiteral("ミモザ"),
          DocumentKind::Receipt},
         QString()},
        {"a month that is none",
         {"2026-13", "2026-03-05", {}, {}, "100", {}, {}, {}},
         {std::nullopt, march5, {}, {}, 100, {}, {}, {}},
         kDateHint},
        {"a day the calendar lacks", {{}, {}, "2026/2/30", {}, {}, {}, {}, {}}, {}, kDateHint},
        {"an amount with a fraction",
         {{}, {}, {}, {}, "1.5", "9000", {}, {}},
         {{}, {}, {}, {}, std::nullopt, 9000, {}, {}},
         kAmountHint},
        {"a date and an amount", {{}, "昨日", {}, {}, "千円", {}, {}, {}}, {}, kDateHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ledger::ReadConditions read = LedgerBrowser::readConditions(c.typed);
        EXPECT_TRUE(sameFilter(read.filter, c.filter));
        EXPECT_EQ(read.hint, c.hint);
    }
}

TEST(LedgerBrowser, TheSummaryLineGivesTheCountTheTotalAndTheHint) {
    EXPECT_EQ(LedgerBrowser::summaryLine({3, 170500}, QString()),
              QStringLiteral("3 件　合計 170,500 円（取消分を除く）"));
    EXPECT_EQ(LedgerBrowser::summaryLine({0, 0}, kAmountHint),
              QStringLiteral("0 件　合計 0 円（取消分を除く）　金額は円の整数で入力してください"
                             "（それまでは条件に使いません）"));
}

// A counterparty whose name holds a place marker is shown as typed: the amount does not
// land in it.
TEST(LedgerBrowser, TheVoidQuestionShowsTheNameAsTyped) {
    ledger::LedgerEntry entry;
    entry.id = 7;
    entry.party = QStringLiteral("%3 商店 %1");
    entry.total = 5500;
    EXPECT_EQ(LedgerBrowser::voidQuestion(entry),
              QStringLiteral(
                  "発行記録 7（%3 商店 %1、5,500 円）を取り消します。記録は消えずに「取消」と表示されます。"
                  "\n取消の理由:"));
    entry.total.reset();
    EXPECT_EQ(
        LedgerBrowser::voidQuestion(entry),
        QStringLiteral("発行記録 7（%3 商店 %1、 円）を取り消します。記録は消えずに「取消」と表示されます。"
                       "\n取消の理由:"));
}
