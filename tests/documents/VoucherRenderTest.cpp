#include "documents/PageBuilder.h"
#include "documents/VoucherPage.h"
#include "slip/Slip.h"
#include "tests/documents/PdfTools.h"
#include "tests/documents/RenderedPage.h"
#include "tests/support/MemorySettingsStore.h"

#include <QImage>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace documents;

namespace {

constexpr int kTwipsPerTestPixel = 5;
constexpr int kGridLeft = 4800;
constexpr int kColumn = 240;

// Black glyph ink; the rules are drawn red so they never count.
bool isGlyphInk(QRgb pixel) {
    return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

// The horizontal extents, in twips, of the separate marks of ink between two heights.
std::vector<std::pair<int, int>> marksBetween(const QImage& image, int topTwips, int bottomTwips) {
    std::vector<bool> inked(size_t(image.width()), false);
    for (int y = topTwips / kTwipsPerTestPixel; y < bottomTwips / kTwipsPerTestPixel; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isGlyphInk(image.pixel(x, y)))
                inked[size_t(x)] = true;
    std::vector<std::pair<int, int>> marks;
    for (int x = 0; x < image.width(); ++x) {
        if (!inked[size_t(x)])
            continue;
        const int start = x;
        while (x + 1 < image.width() && inked[size_t(x + 1)])
            ++x;
        marks.emplace_back(start * kTwipsPerTestPixel, (x + 1) * kTwipsPerTestPixel);
    }
    return marks;
}

TEST(VoucherRenderTest, EachDigitOfAnEightDigitAmountStandsInItsOwnColumn) {
    slip::Slip slip;
    slip.setText(slip::数量(1), QStringLiteral("1"));
    slip.setText(slip::単価(1), QStringLiteral("12345678"));
    testsupport::MemorySettingsStore settings;
    settings.write(QStringLiteral("perido"), QStringLiteral("setting"), QStringLiteral("nyukin_Color"),
                   QStringLiteral("255"));
    const DocumentPage page = buildVoucherPage(DocumentKind::DepositSlip, slip, settings);

    const QImage image = documentstest::renderedPage(page, kTwipsPerTestPixel);

    // Line 1's row and the total's row both hold 12345678.
    for (const auto& [top, bottom] : {std::pair{2040, 2520}, std::pair{4440, 4920}}) {
        const auto marks = marksBetween(image, top + 20, bottom - 20);
        ASSERT_EQ(marks.size(), 8u) << "row at " << top;
        for (size_t i = 0; i < marks.size(); ++i) {
            const int columnLeft = kGridLeft + int(i) * kColumn;
            EXPECT_GE(marks[i].first, columnLeft) << "digit " << i + 1 << " of row " << top;
            EXPECT_LE(marks[i].second, columnLeft + kColumn) << "digit " << i + 1 << " of row " << top;
        }
    }
}

// More digits than the grid's eight columns: the amount is drawn whole on its line, its
// last eight digits in the columns and the others to the left of the grid.
TEST(VoucherRenderTest, AnAmountWiderThanTheGridIsDrawnWholeToTheLeftOfIt) {
    slip::Slip slip;
    slip.setText(slip::数量(1), QStringLiteral("1"));
    slip.setText(slip::単価(1), QStringLiteral("123456789"));
    slip.setText(slip::数量(2), QStringLiteral("1"));
    slip.setText(slip::単価(2), QStringLiteral("12360678"));
    testsupport::MemorySettingsStore settings;
    settings.write(QStringLiteral("perido"), QStringLiteral("setting"), QStringLiteral("shukin_Color"),
                   QStringLiteral("255"));
    const DocumentPage page = buildVoucherPage(DocumentKind::PaymentSlip, slip, settings);
    EXPECT_EQ(amountsWiderThanGrid(page), QStringList({QStringLiteral("1行目"), QStringLiteral("合計")}));

    const QImage image = documentstest::renderedPage(page, kTwipsPerTestPixel);
    // Line 1's row holds 123456789 and the total's row 135817467: one line each.
    for (const auto& [top, bottom] : {std::pair{2040, 2520}, std::pair{4440, 4920}}) {
        const auto marks = marksBetween(image, top + 20, bottom - 20);
        ASSERT_EQ(marks.size(), 9u) << "row at " << top;
        EXPECT_LT(marks[0].second, kGridLeft) << "row at " << top;
        EXPECT_GE(marks[0].first, kGridLeft - kColumn) << "row at " << top;
        for (size_t i = 1; i < marks.size(); ++i) {
            const int columnLeft = kGridLeft + int(i - 1) * kColumn;
            EXPECT_GE(marks[i].first, columnLeft) << "digit " << i + 1 << " of row " << top;
            EXPECT_LE(marks[i].second, columnLeft + kColumn) << "digit " << i + 1 << " of row " << top;
        }
    }

    // What a PDF reader finds on the printed sheet: all nine digits of the line and the total.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("payment.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width() / 20.0, page.height() / 20.0),
                                                   QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        ASSERT_TRUE(PageRenderer::print(writer, page));
    }
    const QString text = documentstest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("123456789"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("135817467"))) << text.toStdString();
}

