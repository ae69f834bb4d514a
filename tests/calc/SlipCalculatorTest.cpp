/*
 * Drives SlipCalculator over a table of slips and checks every field it writes. Each Case fills
 * quantities, prices, non-taxable marks, rate, month and day. It seeds every computed field with
 * kBefore and the cancel flag with 1, and queues the questions the run must ask with their
 * answers. One run of 計算開始処理 follows, then a comparison of line amounts, totals, stamp duty, rate
 * text, cancel flag and datare. The StampDuty tests run one-line tax-exclusive slips under both
 * TaxRules to check the duty bands.
 */
#include "calc/SlipCalculator.h"

#include "slip/Slip.h"
#include "slip/WindowVariables.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::SlipField;

constexpr MessageAnswer Yes = MessageAnswer::Yes;
constexpr MessageAnswer No = MessageAnswer::No;

// What the computed fields hold before the run, to see what it leaves alone.
const QString kBefore = QStringLiteral("前回の値");
// An amount the case does not check.
const QString kAnyAmount = QStringLiteral("<any>");

// Texts the calculator writes. kCancelled goes into the totals after a No, kNotComputable where no
// amount can be given, and kNoData into the total. kInvalid goes into a line's amount when a
// filled quantity or price is not a number, a lone blank included.
const QString kCancelled = QStringLiteral("処理は取り消されました");
const QString kNotComputable = QStringLiteral("計算不可");
const QString kNoData = QStringLiteral("有効なデータがありません");
const QString kInvalid = QStringLiteral("不正な文字がある");

// A question the run should put, with its title and the answer the scripted prompter gives. Every
// one is queued with Yes/No buttons.
struct Question {
    QString text;
    MessageIcon icon;
    QString title;
    MessageAnswer answer;
};

// Asked when month or day is not a number, including when only one of them is filled: month 5 with
// an empty day asks this.
Question notNumericDate(MessageAnswer answer) {
    return {QStringLiteral("月又は日に数値以外の文字が入力されています。続行しますか？"),
            MessageIcon::Warning, QString(), answer};
}
// Asked when both parts are numbers but out of range: month 13 or day 32 asks, while 12/31, month
// 0 and day -1 pass silently.
Question impossibleDate(MessageAnswer answer) {
    return {QStringLiteral("月又は日におかしい数値が指定されています。続行しますか？"), MessageIcon::Warning,
            QString(), answer};
}
// Asked only when 税率 exceeds 100; exactly 100 passes and taxes 1,000 at 1,000.
Question rateOver100(MessageAnswer answer) {
    return {QStringLiteral("税率が100%を超えています。\r\r続行しますか？"), MessageIcon::Warning,
            QStringLiteral("不正な値があります"), answer};
}
// Asked when the subtotal, tax or total reaches 1e15. A tax of 1,000,000,000,000,000 alone is
// enough, as 1 × -100,000,000 at -1e9 % shows.
Question tooLarge(MessageAnswer answer) {
    return {QStringLiteral(
                "小計/消費税額/税込合計金額のいずれか又は全てに１千兆円以上の計算結果がでています。\r\r"
                "このプログラムは構造上１千兆円を超える計算を正しく行うことができません。\r"
                "このプログラムにより自動的に算出された小計/消費税額/税込合計金額のいずれか又はすべての"
                "数値は誤っている可能性があります。\r\r続行しますか？"),
            MessageIcon::Error, QStringLiteral("警告 - ペリド"), answer};
}

// One slip line; nonTaxable sets that line's check mark.
struct Line {
    QString quantity;
    QString price;
    bool nonTaxable = false;
};

// 小計, 消費税, 税込合計金額 and 印紙額 after the run.
struct Totals {
    QString subtotal;
    QString tax;
    QString total;
    QString stamp;
};

