/*
 * Checks how the tax on a slip is split by rate and how that split is shown on the slip.
 * computeTaxBreakdown takes lines tagged standard, reduced or non-taxable, the two rates (each a
 * number and its text), whether prices include tax and a rounding mode. It returns one share per
 * rate, the non-taxable sum and the total tax. A table of cases drives that computation directly.
 * The later tests type the same bakery lines into a Slip, run SlipCalculator over it and read the
 * split back with slipTaxBreakdown, so the calculation, the slip's text fields and the read-back
 * must agree.
 */
#include "calc/TaxBreakdown.h"

#include "calc/NumberText.h"
#include "calc/SlipCalculator.h"
#include "slip/Slip.h"
#include "slip/WindowVariables.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using slip::LineTax;
using slip::SlipField;
using slip::TaxRounding;

// One-letter aliases for the three line categories keep each row of the case table short.
constexpr LineTax S = LineTax::Standard;
constexpr LineTax R = LineTax::Reduced;
constexpr LineTax N = LineTax::NonTaxable;

// The bakery's slip: bread three times at the reduced rate, a rental and gift boxes at
// the standard rate, a deposit without tax.
const std::vector<calc::TaxedLine> kBakery = {{105, R},   {105, R},   {105, R},
                                              {5'504, S}, {4'950, S}, {10'000, N}};

// Expected share of one rate: the rate in percent, the sum of that rate's line amounts and the tax
// rounded once over that sum. For the bakery without tax that is 10, 10,454 (5,504 + 4,950) and
// 1,045.
struct Share {
    double rate;
    double total;
    double tax;
};

// One table row: the lines, whether their prices already include the tax, the rounding mode and
// the expected breakdown. Shares are compared by index against breakdown.rates, so the listed
// order is the order computeTaxBreakdown must produce.
struct Case {
    const char* name;
    std::vector<calc::TaxedLine> lines;
    bool taxIncluded;
    TaxRounding rounding;
    std::vector<Share> shares; // highest rate first
    // Sum of the NonTaxable lines, which get no share of their own; 10,000 for the bakery's
    // deposit.
    double nonTaxable;
    // Expected breakdown.tax(); in every row it equals the sum of the shares' tax, e.g. 1,045 + 25
    // = 1,070.
    double tax;
};

// For the largest rows, 999,999,999,999,999 × 8 % is 79,999,999,999,999.92, so only Down gives
// 79,999,999,999,999. Tax-inclusive, 999,999,999,999,999 × 8 / 108 is 74,074,074,074,074 with
// nothing left over, so all three modes agree. 500,000,012 × 8 / 108 is 37,037,037.93, which only
// Down keeps at 37,037,037.
TEST(TaxBreakdownTest, EachRateIsRoundedOnceOverItsLines) {
    // With tax included, the expected tax is total × rate / (100 + rate): 10,454 × 10 / 110 is
    // 950.36 and 315 × 8 / 108 is 23.33. So HalfUp and Down give 950 and 23, and Up gives 951 and
    // 24. Without tax, Up turns 1,045.4 and 25.2 into 1,046 and 26.
    const Case cases[] = {
        // 8 % of 315 is 25.2: 25, where the three lines' rounded taxes (8 each) make 24.
        {"bakery, tax-exclusive",
         kBakery,
         false,
         TaxRounding::HalfUp,
         {{10, 10'454, 1'045}, {8, 315, 25}},
         10'000,
         1'070},
        {"bakery, tax-inclusive",
         kBakery,
         true,
         TaxRounding::HalfUp,
         {{10, 10'454, 950}, {8, 315, 23}},
         10'000,
         973},
        {"bakery, rounded down",
         kBakery,
         false,
         TaxRounding::Down,
         {{10, 10'454, 1'045}, {8, 315, 25}},
         10'000,
         1'070},
        {"bakery, rounded up",
         kBakery,
         false,
         TaxRounding::Up,
         {{10, 10'454, 1'046}, {8, 315, 26}},
         10'000,
         1'072},
        {"bakery inclusive, rounded up",
         kBakery,
         true,
         TaxRounding::Up,
         {{10, 10'454, 951}, {8, 315, 24}},
         10'000,
         975},
        // Per line: 0.5 + 0.5 + 0.5 rounded to 1 each (3); per rate: 1.5 → 2.
        {"halves per line against per rate",
         {{5, S}, {5, S}, {5, S}},
         false,
         TaxRounding::HalfUp,
         {{10, 15, 2}},
         0,
         2},
        // 1,100 − 1,100 / 1.1 comes out a hair above 100: still 100 when rounding up.
        {"inclusive exact yen rounded up", {{1'100, S}}, true, TaxRounding::Up, {{10, 1'100, 100}}, 0, 100},
        {"inclusive exact yen rounded down",
         {{1'100, S}},
         true,
         TaxRounding::Down,
         {{10, 1'100, 100}},
         0,
         100},
        {"only reduced lines", {{1'000, R}, {80, N}}, false, TaxRounding::HalfUp, {{8, 1'000, 80}}, 80, 80},
        {"only non-taxable lines", {{500, N}}, false, TaxRounding::HalfUp, {}, 500, 0},
        {"a negative line rounded down goes towards zero",
         {{-105, R}},
         false,
         TaxRounding::Down,
         {{8, -105, -8}},
         0,
         -8},
        // Whole-number arithmetic at the top of what a slip holds: 8 % of 500,000,012 is
        // 40,000,000.96 and of 500,000,013 is 40,000,001.04; tax-inclusive 500,000,013 × 8 / 108
        // is 37,037,038 exactly.
        {"500,000,012 at 8 %, exclusive, HalfUp",
         {{500'000'012, R}},
         false,
         TaxRounding::HalfUp,
         {{8, 500'000'012, 40'000'001}},
         0,
         40'000'001},
        {"500,000,012 at 8 %, exclusive, Down",
         {{500'000'012, R}},
         false,
         TaxRounding::Down,
         {{8, 500'000'012, 40'000'000}},
         0,
         40'000'000},
        {"500,000,012 at 8 %, exclusive, Up",
         {{500'000'012, R}},
         false,
         TaxRounding::Up,
         {{8, 500'000'012, 40'000'001}},
         0,
         40'000'001},
        {"500,000,013 at 8 %, exclusive, HalfUp",
         {{500'000'013, R}},
         false,
         TaxRounding::HalfUp,
         {{8, 500'000'013, 40'000'001}},
         0,
         40'000'001},
        {"500,000,013 at 8 %, exclusive, Down",
         {{500'000'013, R}},
         false,
         TaxRounding::Down,
         {{8, 500'000'013, 40'000'001}},
         0,
         40'000'001},
        {"500,000,013 at 8 %, exclusive, Up",
         {{500'000'013, R}},
         false,
         TaxRounding::Up,
         {{8, 500'000'013, 40'000'002}},
         0,
         40'000'002},
        {"500,000,012 at 8 %, inclusive, HalfUp",
         {{500'000'012, R}},
         true,
         TaxRounding::HalfUp,
         {{8, 500'000'012, 37'037'038}},
         0,
         37'037'038},
        {"500,000,012 at 8 %, inclusive, Down",
         {{500'000'012, R}},
         true,
         TaxRounding::Down,
         {{8, 500'000'012, 37'037'037}},
         0,
         37'037'037},
        {"500,000,012 at 8 %, inclusive, Up",
         {{500'000'012, R}},
         true,
         TaxRounding::Up,
         {{8, 500'000'012, 37'037'038}},
         0,
         37'037'038},
        {"500,000,013 at 8 %, inclusive, HalfUp",
         {{500'000'013, R}},
         true,
         TaxRounding::HalfUp,
         {{8, 500'000'013, 37'037'038}},
         0,
         37'037'038},
        {"500,000,013 at 8 %, inclusive, Down",
         {{500'000'013, R}},
         true,
         TaxRounding::Down,
         {{8, 500'000'013, 37'037'038}},
         0,
         37'037'038},
        {"500,000,013 at 8 %, inclusive, Up",
         {{500'000'013, R}},
         true,
         TaxRounding::Up,
         {{8, 500'000'013, 37'037'038}},
         0,
         37'037'038},
        {"999,999,999,999,999 at 8 %, exclusive, HalfUp",
         {{999'999'999'999'999, R}},
         false,
         TaxRounding::HalfUp,
         {{8, 999'999'999'999'999, 80'000'000'000'000}},
         0,
         80'000'000'000'000},
        {"999,999,999,999,999 at 8 %, exclusive, Down",
         {{999'999'999'999'999, R}},
         false,
         TaxRounding::Down,
         {{8, 999'999'999'999'999, 79'999'999'999'999}},
         0,
         79'999'999'999'999},
        {"999,999,999,999,999 at 8 %, exclusive, Up",
         {{999'999'999'999'999, R}},
         false,
         TaxRounding::Up,
         {{8, 999'999'999'999'999, 80'000'000'000'000}},
         0,
         80'000'000'000'000},
        {"999,999,999,999,999 at 8 %, inclusive, HalfUp",
         {{999'999'999'999'999, R}},
         true,
         TaxRounding::HalfUp,
         {{8, 999'999'999'999'999, 74'074'074'074'074}},
         0,
         74'074'074'074'074},
        {"999,999,999,999,999 at 8 %, inclusive, Down",
         {{999'999'999'999'999, R}},
         true,
         TaxRounding::Down,
         {{8, 999'999'999'999'999, 74'074'074'074'074}},
         0,
         74'074'074'074'074},
        {"999,999,999,999,999 at 8 %, inclusive, Up",
         {{999'999'999'999'999, R}},
         true,
         TaxRounding::Up,
         {{8, 999'999'999'999'999, 74'074'074'074'074}},
         0,
         74'074'074'074'074},
    };
    // All rows run inside one test, so SCOPED_TRACE tags every failure with the row's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The standard rate is passed as 10 and the reduced rate as 8, each with the text shown
        // for it; every row expects shares for only those two rates.
        const calc::TaxBreakdown breakdown = calc::computeTaxBreakdown(
            c.lines, {10, QStringLiteral("10")}, {8, QStringLiteral("8")}, c.taxIncluded, c.rounding);
        // The ASSERT ends the row before the loop below indexes past the shorter vector; for
        // example, the non-taxable-only row expects no shares at all.
        ASSERT_EQ(breakdown.rates.size(), c.shares.size());
        for (size_t i = 0; i < c.shares.size(); ++i) {
            EXPECT_EQ(breakdown.rates[i].rate, c.shares[i].rate);
            EXPECT_EQ(breakdown.rates[i].total, c.shares[i].total);
            EXPECT_EQ(breakdown.rates[i].tax, c.shares[i].tax);
            // reduced must be set exactly on the 8 % share, which every row lists second or alone.
            EXPECT_EQ(breakdown.rates[i].reduced, c.shares[i].rate == 8);
        }
        EXPECT_EQ(breakdown.nonTaxable, c.nonTaxable);
        EXPECT_EQ(breakdown.tax(), c.tax);
        EXPECT_EQ(breakdown.taxIncluded, c.taxIncluded);
    }
}

// With both rates set to 8, the reduced and the standard line land in a single share whose tax is
// rounded once over 210. That share is flagged reduced even though one of its lines is standard.
TEST(TaxBreakdownTest, ReducedLinesAtTheStandardRateShareOneTotal) {
    const calc::TaxBreakdown breakdown = calc::computeTaxBreakdown(
        {{105, R}, {105, S}}, {8, QStringLiteral("8")}, {8, QStringLiteral("8")}, false, TaxRounding::HalfUp);
    ASSERT_EQ(breakdown.rates.size(), 1U);
    EXPECT_EQ(breakdown.rates[0].total, 210);
    EXPECT_EQ(breakdown.rates[0].tax, 17); // 16.8, not 8 + 8
    EXPECT_TRUE(breakdown.rates[0].reduced);
}

// Types the bakery into a Slip row by row, as a user would. Row 5 is 3 × 1,650, which the
// calculator must turn into the 4,950 of kBakery, and prices are given both with and without
// thousands separators. The standard rate comes from the 税率 field, and setTax1 selects whether
// prices include tax.
void typeBakery(slip::Slip& slip, bool taxIncluded) {
    const struct {
        int n;
        const char* quantity;
        const char* price;
        LineTax tax;
    } lines[] = {
        {1, "1", "105", R},   {2, "1", "105", R},   {3, "1", "105", R},
        {4, "1", "5,504", S}, {5, "3", "1,650", S}, {6, "1", "10000", N},
    };
    slip.setText(SlipField::税率, QStringLiteral("10"));
    for (const auto& line : lines) {
        slip.setText(slip::数量(line.n), QString::fromLatin1(line.quantity));
        slip.setText(slip::単価(line.n), QString::fromLatin1(line.price));
        slip.setLineTax(line.n, line.tax);
    }
    slip.setTax1(taxIncluded);
}

// The expected fields trace the bakery: the subtotal is 315 + 10,454 + 10,000 = 20,769. Without
// tax, the total adds the rates' taxes: 20,769 + 1,070 = 21,839, or 20,769 + 1,072 = 21,841 when
// rounding up. With tax included, the subtotal shows "*" and the total is the line sum itself,
// carrying 973 of tax. Under Seed rules, the Up setting still yields 1,070.
TEST(TaxBreakdownTest, TheCalculationShowsTheSumOfTheRatesTaxes) {
    const struct {
        bool taxIncluded;
        slip::TaxRules rules;
        TaxRounding rounding;
        QString subtotal, tax, total, stamp;
    } cases[] = {
        {false, slip::TaxRules::Current, TaxRounding::HalfUp, "20,769", "1,070", "21,839", "非課税"},
        {true, slip::TaxRules::Current, TaxRounding::HalfUp, "*", "973", "20,769", "非課税"},
        {false, slip::TaxRules::Current, TaxRounding::Up, "20,769", "1,072", "21,841", "非課税"},
        // The program's own rules always round half up, and judge the stamp from ¥30,000.
        {false, slip::TaxRules::Seed, TaxRounding::Up, "20,769", "1,070", "21,839", "非課税"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taxIncluded << " " << static_cast<int>(c.rounding));
        // Each case builds a fresh slip, window variables and prompter inside the loop, so nothing
        // from the previous case's calculation carries over.
        slip::Slip slip;
        slip::WindowVariables vars;
        testsupport::ScriptedPrompter prompter;
        typeBakery(slip, c.taxIncluded);
        calc::SlipCalculator calculator(slip, vars, prompter);
        calculator.setRules(c.rules);
        calculator.setRounding(c.rounding);
        // 計算開始処理 fills the line totals, the subtotal, the tax, the taxed total and the stamp field
        // from what typeBakery entered.
        calculator.計算開始処理();
        EXPECT_EQ(slip.text(slip::合計(1)), "105");
        EXPECT_EQ(slip.text(slip::合計(5)), "4,950");
        EXPECT_EQ(slip.text(SlipField::小計), c.subtotal);
        EXPECT_EQ(slip.text(SlipField::消費税), c.tax);
        EXPECT_EQ(slip.text(SlipField::税込合計金額), c.total);
        EXPECT_EQ(slip.text(SlipField::印紙額), c.stamp);

        // What the documents and the record of issued documents read back agrees.
        const std::optional<calc::TaxBreakdown> breakdown = calc::slipTaxBreakdown(
            slip, c.rules == slip::TaxRules::Current ? c.rounding : TaxRounding::HalfUp);
        ASSERT_TRUE(breakdown.has_value());
        ASSERT_EQ(breakdown->rates.size(), 2U);
        // The reduced share comes second, after the standard one, as in computeTaxBreakdown's
        // output.
        EXPECT_EQ(breakdown->rates[1].rateText, "8");
        EXPECT_EQ(breakdown->rates[1].total, 315);
        EXPECT_EQ(breakdown->nonTaxable, 10'000);
        // formatAmount puts the thousands separator back, so the read-back tax compares equal to
        // the 消費税 text, e.g. "1,070".
        EXPECT_EQ(calc::formatAmount(breakdown->tax()), c.tax);
    }
}

// A fresh slip has no computed tax, and a 消費税 field holding a message instead of an amount gives
// no breakdown either. Callers therefore get nullopt rather than a zero tax.
TEST(TaxBreakdownTest, NoBreakdownWithoutAComputedTax) {
    slip::Slip slip;
    EXPECT_FALSE(calc::slipTaxBreakdown(slip, TaxRounding::HalfUp).has_value());
    slip.setText(SlipField::消費税, QStringLiteral("処理は取り消されました"));
    EXPECT_FALSE(calc::slipTaxBreakdown(slip, TaxRounding::HalfUp).has_value());
}

// A 49,000 receipt at today's rules: 4,900 of tax; 53,900 in all.
TEST(TaxBreakdownTest, StampDutyIsJudgedWithoutTheTax) {
    // The stamp field must read 非課税 here: the duty is judged on the 49,000 before tax, even though
    // the taxed total of 53,900 is larger.
    slip::Slip slip;
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter;
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setText(slip::数量(1), QStringLiteral("1"));
    slip.setText(slip::単価(1), QStringLiteral("49000"));
    slip.setTax1(false);
    calc::SlipCalculator calculator(slip, vars, prompter);
    calculator.setRules(slip::TaxRules::Current);
    calculator.計算開始処理();
    EXPECT_EQ(slip.text(SlipField::税込合計金額), "53,900");
    EXPECT_EQ(slip.text(SlipField::印紙額), "非課税");
}

} // namespace
