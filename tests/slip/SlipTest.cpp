#include "slip/Slip.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slip;

TEST(Slip, StartValues) {
    Slip slip;
    EXPECT_EQ(slip.text(SlipField::税率), "5");
    EXPECT_TRUE(slip.tax1());
    EXPECT_EQ(slip.datare(), "0");
    for (int n = 1; n <= 10; ++n) {
        EXPECT_FALSE(slip.check(n));
        EXPECT_EQ(slip.text(名称(n)), "");
    }
    EXPECT_EQ(fieldName(合計(10)), "合計10");
    EXPECT_EQ(fieldName(SlipField::税込合計金額), "税込合計金額");
}

// A line is taxed one way: each mark turned on takes the other off; each state has its
// name for the user, and every change of a line's marks marks the slip and tells the window.
TEST(Slip, ALineHasOneOfThreeTaxStates) {
    Slip slip;
    std::vector<int> told;
    slip.setMarkListener([&told](int mark) { told.push_back(mark); });
    EXPECT_EQ(slip.lineTax(3), LineTax::Standard);
    EXPECT_FALSE(slip.hasReducedLine());

    slip.setReduced(3, true);
    EXPECT_EQ(slip.lineTax(3), LineTax::Reduced);
    EXPECT_TRUE(slip.hasReducedLine());
    EXPECT_TRUE(slip.isChanged());
    slip.setCheck(3, true);
    EXPECT_EQ(slip.lineTax(3), LineTax::NonTaxable);
    EXPECT_FALSE(slip.reduced(3));
    slip.setReduced(3, true);
    EXPECT_FALSE(slip.check(3));
    slip.setCheck(3, false); // the other mark stays
    EXPECT_EQ(slip.lineTax(3), LineTax::Reduced);
    slip.setLineTax(3, LineTax::Standard);
    slip.setLineTax(3, LineTax::Standard); // no change, nothing told
    EXPECT_EQ(told, (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(slip.reducedRate(), "8");

    EXPECT_EQ(lineTaxName(LineTax::Standard), "標準税率");
    EXPECT_EQ(lineTaxName(LineTax::Reduced), "軽減税率");
    EXPECT_EQ(lineTaxName(LineTax::NonTaxable), "対象外");
}