// No amount to show.
const Totals kNoAmount = {kNotComputable, kNotComputable, kNoData, kNotComputable};
// Stopped at a question: 印紙額 keeps its text.
const Totals kStopped = {kCancelled, kCancelled, kCancelled, kBefore};
// 1 × 1,000 at 5 % tax-inclusive.
const Totals kOneThousandInclusive = {"*", "48", "1,000", "非課税"};

// Designated initializers leave every unnamed field at its default. A case therefore lists only
// what differs from a tax-inclusive slip at 5 % with no date, no questions and no cancel.
struct Case {
    const char* name;
    std::vector<Line> lines;
    bool tax1 = true;
    QString rate = QStringLiteral("5");
    QString month = QString();
    QString day = QString();
    std::vector<Question> questions = {};
    // 合計1 onwards; the lines after them hold otherAmounts.
    std::vector<QString> amounts = {};
    // Expected 合計 of lines past amounts: "*" when the run reaches them, kBefore when a No at a
    // date or rate question stopped it first.
    QString otherAmounts = QStringLiteral("*");
    Totals totals;
    const char* rateAfter = nullptr; // null: 税率 as typed
    int cancelled = 0;
};

// Ten lines of 99,999 × 9,999,999,999 = 999,989,999,900,001 each, so the subtotal
// 9,999,899,999,000,010 passes 1e15.
const std::vector<Line> kHugeLines(10, Line{QStringLiteral("99999"), QStringLiteral("9999999999")});
const std::vector<QString> kHugeAmounts(10, QStringLiteral("999,989,999,900,001"));
const std::vector<Line> kOneThousand = {{"1", "1000"}};

