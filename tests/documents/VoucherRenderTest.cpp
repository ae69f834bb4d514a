#include "documents/PageBuilder.h"
#include "slip/Slip.h"
#include "tests/documents/RenderedPage.h"
#include "tests/support/MemorySettingsStore.h"

#include <QImage>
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

} // namespace
