/*
 * Checks the spoken result line built from a slip's total and tax fields. Each text is read out as
 * it stands, and an empty tax is spoken as a word for a blank field.
 */
#include "app/ResultAnnouncement.h"
#include "slip/Slip.h"
#include "slip/WindowVariables.h"

#include <gtest/gtest.h>

using slip::SlipField;

TEST(ResultAnnouncementTest, SaysTheTotalAndTheTaxOrWhatStandsInstead) {
    const struct {
        QString total;
        QString tax;
        int cancelled;
        QString said;
    } cases[] = {
        {"3,600", "171", 0, "計算結果　合計金額 3,600円、消費税 171円"},
        {"-1,000", "0", 0, "計算結果　合計金額 -1,000円、消費税 0円"},
        {"有効なデータがありません", "", 0, "計算結果　合計金額 有効なデータがありません、消費税 空欄"},
        {"計算不可", "計算不可", 0, "計算結果　合計金額 計算不可、消費税 計算不可"},
        {"処理は取り消されました", "処理は取り消されました", 1, "計算は取り消されました"},
    };
    for (const auto& c : cases) {
        slip::Slip slip;
        slip.setText(SlipField::税込合計金額, c.total);
        slip.setText(SlipField::消費税, c.tax);
        slip::WindowVariables vars;
        // With calcCancelled at 1 the field texts are not read at all. Only the last case sets it.
        vars.calcCancelled = c.cancelled;
        EXPECT_EQ(app::resultAnnouncement(slip, vars), c.said) << c.total.toStdString();
    }
}
