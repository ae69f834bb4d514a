/*
 * Fills one sample slip with all ten lines, the issuer block and both remarks, and makes a
 * settings store that holds a colour for invoices, for the document benchmarks and renders to
 * share. fullSlip returns a filled copy, while fillFullSlip fills a slip held elsewhere, such as a
 * session's.
 */
#pragma once

#include "slip/Slip.h"
#include "tests/support/MemorySettingsStore.h"

namespace benchsupport {

// Fills all ten lines, the issuer block and both remarks.
inline void fillFullSlip(slip::Slip& slip) {
    using slip::SlipField;
    slip.setText(SlipField::年, QStringLiteral("2024"));
    slip.setText(SlipField::月, QStringLiteral("12"));
    slip.setText(SlipField::日, QStringLiteral("13"));
    slip.setText(SlipField::書類種別, QStringLiteral("作　業　報　告　書"));
    slip.setText(SlipField::伝票番号, QStringLiteral("No-2024-0123"));
    slip.setText(SlipField::発行先, QStringLiteral("ペリド商事株式会社"));
    slip.setText(SlipField::敬称, QStringLiteral("御中"));
    slip.setText(SlipField::コメント,
                 QStringLiteral(
                     "下記の作業を完了しましたのでご報告いたします。ご確認のほどよろしくお願いいたします。"));
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        slip.setText(slip::名称(n), QStringLiteral("事務用品 第%1号").arg(n));
        slip.setText(slip::数量(n), QString::number(n * 3));
        slip.setText(slip::単価(n), QString::number(1200 + 150 * n));
        slip.setText(slip::合計(n), QStringLiteral("%L1").arg(n * 3 * (1200 + 150 * n)));
    }
    slip.setCheck(4, true);
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setText(SlipField::小計, QStringLiteral("*"));
    slip.setText(SlipField::消費税, QStringLiteral("20,790"));
    slip.setText(SlipField::税込合計金額, QStringLiteral("228,690"));
    slip.setText(SlipField::備考1, QStringLiteral("お支払いは月末までにお願いいたします。"));
    slip.setText(SlipField::備考2, QStringLiteral("振込手数料はご負担ください。"));
    slip.setText(SlipField::発行会社, QStringLiteral("株式会社ペリド 営業部"));
    slip.setText(SlipField::住所1, QStringLiteral("東京都千代田区丸の内1-2-3"));
    slip.setText(SlipField::住所2, QStringLiteral("TEL 03-1234-5678"));
    slip.setText(SlipField::担当, QStringLiteral("山田 太郎"));
}

inline slip::Slip fullSlip() {
    slip::Slip slip;
    fillFullSlip(slip);
    return slip;
}

// Settings with invoices stored in blue, so the benchmarked pages are coloured.
inline testsupport::MemorySettingsStore blueInvoices() {
    // Only the invoice colour is stored; the other kinds find no stored colour here.
    testsupport::MemorySettingsStore settings;
    settings.write(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("Seikyu_Color"),
                   QStringLiteral("16711680"));
    return settings;
}

} // namespace benchsupport
