/*
 * Checks parseNumber and isNumber against one table of texts, and that isNumber is true exactly
 * when parseNumber yields a value. The accepted syntax allows ASCII blanks around the number and
 * an optional sign. Digits may be ungrouped or grouped by commas in threes. A fraction needs
 * digits after its point, and an e or E exponent may follow.
 */
#include "calc/NumberSyntax.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct NumberCase {
    const char* text;
    std::optional<double> value;
};

// Rejected texts include commas not in threes, a trailing point, doubled signs, inner blanks, hex,
// inf, nan, and any full-width or currency character. 1e400 overflows to no value, while 1e-400
// underflows to 0.
const NumberCase kNumbers[] = {
    {"0", 0},
    {"5", 5},
    {"1,050", 1050},
    {"1,000,000", 1e6},
    {"0,001", 1},
    {"1234567", 1234567},
    {"  12  ", 12},
    {"\t-3\t", -3},
    {"+7", 7},
    {"-0.5", -0.5},
    {".5", 0.5},
    {"-.25", -0.25},
    {"1,000.25", 1000.25},
    {"1e3", 1000},
    {"1.5E-2", 0.015},
    {"2e+2", 200},
    {"-1,234.5e1", -12345},
    {"9,999,899,999,000,010", 9999899999000010.0},
    {"00012", 12},
    {"1e-400", 0},     // too small to hold: zero
    {"0.001e-400", 0}, // the same, with the first digit behind the point
    {"1e308", 1e308},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"1a", std::nullopt},
    {"1,05", std::nullopt},
    {"1,0000", std::nullopt},
    {"1234,567", std::nullopt},
    {",100", std::nullopt},
    {"100,", std::nullopt},
    {"1,,000", std::nullopt},
    {"1.000,5", std::nullopt},
    {"5.", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"1-", std::nullopt},
    {"- 5", std::nullopt},
    {"1 000", std::nullopt},
    {"1.5.2", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"1e2.5", std::nullopt},
    {"1d3", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1e400", std::nullopt},   // beyond the range of a double
    {"１０", std::nullopt},    // full-width digits
    {"\u30001", std::nullopt}, // full-width blank
    {"¥100", std::nullopt},
    {"\\100", std::nullopt},
    {"$5", std::nullopt},
    {"５", std::nullopt},
    {"−5", std::nullopt}, // minus sign, not hyphen-minus
};

TEST(NumberSyntax, ParsesTheStatedSyntaxOnly) {
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.text);
        const std::optional<double> value = calc::parseNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(calc::isNumber(QString::fromUtf8(c.text)), c.value.has_value());
    }
}

// Magnitude holds over long runs: 400 nines exceed the double range, and a 1 followed by 300 zeros
// reads back as exactly 1e300.
TEST(NumberSyntax, LongDigitRunsKeepTheirMagnitude) {
    // 400 digits overflow; 400 zeros behind the point underflow to zero.
    EXPECT_EQ(calc::parseNumber(QString(400, u'9')), std::nullopt);
    EXPECT_EQ(calc::parseNumber(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1")), 0.0);
    EXPECT_EQ(calc::parseNumber(QStringLiteral("1") + QString(300, u'0')), 1e300);
}

} // namespace
