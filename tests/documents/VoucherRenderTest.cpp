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

} // namespace
