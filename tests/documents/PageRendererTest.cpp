/*
 * Checks where the page renderer puts ink. Each test builds a small DocumentPage from a few items:
 * auto-width amounts, one-line text, wrapping text, captions, lines, a circle, backgrounds and a
 * picture. It draws the page once at 5 twips a pixel and reads the dark pixels' extent back in
 * twips, over the whole image or over one band. The result is compared with the items' boxes,
 * allowing a few pixels' slack (10 twips is two pixels).
 */
#include "documents/PageRenderer.h"
#include "tests/documents/RenderedPage.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace documents;

namespace {

// Pages are drawn at 5 twips a pixel: fine enough to tell where ink lands.
constexpr double kTwipsPerTestPixel = 5.0;

// Every test draws at this one scale, so inkTwips can turn pixels back into twips with the same
// factor.
QImage render(const DocumentPage& page) {
    return documentstest::renderedPage(page, kTwipsPerTestPixel);
}

// A grey of 160 or lighter is not ink, so the 192 grey background and the 232 grey picture in the
// tests below count as paper.
bool isInk(QRgb pixel) {
    return qGray(pixel) < 160;
}

// Extent of the ink in twips; empty when there is none.
QRect inkTwips(const QImage& image, QRect areaTwips = {}) {
    // A null area means the whole image. Otherwise the twip rectangle is divided by 5 and
    // truncated: QRect(0, 900, 4000, 1100) becomes pixels (0, 180, 800, 220). The result is then
    // clipped to the image so no pixel is read outside it.
    QRect area =
        areaTwips.isNull()
            ? image.rect()
            : QRect(int(areaTwips.left() / kTwipsPerTestPixel), int(areaTwips.top() / kTwipsPerTestPixel),
                    int(areaTwips.width() / kTwipsPerTestPixel), int(areaTwips.height() / kTwipsPerTestPixel))
                  .intersected(image.rect());
    // The box grows as the union of one-pixel rectangles; uniting a null QRect with another gives
    // the other, so the first inked pixel starts it.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    // No ink at all gives an empty rectangle; callers assert against this before measuring.
    if (ink.isNull())
        return {};
    // The result is pixel-grained: an ink pixel at x = 100 gives left 500, width 5 and an
    // inclusive right() of 504 twips.
    const int t = int(kTwipsPerTestPixel);
    return QRect(ink.left() * t, ink.top() * t, ink.width() * t, ink.height() * t);
}

} // namespace

// The test treats 5000 as the amount's right edge. The ink must end between 4850 and 5010 twips,
// reach further left than 3000 twips, and stay under one 255-twip line in height.
TEST(PageRenderer, AutoWidthKeepsItsRightEdgeAndGrowsLeft) {
    DocumentPage page(6000, 1000);
    page.addAutoWidth(QStringLiteral("amount"), 5000, 300, 255, QStringLiteral("1,234,567,890,123,456"));
    const QRect ink = inkTwips(render(page));
    ASSERT_FALSE(ink.isNull());
    EXPECT_LE(ink.right(), 5000 + 10);
    EXPECT_GE(ink.right(), 5000 - 150);
    // Wider than any column of the layouts, and on one line.
    EXPECT_LT(ink.left(), 5000 - 2000);
    EXPECT_LT(ink.height(), 255);
}