// A slip number, a recipient or an account title too long for its small box shrinks
// until it stands whole inside it, never below a readable size; what fits keeps its size.
TEST(VoucherRenderTest, TextTooLongForItsBoxShrinksToStandWholeInIt) {
    slip::Slip slip;
    slip.setText(slip::SlipField::伝票番号, QStringLiteral("INV-2612-01"));
    slip.setText(slip::SlipField::発行先, QStringLiteral("株式会社ベーカリーカフェ・ソレイユ東京本店"));
    slip.setText(slip::SlipField::科目, QStringLiteral("売掛金回収（銀行振込）"));
    slip.setText(slip::SlipField::敬称, QStringLiteral("様"));
    slip.setText(slip::名称(1), QStringLiteral("パン"));
    slip.setText(slip::数量(1), QStringLiteral("1"));
    slip.setText(slip::単価(1), QStringLiteral("100"));
    testsupport::MemorySettingsStore settings;
    settings.write(QStringLiteral("perido"), QStringLiteral("setting"), QStringLiteral("nyukin_Color"),
                   QStringLiteral("255"));
    const DocumentPage page = buildVoucherPage(DocumentKind::DepositSlip, slip, settings);

    // The caption 入金先 too: its three lines at 8.25 points reach past its box's bottom.
    for (const char* name : {"伝票番号", "発行先", "科目", "Label3"}) {
        const double size = PageRenderer::drawnPointSize(*page.find(QString::fromUtf8(name)));
        EXPECT_LT(size, page.find(QString::fromUtf8(name))->pointSize) << name;
        EXPECT_GE(size, kSmallestReadablePoints) << name;
    }
    for (const char* name : {"Label4", "商品名1", "Label2", "Label11", "Label8"})
        EXPECT_EQ(PageRenderer::drawnPointSize(*page.find(QString::fromUtf8(name))),
                  page.find(QString::fromUtf8(name))->pointSize)
            << name;

    // All eleven characters of the number inside its box, 2040 to 3015, on its one line.
    const QImage image = documentstest::renderedPage(page, kTwipsPerTestPixel);
    std::vector<std::pair<int, int>> number;
    for (const auto& mark : marksBetween(image, 480, 720))
        if (mark.second > 1935 && mark.first < 3360) // between "No." and the seal block
            number.push_back(mark);
    ASSERT_EQ(number.size(), 11u);
    EXPECT_GE(number.front().first, 2040);
    EXPECT_LE(number.back().second, 3015 + kTwipsPerTestPixel);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("deposit.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width() / 20.0, page.height() / 20.0),
                                                   QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        ASSERT_TRUE(PageRenderer::print(writer, page));
    }
    const QString text = documentstest::pdfText(pdf).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    for (const QString& whole :
         {QStringLiteral("INV-2612-01"), QStringLiteral("株式会社ベーカリーカフェ・ソレイユ東京本店"),
          QStringLiteral("売掛金回収（銀行振込）")})
        EXPECT_TRUE(text.contains(whole)) << text.toStdString();

    // Far too long even for the smallest size: drawn at that size and cut as before.
    PageItem endless = *page.find(QStringLiteral("伝票番号"));
    endless.text = QStringLiteral("INV-2612-01-2612-01-2612-01");
    EXPECT_EQ(PageRenderer::drawnPointSize(endless), kSmallestReadablePoints);
}

} // namespace
