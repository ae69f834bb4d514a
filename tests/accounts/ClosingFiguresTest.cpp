/*
 * Checks closingFigures, which turns the previous bill, the amount received, a month's
 * delivery-note entries and a rounding mode into the month's figures: one tax per rate taken over
 * the month's taxable total, purchases, carry-forward and bill, or a refusal naming the note that
 * cannot be billed.
 */
#include "accounts/ClosingFigures.h"

#include <gtest/gtest.h>

namespace accounts {
namespace {

// Builds a note whose 10 % share comes before its 8 % share, a zero amount leaving its share out;
// each share's third value stays 0, and total is the taxable and non-taxable amounts with no tax
// added.
ledger::LedgerEntry note(qint64 id, qint64 at8, qint64 at10, bool inclusive = false, qint64 nonTaxable = 0) {
    ledger::LedgerEntry entry;
    entry.id = id;
    entry.kind = documents::DocumentKind::DeliveryNote;
    entry.slipNumber = QStringLiteral("D-%1").arg(id);
    entry.taxInclusive = inclusive;
    entry.nonTaxable = nonTaxable;
    if (at10)
        entry.rates.push_back({QStringLiteral("10"), at10, 0});
    if (at8)
        entry.rates.push_back({QStringLiteral("8"), at8, 0});
    entry.total = at8 + at10 + nonTaxable;
    return entry;
}

// A bakery's November for 喫茶ミモザ: bread at 8 %, rentals at 10 %, eight delivery notes.
// The month's tax per rate is taken once over the month's total; the notes' own taxes
// (each rounded half up) would add up to 1,024 and 331 instead.
TEST(ClosingFigures, TheMonthsTaxIsRoundedOncePerRateAndTheBalanceCarriedForward) {
    const std::vector<ledger::LedgerEntry> november = {
        note(1, 1230, 825), note(2, 2730, 0),    note(3, 855, 0), note(4, 1605, 825),
        note(5, 1230, 0),   note(6, 2730, 1650), note(7, 855, 0), note(8, 1605, 0),
    };
    // Received is the 50,000 paid plus its 660 fee, so 52,380 − 50,660 leaves 1,720 carried
    // forward, and billed is that plus purchases of 17,497.
    const auto figures = closingFigures(52380, 50000 + 660, november, slip::TaxRounding::HalfUp);
    ASSERT_TRUE(figures.ok()) << figures.reason().toStdString();
    EXPECT_EQ(figures->previousBilled, 52380);
    EXPECT_EQ(figures->received, 50660);
    EXPECT_EQ(figures->carriedForward, 1720);
    ASSERT_EQ(figures->rates.size(), 2u);
    EXPECT_EQ(figures->rates[0].rate, QStringLiteral("10"));
    EXPECT_EQ(figures->rates[0].taxable, 3300);
    EXPECT_EQ(figures->rates[0].tax, 330); // 3,300 × 10 %
    EXPECT_EQ(figures->rates[1].rate, QStringLiteral("8"));
    EXPECT_EQ(figures->rates[1].taxable, 12840);
    EXPECT_EQ(figures->rates[1].tax, 1027); // 12,840 × 8 % = 1,027.2
    EXPECT_EQ(figures->tax, 1357);
    EXPECT_EQ(figures->purchases, 12840 + 1027 + 3300 + 330);
    EXPECT_EQ(figures->billed, 1720 + 17497);
}

TEST(ClosingFigures, TaxInclusiveNotesAndTheRoundingChosen) {
    // 2,000 including 10 %: 2,000 − 2,000 ÷ 1.1 = 181.8…; each note's own would be 90 rounded down.
    const auto down =
        closingFigures(0, 0, {note(1, 0, 1000, true), note(2, 0, 1000, true, 300)}, slip::TaxRounding::Down);
    ASSERT_TRUE(down.ok());
    EXPECT_EQ(down->rates.front().tax, 181);
    EXPECT_EQ(down->nonTaxable, 300);
    EXPECT_EQ(down->purchases, 2300);
    EXPECT_EQ(down->billed, 2300);
    // The same two notes rounded up: 181.8… becomes 182.
    const auto up =
        closingFigures(0, 0, {note(1, 0, 1000, true), note(2, 0, 1000, true)}, slip::TaxRounding::Up);
    EXPECT_EQ(up->rates.front().tax, 182);
}

TEST(ClosingFigures, NotesThatCannotShareAnInvoiceAreNamed) {
    // The first note is tax-exclusive and the second inclusive, so the refusal names note 2.
    const auto mixed =
        closingFigures(0, 0, {note(1, 100, 0), note(2, 100, 0, true)}, slip::TaxRounding::HalfUp);
    ASSERT_FALSE(mixed.ok());
    EXPECT_EQ(
        mixed.reason(),
        QStringLiteral("納品書 2（伝票番号「D-2」）は金額の税の扱い（税込・税抜）がほかの納品書と違うため、"
                       "一枚の請求書にまとめられません。"));
    ledger::LedgerEntry empty = note(3, 0, 0);
    // Clearing total leaves the note with no amount at all; the refusal names it by id and slip
    // number.
    empty.total.reset();
    const auto without = closingFigures(0, 0, {empty}, slip::TaxRounding::HalfUp);
    ASSERT_FALSE(without.ok());
    EXPECT_EQ(without.reason(), QStringLiteral("納品書 3（伝票番号「D-3」）に金額がありません。"));
}

} // namespace
} // namespace accounts
