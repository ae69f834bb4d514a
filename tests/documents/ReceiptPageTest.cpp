/*
 * Checks the receipt page built from a slip. buildReceiptPage fills named items from slip fields,
 * and setReceiptTaxLine, applyProviso and setReceiptBackground then change a built page in place.
 * Items are looked up by name with find. Several tests rebuild the page from the slip to see what
 * a fresh opening would show. The fixture slip carries a 10,500 total with 500 tax and datare "0",
 * so a change in datare shows that the slip was written.
 */
#include "documents/ReceiptPage.h"
#include "documents/PageBuilder.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using slip::SlipField;
using namespace documents;

namespace {

// The tax line for 500 tax when the slip sets no 税率; the rate then shows as 5%.
const QString kPercentLine = QStringLiteral("上記金額の内、¥500※は、消費税　　　　(消費税課税率　5% )");

class ReceiptPageTest : public ::testing::Test {
protected:
    ReceiptPageTest() {
        slip.setText(SlipField::年, QStringLiteral("2006"));
        slip.setText(SlipField::月, QStringLiteral("5"));
        slip.setText(SlipField::日, QStringLiteral("4"));
        slip.setText(SlipField::伝票番号, QStringLiteral("A-0012"));
        slip.setText(SlipField::発行先, QStringLiteral("山田商店"));
        slip.setText(SlipField::敬称, QStringLiteral("御中"));
        slip.setText(SlipField::税込合計金額, QStringLiteral("10,500"));
        slip.setText(SlipField::消費税, QStringLiteral("500"));
        slip.setText(SlipField::印紙額, QStringLiteral("非課税"));
        slip.setText(SlipField::但し, QStringLiteral("お品代として"));
        slip.setDatare(QStringLiteral("0"));
    }
    // Assumes the named item is on the page, since find's result is used without a check.
    QString text(const DocumentPage& page, const char* name) {
        return page.find(QString::fromUtf8(name))->text;
    }

    slip::Slip slip;
};

TEST_F(ReceiptPageTest, FillsTheReceiptAreaAndTheProvisoBoxFromTheSlip) {
    const DocumentPage page = buildReceiptPage(slip, QImage());
    EXPECT_EQ(page.width(), 11520);
    EXPECT_EQ(page.height(), 9630);
    // The amount is the slip's text as written, with a full-width yen sign in front and ※ after
    // it.
    EXPECT_EQ(text(page, "金額"), QStringLiteral("￥10,500※"));
    EXPECT_EQ(text(page, "消費税"), kPercentLine);
    // Year, month and day are joined with a space on each side of every unit.
    EXPECT_EQ(text(page, "発行日"), QStringLiteral("2006 年 5 月 4 日"));
    EXPECT_EQ(text(page, "発行先"), QStringLiteral("山田商店"));
    // Label9 carries the honorific.
    EXPECT_EQ(text(page, "Label9"), QStringLiteral("御中"));
    EXPECT_EQ(text(page, "伝票番号"), QStringLiteral("A-0012"));
    EXPECT_EQ(text(page, "印紙額"), QStringLiteral("非課税"));
    EXPECT_EQ(text(page, "但し"), QStringLiteral("お品代として"));
    // The proviso fills both the receipt's 但し item and the panel's 但し内容 box.
    EXPECT_EQ(text(page, "但し内容"), QStringLiteral("お品代として"));
    // Building reads the slip and changes nothing in it.
    EXPECT_EQ(slip.datare(), QStringLiteral("0"));

    // The amount is the one text item drawn opaque: on grey, boxed, at 24 points.
    const PageItem& amount = *page.find(QStringLiteral("金額"));
    EXPECT_FALSE(amount.transparent);
    EXPECT_EQ(amount.background, QColor(192, 192, 192));
    EXPECT_TRUE(amount.border);
    EXPECT_EQ(amount.pointSize, 24);
    // Everything else in the receipt area lets the background show through, in black.
    for (const PageItem& item : page.items()) {
        if (item.kind != PageItemKind::Text || item.name == QStringLiteral("金額"))
            continue;
        EXPECT_TRUE(item.transparent) << item.name;
        EXPECT_EQ(item.color, QColor(Qt::black)) << item.name;
        // Every text item stands above 7920, in the receipt area, while the loop below shows that
        // controls sit at or below it, in the panel.
        EXPECT_LT(item.top, 7920) << item.name;
    }
    for (const PageItem& item : page.items())
        if (item.kind == PageItemKind::Control)
            EXPECT_GE(item.top, 7920) << item.name;
}

TEST_F(ReceiptPageTest, AnEmptyHonorificAndProvisoLeaveTheirItemsEmpty) {
    // An empty honorific and proviso give empty items, not placeholders.
    slip.setText(SlipField::敬称, QString());
    slip.setText(SlipField::但し, QString());
    const DocumentPage page = buildReceiptPage(slip, QImage());
    EXPECT_EQ(text(page, "Label9"), QString());
    EXPECT_EQ(text(page, "但し"), QString());
    EXPECT_EQ(text(page, "但し内容"), QString());
}

TEST_F(ReceiptPageTest, TheTaxLineChoiceEmptiesItOrWritesItAsAtOpening) {
    DocumentPage page = buildReceiptPage(slip, QImage());
    // false empties the tax line and true writes it again from the slip, not from a saved copy, as
    // the 8% case below shows; {} is the default rules.
    setReceiptTaxLine(page, slip, false, {});
    EXPECT_EQ(text(page, "消費税"), QString());
    setReceiptTaxLine(page, slip, true, {});
    EXPECT_EQ(text(page, "消費税"), kPercentLine);

    // Rebuilt from the slip's tax and rate, in the form the page opens with.
    slip.setText(SlipField::消費税, QStringLiteral("1,600"));
    slip.setText(SlipField::税率, QStringLiteral("8"));
    const QString eightPercent = QStringLiteral("上記金額の内、¥1,600※は、消費税　　　　(消費税課税率　8% )");
    EXPECT_EQ(text(buildReceiptPage(slip, QImage()), "消費税"), eightPercent);
    setReceiptTaxLine(page, slip, false, {});
    setReceiptTaxLine(page, slip, true, {});
    EXPECT_EQ(text(page, "消費税"), eightPercent);
}

TEST_F(ReceiptPageTest, ReflectingTheProvisoWritesThePageAndTheSlip) {
    DocumentPage page = buildReceiptPage(slip, QImage());
    // applyProviso writes the text into the page and into the slip's 但し field and sets datare to
    // "1"; a page rebuilt afterwards shows it in the 但し内容 box.
    applyProviso(page, slip, QStringLiteral("但し、工事代金として"));
    EXPECT_EQ(text(page, "但し"), QStringLiteral("但し、工事代金として"));
    EXPECT_EQ(slip.text(SlipField::但し), QStringLiteral("但し、工事代金として"));
    EXPECT_EQ(slip.datare(), QStringLiteral("1"));
    EXPECT_EQ(text(buildReceiptPage(slip, QImage()), "但し内容"), QStringLiteral("但し、工事代金として"));
}

TEST_F(ReceiptPageTest, BackgroundIsTheBuiltInGreyOrTheGivenPictureUnderAWhiteBand) {
    const DocumentPage plain = buildReceiptPage(slip, QImage());
    // With a null picture, Image1 holds the built-in light grey image over the receipt area, and
    // Image2 is white.
    const PageItem& grey = *plain.find(QStringLiteral("Image1"));
    ASSERT_FALSE(grey.picture.isNull());
    EXPECT_EQ(grey.picture.pixelColor(0, 0), QColor(232, 232, 232));
    EXPECT_EQ(QRect(grey.left, grey.top, grey.width, grey.height), QRect(0, 0, 11535, 7935));
    EXPECT_EQ(plain.find(QStringLiteral("Image2"))->picture.pixelColor(0, 0), QColor(Qt::white));

    QImage blue(4, 3, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 200));
    DocumentPage page = buildReceiptPage(slip, blue);
    // A given picture becomes Image1 unchanged.
    EXPECT_EQ(page.find(QStringLiteral("Image1"))->picture, blue);

    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    setReceiptBackground(page, red);
    EXPECT_EQ(page.find(QStringLiteral("Image1"))->picture, red);
    // An unreadable picture keeps the one shown.
    setReceiptBackground(page, QImage());
    EXPECT_EQ(page.find(QStringLiteral("Image1"))->picture, red);
}

