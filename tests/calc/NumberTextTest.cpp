/*
 * Tests yen rounding and the three texts a number is written as. formatAmount writes amounts with
 * comma groups; plainNumberText writes 15 significant digits with no separators; formatQuantity
 * rewrites a typed quantity. The number formatters give an empty text for infinity, and
 * formatAmount also for NaN.
 */
#include "calc/NumberText.h"
#include "calc/NumberSyntax.h"
#include "calc/RoundYen.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TextCase {
    double value;
    const char* text;
};

// Halves round away from zero, so 157.5 becomes 158 and -157.5 becomes -158, while 2.4999 stays 2.
TEST(RoundYen, HalvesGoAwayFromZero) {
    const struct {
        double x;
        double rounded;
    } cases[] = {
        {0, 0},
        {2.5, 3},
        {-2.5, -3},
        {2.4999, 2},
        {-2.4999, -2},
        {1.5, 2},
        {-0.5, -1},
        {0.49, 0},
        {-0.4, 0},
        {157.5, 158},
        {-157.5, -158},
        {3, 3},
        {999989999900001, 999989999900001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(calc::RoundYen(c.x), c.rounded);
    }
}

// The amount is rounded before it is written. So -0.4 becomes 0 with no sign, and 1e20 prints all
// 21 digits rather than an exponent.
TEST(AmountFormat, GroupsThreeDigitsAndWritesLargeAmountsInFull) {
    const TextCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {-0.4, "0"},
        {1, "1"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {3650, "3,650"},
        {2.5, "3"},
        {-2.5, "-3"},
        {123456789, "123,456,789"},
        {999999999999999, "999,999,999,999,999"},
        {1e15, "1,000,000,000,000,000"},
        {9999899999000010.0, "9,999,899,999,000,010"},
        {-1e16, "-10,000,000,000,000,000"},
        {18446744073709551616.0, "18,446,744,073,709,551,616"},
        {1e20, "100,000,000,000,000,000,000"},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calc::formatAmount(c.value), QString::fromUtf8(c.text));
    }
}

TEST(AmountFormat, LargestDoubleReadsBackExactly) {
    const double largest = std::numeric_limits<double>::max();
    const QString text = calc::formatAmount(largest);
    // The largest double has 309 integer digits, which form 103 groups joined by 102 commas.
    EXPECT_EQ(text.size(), 309 + 102);
    EXPECT_EQ(calc::parseNumber(text), largest);
}

// Only fifteen significant digits are kept: 1234567890123456 prints as 1234567890123460, and 2/3
// rounds its fifteenth digit up to 7.
TEST(PlainNumberText, FifteenSignificantDigitsWithoutSeparators) {
    const TextCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {3150, "3150"},
        {-158, "-158"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e-5, "0.00001"},
        {999989999900001, "999989999900001"},
        {1234567890123456, "1234567890123460"},
        {9999899999000010.0, "9999899999000010"},
        {1e16, "10000000000000000"},
        {-1e16, "-10000000000000000"},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calc::plainNumberText(c.value), QString::fromUtf8(c.text));
    }
}

// Numbers get commas and a trailing point when there is no fraction. A fraction drops its leading
// zero and keeps at most three decimals, so zero prints "." and -0.0004 loses its sign. Anything
// parseNumber rejects prints as typed.
TEST(QuantityFormat, NumbersGetCommasAPointAndAtMostThreeDecimals) {
    const struct {
        const char* typed;
        const char* printed;
    } cases[] = {
        {"5", "5."},
        {"1200", "1,200."},
        {"2.5", "2.5"},
        {"0.25", ".25"},
        {"abc", "abc"},
        {"", ""},
        {"0", "."},
        {"1,050", "1,050."},
        {" 7 ", "7."},
        {"1e3", "1,000."},
        {"-0.25", "-.25"},
        {"-1500", "-1,500."},
        {"1234567.891", "1,234,567.891"},
        {"2.50", "2.5"},
        // Halves at the fourth decimal go away from zero, as typed (1.2345 is below
        // the half as a double).
        {"1.2345", "1.235"},
        {"-1.2345", "-1.235"},
        {"1.23449", "1.234"},
        {"0.0005", ".001"},
        {"0.0004", "."},
        {"-0.0004", "."},
        {"0.9995", "1."},
        {"999.9996", "1,000."},
        {"99999.9999", "100,000."},
        {"1e16", "10,000,000,000,000,000."},
        // Not numbers to the slip: printed as typed.
        {"5.", "5."},
        {"1,05", "1,05"},
        {"１０", "１０"},
        {"3個", "3個"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(calc::formatQuantity(QString::fromUtf8(c.typed)), QString::fromUtf8(c.printed));
    }
}

} // namespace