// An amount is drawn whole on one line; wider than its box it runs past the box's
// left edge, keeping its right one.
TEST(PageRenderer, AnAmountStaysWholeOnOneLine) {
    // Two texts too wide for a 1000-twip box, right- and centre-aligned, and one short text that
    // fits.
    const struct {
        TextAlign align;
        QString text;
        bool fits;
    } cases[] = {
        {TextAlign::Right, QStringLiteral("123,456,789,012,345"), false},
        {TextAlign::Centre, QStringLiteral("123,456,789,012,345"), false},
        {TextAlign::Right, QStringLiteral("1,500"), true},
    };
    for (const auto& c : cases) {
        DocumentPage page(6000, 1000);
        // The box spans 4000 to 5000 twips and is 495 high, room for two lines, so an ink height
        // under 255 shows that oneLine kept the text on one line.
        PageItem& amount = page.addText(QStringLiteral("amount"), 4000, 300, 1000, 495, c.text);
        amount.oneLine = true;
        amount.align = c.align;
        const QRect ink = inkTwips(render(page));
        ASSERT_FALSE(ink.isNull());
        EXPECT_LE(ink.right(), 5000 + 10);
        EXPECT_LT(ink.height(), 255) << "one line";
        // A fitting amount stays inside the box and, being right-aligned, ends within 150 twips of
        // its right edge.
        if (c.fits) {
            EXPECT_GE(ink.left(), 4000);
            EXPECT_GE(ink.right(), 5000 - 150);
        } else {
            // Even the centre-aligned amount overflows only to the left, keeping its right edge at
            // 5000.
            EXPECT_LT(ink.left(), 4000 - 200) << "runs left of the box";
            EXPECT_GE(ink.right(), 5000 - 150) << "keeps the right edge";
        }
    }
}

// One item has text broken by a carriage return in a 3000-wide box. The other holds 40 copies of a
// single character, far more than a 1000 by 255 box holds, and must be cut at the box.
TEST(PageRenderer, SlipTextWrapsBreaksAtCarriageReturnsAndIsCutBelowItsBox) {
    DocumentPage page(4000, 2000);
    page.addText(QStringLiteral("note"), 200, 200, 3000, 495,
                 QStringLiteral("本書の金額表示は総額表示です\r総額表示につき小計は省略"));
    page.addText(QStringLiteral("long"), 200, 1000, 1000, 255, QString(40, QChar(0x682A)));
    const QImage image = render(page);

    // The band from 0 to 900 twips sees only the note, which starts at 200; the long item starts
    // at 1000.
    const QRect note = inkTwips(image, QRect(0, 0, 4000, 900));
    ASSERT_FALSE(note.isNull());
    // Ink more than 300 twips tall means at least two lines were drawn.
    EXPECT_GT(note.height(), 300) << "two lines";
    EXPECT_LT(note.right(), 200 + 3000);

    // The band from 900 down holds only the long item. Its ink stops at the box's bottom (1255)
    // and right edge (1200), so the overflow is cut rather than drawn beyond.
    const QRect longText = inkTwips(image, QRect(0, 900, 4000, 1100));
    ASSERT_FALSE(longText.isNull());
    EXPECT_LE(longText.bottom(), 1000 + 255);
    EXPECT_LE(longText.right(), 200 + 1000);
}

// Captions padded with full-width spaces must fit their boxes whole, whatever the alignment. "No."
// in a 100-twip box cannot fit and is still drawn on one line.
TEST(PageRenderer, FixedCaptionStaysWholeOnOneLine) {
    struct Case {
        QString text;
        int width;
        TextAlign align;
        bool fits;
    };
    const Case cases[] = {
        {QStringLiteral("金　　　　　　額"), 1215, TextAlign::Left, true},
        {QStringLiteral("商　　　品　　　名"), 1335, TextAlign::Left, true},
        {QStringLiteral("合　計　金　額"), 1215, TextAlign::Centre, true},
        {QStringLiteral("No."), 100, TextAlign::Left, false},
    };
    for (const Case& c : cases) {
        DocumentPage page(4000, 1000);
        // addCaption returns the item by reference, so its alignment is set in the same statement.
        page.addCaption(QStringLiteral("caption"), 500, 300, c.width, 255, c.text).align = c.align;
        const QRect ink = inkTwips(render(page));
        ASSERT_FALSE(ink.isNull()) << c.text.toStdString();
        EXPECT_LT(ink.height(), 255) << c.text.toStdString();
        // The ink never starts more than two pixels left of the box, even when a caption
        // overflows.
        EXPECT_GE(ink.left(), 500 - 10) << c.text.toStdString();
        if (c.fits) {
            EXPECT_LE(ink.right(), 500 + c.width + 10) << c.text.toStdString();
            // The last character is drawn: the ink reaches the box's last em.
            EXPECT_GT(ink.right(), 500 + c.width - 260) << c.text.toStdString();
        } else {
            // The caption that does not fit runs out past the box's right edge instead of
            // wrapping.
            EXPECT_GT(ink.right(), 500 + c.width) << c.text.toStdString();
        }
    }
}

