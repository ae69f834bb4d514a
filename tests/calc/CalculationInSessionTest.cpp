/*
 * Checks how a SlipSession's Clear works with a SlipCalculator hooked in through setCalculation.
 * Each case computes one line of 2 × 40,000 and asserts a stamp duty of 200. It then clears the
 * slip and inspects every line amount, the totals, the tax1 mark, datare and calcCancelled.
 */
#include "calc/SlipCalculator.h"
#include "slip/SlipSession.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

using slip::SlipField;

// Clear turns tax1 on after emptying the lines; only a change of the mark recomputes.
TEST(CalculationInSession, ClearRecomputesOnlyWhenTax1WasOff) {
    const struct {
        bool tax1;
        const char* amounts;
        const char* subtotal;
        const char* tax;
        const char* total;
        const char* stamp;
    } cases[] = {
        {false, "*", "計算不可", "計算不可", "有効なデータがありません", "計算不可"},
        {true, "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tax1 ? "tax1 on" : "tax1 off");
        testsupport::ScriptedPrompter prompter;
        testsupport::MemorySettingsStore settings;
        slip::SlipSession session(prompter, settings);
        calc::SlipCalculator calculator(session.slip(), session.vars(), prompter);
        // The session's own 計算開始処理, and any recompute it triggers, run this calculator; the lambda
        // holds it by reference.
        session.setCalculation([&calculator] { calculator.計算開始処理(); });
        slip::Slip& slip = session.slip();

        slip.setText(SlipField::月, QStringLiteral("4"));
        slip.setText(SlipField::日, QStringLiteral("1"));
        slip.setText(slip::数量(1), QStringLiteral("2"));
        slip.setText(slip::単価(1), QStringLiteral("40,000"));
        slip.setTax1(c.tax1);
        session.計算開始処理();
        // The base of 80,000 falls in the 200-yen band, which shows the hooked calculation ran.
        ASSERT_EQ(slip.text(SlipField::印紙額), "200");

        session.クリア();

        // With tax1 off before Clear, the recompute on empty lines writes "*" to every line and
        // the no-amount texts to the totals. With tax1 already on, nothing recomputes and every
        // field stays empty.
        for (int n = 1; n <= slip::kSlipLineCount; ++n)
            EXPECT_EQ(slip.text(slip::合計(n)), QString::fromUtf8(c.amounts)) << "合計" << n;
        EXPECT_EQ(slip.text(SlipField::小計), QString::fromUtf8(c.subtotal));
        EXPECT_EQ(slip.text(SlipField::消費税), QString::fromUtf8(c.tax));
        EXPECT_EQ(slip.text(SlipField::税込合計金額), QString::fromUtf8(c.total));
        EXPECT_EQ(slip.text(SlipField::印紙額), QString::fromUtf8(c.stamp));
        EXPECT_TRUE(slip.tax1());
        EXPECT_EQ(slip.datare(), "0");
        EXPECT_EQ(session.vars().calcCancelled, 0);
    }
}

} // namespace