// Without the tax line the receipt shows no tax, so its duty is judged on the whole
// amount, under either rules; 印字する brings back the calculation's duty.
TEST_F(ReceiptPageTest, WithoutTheTaxLineTheStampIsJudgedOnTheWholeAmount) {
    // Each case gives the slip total, the calculation's duty with the tax shown, the rules, and
    // the duty expected once the tax line is off.
    const struct {
        const char* total;
        const char* duty; // the calculation's, with the tax shown
        slip::TaxRules rules;
        const char* without;
    } cases[] = {
        {"53,900", "非課税", slip::TaxRules::Current, "200"},
        {"49,999", "非課税", slip::TaxRules::Current, "非課税"},
        {"31,500", "200", slip::TaxRules::Seed, "200"},
        {"30,000", "非課税", slip::TaxRules::Seed, "200"},
        {"有効なデータがありません", "計算不可", slip::TaxRules::Seed, "計算不可"},
    };
    // Under Seed, 30,000 goes from 非課税 to 200 once the line is off, and 31,500 stays 200. Under
    // Current, 53,900 goes from 非課税 to 200 and 49,999 stays 非課税. An unusable total stays 計算不可.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        slip.setText(SlipField::税込合計金額, QString::fromUtf8(c.total));
        slip.setText(SlipField::印紙額, QString::fromUtf8(c.duty));
        const slip::DocumentRules rules{c.rules};
        DocumentPage page = buildReceiptPage(slip, QImage());
        // Off: the duty is judged again on the whole amount, and the tax line is empty.
        setReceiptTaxLine(page, slip, false, rules);
        EXPECT_EQ(text(page, "印紙額"), QString::fromUtf8(c.without));
        EXPECT_EQ(text(page, "消費税"), QString());
        // On: the slip's own duty comes back, and the tax line equals receiptTaxLine under the
        // same rules.
        setReceiptTaxLine(page, slip, true, rules);
        EXPECT_EQ(text(page, "印紙額"), QString::fromUtf8(c.duty));
        EXPECT_EQ(text(page, "消費税"), receiptTaxLine(slip, rules));
    }
}

} // namespace