// Tax-exclusive, 3 × 1,050 = 3,150 is taxable, and 5 % of it is 157.5, rounded to 158, so the
// total is 3,650 + 158 = 3,808. Tax-inclusive, the tax is 3,150 × 5 / 105 = 150 and the subtotal
// shows "*". In both modes the stamp base works out as total less tax: 31,499 − 1,500 = 29,999 is
// exempt, while 31,500 − 1,500 = 30,000 costs 200. A zero sum, an empty slip and a rate of -100
// tax-inclusive all give kNoAmount.
const Case kCases[] = {
    // Worked example: 3 × 1,050 taxable and 500 non-taxable.
    {.name = "WorkedExampleTaxExclusive",
     .lines = {{"3", "1,050"}, {"1", "500", true}},
     .tax1 = false,
     .amounts = {"3,150", "500"},
     .totals = {"3,650", "158", "3,808", "非課税"}},
    {.name = "WorkedExampleTaxInclusive",
     .lines = {{"3", "1,050"}, {"1", "500", true}},
     .amounts = {"3,150", "500"},
     .totals = {"*", "150", "3,650", "非課税"}},

    {.name = "AllLinesEmpty", .totals = kNoAmount},
    {.name = "QuantityOrPriceMissing", .lines = {{"2", ""}, {"", "100"}}, .totals = kNoAmount},
    {.name = "LettersInPrice", .lines = {{"2", "abc"}}, .amounts = {kInvalid}, .totals = kNoAmount},
    {.name = "BlankQuantityIsNotEmpty",
     .lines = {{" ", "100"}, {"1", "1000"}},
     .tax1 = false,
     .amounts = {kInvalid, "1,000"},
     .totals = {"1,000", "50", "1,050", "非課税"}},
    {.name = "AmountsThatCancel",
     .lines = {{"1", "1,000"}, {"1", "-1,000"}},
     .amounts = {"1,000", "-1,000"},
     .totals = kNoAmount},

    {.name = "HalfRoundsUp",
     .lines = {{"0.5", "3"}},
     .tax1 = false,
     .rate = "0",
     .amounts = {"2"},
     .totals = {"2", "0", "2", "非課税"}},
    {.name = "NegativeHalfRoundsDown",
     .lines = {{"-0.5", "3"}},
     .tax1 = false,
     .rate = "0",
     .amounts = {"-2"},
     .totals = {"-2", "0", "-2", "非課税"}},
    {.name = "NegativeTaxHalfRoundsDown",
     .lines = {{"-1", "3,150"}},
     .tax1 = false,
     .amounts = {"-3,150"},
     .totals = {"-3,150", "-158", "-3,308", "非課税"}},
    {.name = "NonTaxableOnlyInclusive",
     .lines = {{"1", "1,050", true}},
     .amounts = {"1,050"},
     .totals = {"*", "0", "1,050", "非課税"}},

    {.name = "EmptyRateBecomesZero",
     .lines = kOneThousand,
     .tax1 = false,
     .rate = "",
     .amounts = {"1,000"},
     .totals = {"1,000", "0", "1,000", "非課税"},
     .rateAfter = "0"},
    {.name = "LettersRateBecomesZero",
     .lines = kOneThousand,
     .tax1 = false,
     .rate = "abc",
     .amounts = {"1,000"},
     .totals = {"1,000", "0", "1,000", "非課税"},
     .rateAfter = "0"},
    {.name = "RateWithBlanksIsKept",
     .lines = kOneThousand,
     .tax1 = false,
     .rate = " 8 ",
     .amounts = {"1,000"},
     .totals = {"1,000", "80", "1,080", "非課税"}},
    {.name = "RateOfHundredPasses",
     .lines = kOneThousand,
     .tax1 = false,
     .rate = "100",
     .amounts = {"1,000"},
     .totals = {"1,000", "1,000", "2,000", "非課税"}},
    {.name = "RateOver100AsksYes",
     .lines = kOneThousand,
     .tax1 = false,
     .rate = "101",
     .questions = {rateOver100(Yes)},
     .amounts = {"1,000"},
     .totals = {"1,000", "1,010", "2,010", "非課税"}},
    {.name = "NegativeRatePasses",
     .lines = kOneThousand,
     .tax1 = false,
     .rate = "-5",
     .amounts = {"1,000"},
     .totals = {"1,000", "-50", "950", "非課税"}},

    {.name = "DateAtItsLimitsAsksNothing",
     .lines = kOneThousand,
     .month = "12",
     .day = "31",
     .amounts = {"1,000"},
     .totals = kOneThousandInclusive},
    {.name = "ZeroAndNegativeDatePass",
     .lines = kOneThousand,
     .month = "0",
     .day = "-1",
     .amounts = {"1,000"},
     .totals = kOneThousandInclusive},
    {.name = "MonthThirteenAsksYes",
     .lines = kOneThousand,
     .month = "13",
     .day = "1",
     .questions = {impossibleDate(Yes)},
     .amounts = {"1,000"},
     .totals = kOneThousandInclusive},
    {.name = "DayThirtyTwoAsksYes",
     .lines = kOneThousand,
     .month = "1",
     .day = "32",
     .questions = {impossibleDate(Yes)},
     .amounts = {"1,000"},
     .totals = kOneThousandInclusive},
    {.name = "MonthWithEmptyDayAsksYes",
     .lines = kOneThousand,
     .month = "5",
     .questions = {notNumericDate(Yes)},
     .amounts = {"1,000"},
     .totals = kOneThousandInclusive},
    {.name = "DayWithEmptyMonthAsksYes",
     .lines = kOneThousand,
     .day = "1",
     .questions = {notNumericDate(Yes)},
     .amounts = {"1,000"},
     .totals = kOneThousandInclusive},
    {.name = "DateAndRateAskedInTurn",
     .lines = kOneThousand,
     .tax1 = false,
     .rate = "101",
     .month = "五",
     .day = "1",
     .questions = {notNumericDate(Yes), rateOver100(Yes)},
     .amounts = {"1,000"},
     .totals = {"1,000", "1,010", "2,010", "非課税"}},

    // Stamp duty base: the total in tax-exclusive mode, the total less the tax otherwise.
    {.name = "Exclusive30000",
     .lines = {{"1", "30000"}},
     .tax1 = false,
     .amounts = {"30,000"},
     .totals = {"30,000", "1,500", "31,500", "200"}},
    {.name = "Exclusive29999",
     .lines = {{"1", "29999"}},
     .tax1 = false,
     .amounts = {"29,999"},
     .totals = {"29,999", "1,500", "31,499", "非課税"}},
    {.name = "Inclusive31500",
     .lines = {{"1", "31500"}},
     .amounts = {"31,500"},
     .totals = {"*", "1,500", "31,500", "200"}},
    {.name = "Inclusive31499",
     .lines = {{"1", "31499"}},
     .amounts = {"31,499"},
     .totals = {"*", "1,500", "31,499", "非課税"}},
    {.name = "InclusiveNonTaxableLinesCountInStampBase",
     .lines = {{"1", "10500"}, {"1", "20000", true}},
     .amounts = {"10,500", "20,000"},
     .totals = {"*", "500", "30,500", "200"}},

    {.name = "SizeWarningYesExclusive",
     .lines = kHugeLines,
     .tax1 = false,
     .questions = {tooLarge(Yes)},
     .amounts = kHugeAmounts,
     .totals = {"9,999,899,999,000,010", "499,994,999,950,001", "10,499,894,998,950,012", "200,000"}},
    {.name = "SizeWarningYesInclusive",
     .lines = kHugeLines,
     .questions = {tooLarge(Yes)},
     .amounts = kHugeAmounts,
     .totals = {"*", "476,185,714,238,096", "9,999,899,999,000,010", "200,000"}},
    {.name = "TaxAloneReachesSizeWarning",
     .lines = {{"-1", "100000000"}},
     .tax1 = false,
     .rate = "-1e9",
     .questions = {tooLarge(Yes)},
     .amounts = {"-100,000,000"},
     .totals = {"-100,000,000", "1,000,000,000,000,000", "999,999,900,000,000", "非課税"}},

    // Answering No stops the run: 印紙額 and whatever was not reached keep their texts.
    {.name = "NoAtSizeWarning",
     .lines = kHugeLines,
     .tax1 = false,
     .questions = {tooLarge(No)},
     .amounts = kHugeAmounts,
     .totals = kStopped,
     .cancelled = 1},
    {.name = "NoAtNotNumericDate",
     .lines = kOneThousand,
     .month = "5",
     .questions = {notNumericDate(No)},
     .otherAmounts = kBefore,
     .totals = kStopped,
     .cancelled = 1},
    {.name = "NoAtImpossibleDateAfterRateRepair",
     .lines = kOneThousand,
     .rate = "abc",
     .month = "13",
     .day = "1",
     .questions = {impossibleDate(No)},
     .otherAmounts = kBefore,
     .totals = kStopped,
     .rateAfter = "0",
     .cancelled = 1},
    {.name = "NoAtRateOver100",
     .lines = kOneThousand,
     .rate = "101",
     .questions = {rateOver100(No)},
     .otherAmounts = kBefore,
     .totals = kStopped,
     .cancelled = 1},

    // Results that no double can hold.
    {.name = "ProductBeyondDoubleIsLeftOut",
     .lines = {{"1e300", "1e300"}, {"1", "1000"}},
     .tax1 = false,
     .amounts = {kNotComputable, "1,000"},
     .totals = {"1,000", "50", "1,050", "非課税"}},
    {.name = "AmountPastRangeOnceRoundedIsLeftOut",
     .lines = {{"1", "1.7976931348623157e308"}, {"1", "1000"}},
     .tax1 = false,
     .amounts = {kNotComputable, "1,000"},
     .totals = {"1,000", "50", "1,050", "非課税"}},
    {.name = "SumBeyondDoubleHasNoAmount",
     .lines = {{"1e300", "1e8"}, {"1e300", "1e8"}},
     .amounts = {kAnyAmount, kAnyAmount},
     .totals = kNoAmount},
    {.name = "InclusiveRateMinus100HasNoAmount",
     .lines = kOneThousand,
     .rate = "-100",
     .amounts = {"1,000"},
     .totals = kNoAmount},
};

