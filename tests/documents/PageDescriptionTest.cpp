#include "documents/PageDescription.h"
#include "documents/PageBuilder.h"
#include "documents/ReceiptPage.h"

#include "slip/Slip.h"
#include "slip/TaxRules.h"
#include "tests/support/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace {

using documents::describePage;
using documents::DocumentKind;
using documents::Layout;
using slip::SlipField;

// A computed slip as the calculation leaves it.
slip::Slip computedSlip() {
    slip::Slip slip;
    slip.setText(SlipField::年, "2026");
    slip.setText(SlipField::月, "5");
    slip.setText(SlipField::日, "4");
    slip.setText(SlipField::発行先, "株式会社ペリド商事");
    slip.setText(SlipField::敬称, "御中");
    slip.setText(SlipField::書類種別, "作業報告書");
    slip.setText(slip::名称(1), "コピー用紙");
    slip.setText(slip::数量(1), "3");
    slip.setText(slip::単価(1), "1200");
    slip.setText(slip::合計(1), "3,600");
    slip.setText(SlipField::小計, "3,600");
    slip.setText(SlipField::消費税, "171");
    slip.setText(SlipField::税込合計金額, "3,600");
    slip.setText(SlipField::税率, "5");
    return slip;
}

} // namespace

// Each document's page says what it is, to whom, when, how much and the tax, read
// from the page's own items; the screen and print layouts say the same.
TEST(PageDescriptionTest, EachDocumentReadsItsEssentials) {
    const slip::Slip slip = computedSlip();
    testsupport::MemorySettingsStore settings;
    const QString itemised =
        "。発行先 株式会社ペリド商事 御中、日付 2026 年 5 月 4 日、合計金額 3,600円、消費税 171円"
        "。明細 1行目 コピー用紙、数量 3、単価 1,200、金額 3,600円";
    const struct {
        DocumentKind kind;
        QString said;
    } cases[] = {
        {DocumentKind::Invoice, "請求書" + itemised},
        {DocumentKind::DeliveryNote, "納品書" + itemised},
        {DocumentKind::Quotation, "見積書" + itemised},
        {DocumentKind::FreeForm, "自由印刷「作業報告書」" + itemised},
    };
    for (const auto& [kind, said] : cases)
        for (Layout layout : {Layout::Screen, Layout::Print})
            EXPECT_EQ(describePage(documents::buildItemisedPage(kind, layout, slip, settings)), said);

    EXPECT_EQ(describePage(documents::buildReceiptPage(slip, QImage())),
              "領収書。発行先 株式会社ペリド商事 御中、日付 2026 年 5 月 4 日、合計金額 3,600円、"
              "消費税 上記金額の内、¥171は、消費税 (消費税課税率 5% )");
    // The vouchers add up their own lines and show no tax.
    EXPECT_EQ(describePage(documents::buildVoucherPage(DocumentKind::DepositSlip, slip, settings)),
              "入金伝票。入金先 株式会社ペリド商事 御中、日付 2026 年 5 月 4 日、合計金額 3600円");
}

// What a window changes on its page, the description follows; blanks and markers are said.
TEST(PageDescriptionTest, FollowsThePageAndSaysBlanksAndMarkers) {
    slip::Slip slip;
    slip.setText(SlipField::税込合計金額, "有効なデータがありません");
    testsupport::MemorySettingsStore settings;
    documents::DocumentPage page =
        documents::buildItemisedPage(DocumentKind::Invoice, Layout::Screen, slip, settings);
    EXPECT_EQ(describePage(page),
              "請求書。発行先 空欄、日付 年 月 日、合計金額 有効なデータがありません、消費税 空欄");

    documents::DocumentPage receipt = documents::buildReceiptPage(computedSlip(), QImage());
    documents::setReceiptTaxLine(receipt, computedSlip(), false, {});
    EXPECT_TRUE(describePage(receipt).endsWith("合計金額 3,600円、消費税 空欄"));
}

// The number, each line that holds anything and the per-rate summary are read too, so
// that a screen reader hears what the page bills, not only its total.
TEST(PageDescriptionTest, ReadsTheNumberTheLinesAndThePerRateSummary) {
    slip::Slip slip = computedSlip();
    slip.setText(SlipField::伝票番号, "A-0042");
    slip.setText(slip::名称(3), "送料");
    slip.setText(slip::合計(3), "500");
    slip.setText(slip::合計(2), "*"); // what the calculation leaves in an unused line
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "currentrules", "1");
    settings.write("perido", "Setting", "regnumber", "T1234567890122");
    const QString said =
        describePage(documents::buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings));
    EXPECT_TRUE(said.startsWith("請求書 伝票番号 A-0042。発行先 株式会社ペリド商事 御中"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("。明細 1行目 コピー用紙、数量 3、単価 1,200、金額 3,600円。"
                              "3行目 送料、数量 空欄、単価 空欄、金額 500円"))
        << said.toStdString();
    EXPECT_FALSE(said.contains("2行目")) << said.toStdString();
    EXPECT_TRUE(said.contains("。税率別内訳 ")) << said.toStdString();

    EXPECT_TRUE(
        describePage(documents::buildReceiptPage(slip, QImage())).startsWith("領収書 伝票番号 A-0042。"));
}
