#include "slip/Slip.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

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