// Parameterized over kCases, each case's name serving as its test name.
class SlipCalculation : public testing::TestWithParam<Case> {};

// The cases fix the order of steps. The rate is rewritten to "0" before the date is questioned,
// and the date question comes before the rate-over-100 question. A No writes kCancelled to the
// three totals and sets calcCancelled to 1. It leaves 印紙額 and any unreached line amounts as they
// were, while lines computed before the size warning keep their new amounts.
TEST_P(SlipCalculation, WritesTheComputedFields) {
    const Case& c = GetParam();
    slip::Slip slip;
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter;

    // Only the first lines.size() lines are filled; the later lines are not touched.
    slip.setTax1(c.tax1);
    slip.setText(SlipField::税率, c.rate);
    slip.setText(SlipField::月, c.month);
    slip.setText(SlipField::日, c.day);
    for (size_t i = 0; i < c.lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        slip.setText(slip::数量(n), c.lines[i].quantity);
        slip.setText(slip::単価(n), c.lines[i].price);
        slip.setCheck(n, c.lines[i].nonTaxable);
    }
    // Every computed field starts as kBefore, so any field the run does not write still reads
    // kBefore afterwards.
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        slip.setText(slip::合計(n), kBefore);
    for (SlipField f : {SlipField::小計, SlipField::消費税, SlipField::税込合計金額, SlipField::印紙額})
        slip.setText(f, kBefore);
    slip.setDatare(QStringLiteral("0"));
    vars.calcCancelled = 1; // left from an earlier run

    // Questions are queued in the order the run must ask them, each with Yes/No buttons.
    for (const Question& q : c.questions)
        prompter.expect(q.text, q.icon, MessageButtons::YesNo, q.answer, q.title);

    // The calculator is a temporary, built over slip, vars and prompter for this one run.
    calc::SlipCalculator(slip, vars, prompter).計算開始処理();

    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        const QString expected = i < c.amounts.size() ? c.amounts[i] : c.otherAmounts;
        // In SumBeyondDoubleHasNoAmount each 1e300 × 1e8 = 1e308 line amount goes unchecked; only
        // the overflowing sum of 2e308 is checked, and it gives kNoAmount.
        if (expected != kAnyAmount)
            EXPECT_EQ(slip.text(slip::合計(n)), expected) << "合計" << n;
    }
    EXPECT_EQ(slip.text(SlipField::小計), c.totals.subtotal);
    EXPECT_EQ(slip.text(SlipField::消費税), c.totals.tax);
    EXPECT_EQ(slip.text(SlipField::税込合計金額), c.totals.total);
    EXPECT_EQ(slip.text(SlipField::印紙額), c.totals.stamp);
    // A null rateAfter means 税率 keeps its text with blanks, as " 8 " does while taxing at 8 %. An
    // empty or non-numeric rate is rewritten to "0".
    EXPECT_EQ(slip.text(SlipField::税率), c.rateAfter ? QString::fromUtf8(c.rateAfter) : c.rate);
    // A run that finishes resets the flag to 0, since every case starts it at 1.
    EXPECT_EQ(vars.calcCancelled, c.cancelled);
    // The slip is marked even when a No cancelled the run.
    EXPECT_EQ(slip.datare(), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, SlipCalculation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Test names must be letters, digits and underscores, which each name
                             // in kCases is.
                             return std::string(info.param.name);
                         });

