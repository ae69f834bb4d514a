#include "documents/PageBuilder.h"
#include "slip/Slip.h"
#include "tests/documents/RenderedPage.h"
#include "tests/support/MemorySettingsStore.h"

#include <QFont>
#include <QImage>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace documents;

namespace {

constexpr int kTwipsPerTestPixel = 5;

// Pixels of ink in a band of the page, in twips.
int inkIn(const QImage& image, int left, int top, int right, int bottom) {
    int ink = 0;
    for (int y = top / kTwipsPerTestPixel; y < bottom / kTwipsPerTestPixel; ++y)
        for (int x = left / kTwipsPerTestPixel; x < right / kTwipsPerTestPixel; ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++ink;
    return ink;
}

// A remark longer than its line wraps inside its box; of the wrapped line nothing may
// show, neither below the box nor as the top of its glyphs over the next remark.
TEST(ItemisedRenderTest, AWrappedRemarkLeavesNoInkOverTheNextRemark) {
    struct Case {
        Layout layout;
        int top1;
        int top2;
    };
    for (const Case& c : {Case{Layout::Print, 10440, 10680}, Case{Layout::Screen, 8880, 9120}}) {
        slip::Slip slip;
        const QString remark = QStringLiteral("一二三四五六七八九十").repeated(6);
        slip.setText(slip::SlipField::備考1, remark);
        slip.setText(slip::SlipField::備考2, QStringLiteral("納期：来月末日"));
        testsupport::MemorySettingsStore settings;
        const DocumentPage page = buildItemisedPage(DocumentKind::Invoice, c.layout, slip, settings);
        const QImage image = documentstest::renderedPage(page, kTwipsPerTestPixel);

        const int left = page.find(QStringLiteral("備考1"))->left;
        const int right = left + page.find(QStringLiteral("備考1"))->width;
        EXPECT_GT(inkIn(image, left, c.top1, right, c.top1 + 180), 100) << "the first line shows";
        EXPECT_GT(inkIn(image, left, c.top2, right, c.top2 + 255), 100) << "the next remark shows";
        // Below the first line's glyphs and above the next remark's box: paper only.
        EXPECT_EQ(inkIn(image, left, c.top1 + 200, right, c.top2), 0) << int(c.layout);

        // The first line is drawn as it stands, with nothing of the rest over it.
        const PageItem& item = *page.find(QStringLiteral("備考1"));
        QFont font(item.fontFace);
        font.setPixelSize(qRound(item.pointSize * 20));
        QTextLayout layout(remark, font);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(item.width);
        layout.endLayout();
        slip.setText(slip::SlipField::備考1, remark.left(first.textLength()));
        const QImage oneLine = documentstest::renderedPage(
            buildItemisedPage(DocumentKind::Invoice, c.layout, slip, settings), kTwipsPerTestPixel);
        const QRect band(left / kTwipsPerTestPixel, c.top1 / kTwipsPerTestPixel,
                         item.width / kTwipsPerTestPixel, 200 / kTwipsPerTestPixel);
        EXPECT_EQ(image.copy(band), oneLine.copy(band)) << int(c.layout);
    }
}

} // namespace