// A box 255 wide and 735 tall with three characters. Ink taller than 360 twips while staying
// inside the box's width shows the characters stacked rather than laid side by side.
TEST(PageRenderer, TallCaptionBoxStacksOneCharacterPerLine) {
    DocumentPage page(2000, 1500);
    page.addCaption(QStringLiteral("seal"), 500, 200, 255, 735, QStringLiteral("主任印"));
    const QRect ink = inkTwips(render(page));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 2 * 180);
    EXPECT_LE(ink.right(), 500 + 255);
}

TEST(PageRenderer, LinesCircleBackgroundsAndColours) {
    DocumentPage page(6000, 3000);
    // A 1-width line in blue and a 2-width line in the default colour, 500 twips apart, so each
    // can be measured in its own band.
    page.addLine(100, 500, 2000, 500, 1, Qt::blue);
    page.addLine(100, 1000, 2000, 1000, 2);
    page.addCircle(3000, 200, 735, 615);
    PageItem& box = page.addText(QStringLiteral("amount"), 100, 2000, 2000, 600);
    box.background = QColor(192, 192, 192);
    box.border = true;
    const QImage image = render(page);

    // Each 400-twip band holds exactly one of the two lines.
    const QRect thin = inkTwips(image, QRect(0, 300, 2500, 400));
    const QRect thick = inkTwips(image, QRect(0, 800, 2500, 400));
    ASSERT_FALSE(thin.isNull());
    ASSERT_FALSE(thick.isNull());
    EXPECT_GT(thick.height(), thin.height());
    // Pixel (200, 100) lies on the blue line at y = 500 twips, x = 1000 twips.
    EXPECT_EQ(QColor(image.pixel(1000 / 5, 500 / 5)).blue(), 255);

    // The circle's diameter is the box's shorter side, centred across the box's width.
    const QRect circle = inkTwips(image, QRect(2900, 100, 1000, 900));
    // The box is 735 by 615, so the diameter is about 615 and the centre lies at 3000 + 367.
    EXPECT_NEAR(circle.width(), 615, 30);
    EXPECT_NEAR(circle.center().x(), 3000 + 735 / 2, 20);

    // Pixel (1000, 2300) in twips lies inside the box, so it shows the background exactly; x = 100
    // is the box's left edge, where the border must be ink.
    EXPECT_EQ(QColor(image.pixel(1000 / 5, 2300 / 5)), QColor(192, 192, 192));
    EXPECT_TRUE(isInk(image.pixel(100 / 5, 2300 / 5))) << "border";
}

TEST(PageRenderer, PictureIsStretchedOverItsBoxAndTransparentTextLetsItShow) {
    DocumentPage page(4000, 2000);
    QImage grey(2, 2, QImage::Format_RGB32);
    grey.fill(QColor(232, 232, 232));
    // A 2×2 picture stretched over 3000 by 1500 twips: a pixel just inside its bottom-right corner
    // is grey, one just outside is white.
    page.addPicture(QStringLiteral("Image1"), 0, 0, 3000, 1500, grey);
    page.addText(QStringLiteral("opaque"), 200, 200, 1000, 255);
    page.addText(QStringLiteral("clear"), 200, 800, 1000, 255).transparent = true;
    const QImage image = render(page);
    EXPECT_EQ(QColor(image.pixel(2900 / 5, 1400 / 5)), QColor(232, 232, 232));
    EXPECT_EQ(QColor(image.pixel(3100 / 5, 1600 / 5)), QColor(Qt::white));
    // The opaque text item paints white over the picture, while the transparent one at 800 leaves
    // the grey showing.
    EXPECT_EQ(QColor(image.pixel(500 / 5, 300 / 5)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(500 / 5, 900 / 5)), QColor(232, 232, 232));
}