// One line of the given amount in tax-exclusive mode, where the stamp duty base is the total.
QString stampFor(const QString& amount, slip::TaxRules rules = slip::TaxRules::Seed) {
    slip::Slip slip;
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter;
    // Tax-exclusive with a quantity of 1, the subtotal is the given amount. Since the stamp base
    // is the total less the tax, the base equals that amount.
    slip.setTax1(false);
    slip.setText(slip::数量(1), QStringLiteral("1"));
    slip.setText(slip::単価(1), amount);
    calc::SlipCalculator calculator(slip, vars, prompter);
    // The rules are set before 計算開始処理, so that set's duty bands decide the result.
    calculator.setRules(rules);
    calculator.計算開始処理();
    return slip.text(SlipField::印紙額);
}

// Today's rules move only the first band's end, from 29,999 to 49,999 yen.
TEST(StampDuty, UnderEachRules) {
    // Seed and Current differ only below 50,000: 30,000 and 49,999 cost 200 under Seed and nothing
    // under Current. A negative base is exempt under both.
    const struct {
        const char* base;
        const char* seed;
        const char* current;
    } cases[] = {
        {"29999", "非課税", "非課税"},
        {"30000", "200", "非課税"},
        {"49999", "200", "非課税"},
        {"50000", "200", "200"},
        {"1000000", "200", "200"},
        {"1000001", "400", "400"},
        {"1000000000", "150,000", "150,000"},
        {"-60000", "非課税", "非課税"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(stampFor(QString::fromUtf8(c.base), slip::TaxRules::Seed), QString::fromUtf8(c.seed));
        EXPECT_EQ(stampFor(QString::fromUtf8(c.base), slip::TaxRules::Current), QString::fromUtf8(c.current));
    }
}

// Tax-inclusive, the base is the total less the tax: 55,000 at 10 % is 50,000 of base.
TEST(StampDuty, TaxInclusiveBaseUnderTodaysRules) {
    // Current rules at 10 % inclusive: 55,000 carries a tax of 5,000 and a base of 50,000, which
    // costs 200. 54,999 carries a tax of 4,999.9, shown as 5,000, and a base of 49,999, which is
    // exempt.
    for (const auto& [price, stamp] : {std::pair{"55000", "200"}, std::pair{"54999", "非課税"}}) {
        slip::Slip slip;
        slip::WindowVariables vars;
        testsupport::ScriptedPrompter prompter;
        slip.setTax1(true);
        slip.setText(SlipField::税率, QStringLiteral("10"));
        slip.setText(slip::数量(1), QStringLiteral("1"));
        slip.setText(slip::単価(1), QString::fromUtf8(price));
        calc::SlipCalculator calculator(slip, vars, prompter);
        calculator.setRules(slip::TaxRules::Current);
        calculator.計算開始処理();
        EXPECT_EQ(slip.text(SlipField::印紙額), QString::fromUtf8(stamp)) << price;
    }
}

// Each row gives a band's upper bound, the duty at that bound and the duty one yen above it, all
// under Seed rules; above 1,000,000,000 the duty is 200,000.
TEST(StampDuty, EachBandEndsAtItsBoundInclusive) {
    const struct {
        const char* bound;
        const char* onBound;
        const char* above;
    } bands[] = {
        {"29999", "非課税", "200"},          {"1000000", "200", "400"},
        {"2000000", "400", "600"},           {"3000000", "600", "1,000"},
        {"5000000", "1,000", "2,000"},       {"10000000", "2,000", "4,000"},
        {"20000000", "4,000", "6,000"},      {"30000000", "6,000", "10,000"},
        {"50000000", "10,000", "20,000"},    {"100000000", "20,000", "40,000"},
        {"200000000", "40,000", "60,000"},   {"300000000", "60,000", "100,000"},
        {"500000000", "100,000", "150,000"}, {"1000000000", "150,000", "200,000"},
    };
    for (const auto& band : bands) {
        SCOPED_TRACE(band.bound);
        const QString bound = QString::fromUtf8(band.bound);
        EXPECT_EQ(stampFor(bound), QString::fromUtf8(band.onBound));
        // The bound plus one is the first yen of the next band, so 1,000,000 + 1 = 1,000,001 costs
        // 400.
        EXPECT_EQ(stampFor(QString::number(bound.toLongLong() + 1)), QString::fromUtf8(band.above));
    }
    // A negative base, even one as large as 30,000 in size, is still exempt.
    EXPECT_EQ(stampFor(QStringLiteral("-30000")), "非課税");
}

} // namespace
