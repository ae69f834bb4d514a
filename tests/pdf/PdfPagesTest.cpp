// What perido-pdf puts on its pages, read back from the PDF with poppler: the words
// where the print layout puts them, the page size, the colours and the receipt's
// background. The layouts come from the same builders in this process.
#include "documents/DocumentColour.h"
#include "documents/DocumentKind.h"
#include "pdf/ExportOptions.h"
#include "platform/IniSettingsStore.h"
#include "tests/pdf/PdfTestSupport.h"

#include <QFontMetricsF>
#include <QSet>
#include <cmath>

using documents::DocumentKind;
using documents::DocumentPage;
using documents::PageItem;
using documents::PageItemKind;
using documents::TextAlign;
using pdftest::expectedPage;
using pdftest::exportOne;
using pdftest::Workspace;

namespace {

// Layout coordinates are in twips and PDF coordinates in points, so every layout value is divided
// by this factor: an item at left 1440 twips stands at 72 pt.
constexpr double kTwipsPerPoint = 20.0;

// The pixel size is the point size times 20, so QFontMetricsF measures in twips; callers divide
// the advance by kTwipsPerPoint to get points. For example, a 10.5 pt item gets a 210 px font.
QFont fontOf(const PageItem& item) {
    QFont font(item.fontFace);
    font.setPixelSize(qRound(item.pointSize * kTwipsPerPoint));
    font.setBold(item.bold);
    return font;
}

// Precondition: the page holds an item named 伝票名称 or one named Label1. The fallback is
// dereferenced unchecked.
const PageItem& titleOf(const DocumentPage& page) {
    if (const PageItem* title = page.find(QStringLiteral("伝票名称")))
        return *title;
    return *page.find(QStringLiteral("Label1"));
}

// Where a single-line word of the item starts, in points: the left edge of its box,
// or where its right edge or centre puts it.
double expectedLeft(const PageItem& item, double advance) {
    // An auto-width item is placed like a right-aligned one, ending at its box's right edge. For
    // example, left 2000 and width 1000 twips with an advance of 20 pt gives 3000 / 20 − 20 = 130
    // pt.
    if (item.autoWidth)
        return (item.left + item.width) / kTwipsPerPoint - advance;
    switch (item.align) {
    case TextAlign::Right:
        return (item.left + item.width) / kTwipsPerPoint - advance;
    case TextAlign::Centre:
        // The word's centre sits at the box's centre: (left + width / 2) / 20 − advance / 2.
        return (item.left + item.width / 2.0) / kTwipsPerPoint - advance / 2;
    case TextAlign::Left:
        break;
    }
    // Left alignment breaks out of the switch and lands here, at the box's left edge.
    return item.left / kTwipsPerPoint;
}

// pdftotext splits words at blanks, including the ideographic space U+3000. Only texts with no
// blank come back as a single word that can be matched to one item. Empty text is rejected as
// well.
bool isOneWord(const QString& text) {
    static const QRegularExpression blank(QStringLiteral("[\\s\\x{3000}]"));
    return !text.isEmpty() && !text.contains(blank);
}

// Runs once per document kind, named by the kind's ASCII name.
class WordPositions : public testing::TestWithParam<DocumentKind> {};

TEST_P(WordPositions, StandWhereThePrintLayoutPutsThemRelativeToTheTitle) {
    Workspace work;
    const QString pdfPath = exportOne(work, GetParam());
    const DocumentPage page = expectedPage(work, GetParam(), work.path(QStringLiteral("slip.prf")));
    const std::vector<pdftest::Word> words = pdftest::words(pdfPath);
    ASSERT_FALSE(words.empty());

    // The text layer maps each glyph back to one character: ￥ reads as ¥.
    auto wordsOf = [&](const QString& text) {
        // Every read-back word whose NFKC form equals the text's NFKC form is a match, so several
        // words may come back.
        std::vector<const pdftest::Word*> found;
        for (const pdftest::Word& word : words)
            if (word.text.normalized(QString::NormalizationForm_KC) ==
                text.normalized(QString::NormalizationForm_KC))
                found.push_back(&word);
        return found;
    };
    // Counts the text items carrying exactly this text. Only texts that occur once on the page can
    // be tied to a single item.
    auto itemsWith = [&](const QString& text) {
        return std::count_if(page.items().begin(), page.items().end(), [&](const PageItem& item) {
            return item.kind == PageItemKind::Text && item.text == text;
        });
    };

    // The title's first word anchors both: a page moved as a whole still passes,
    // an item out of place does not.
    const PageItem& title = titleOf(page);
    // Only the part before the first ideographic space is used, since pdftotext reports that part
    // as a word of its own.
    const QString titleWord = title.text.split(QChar(0x3000), Qt::SkipEmptyParts).value(0);
    const std::vector<const pdftest::Word*> titleFound = wordsOf(titleWord);
    // The anchor must be found exactly once, or every offset below would be measured from the
    // wrong place.
    ASSERT_EQ(titleFound.size(), 1u) << titleWord.toStdString();
    // This is how far the whole page sits from the layout. Each other item must show the same
    // offset within 1 pt.
    const QPointF titleOffset =
        titleFound.front()->box.topLeft() - QPointF(title.left / kTwipsPerPoint, title.top / kTwipsPerPoint);

    int checked = 0;
    for (const PageItem& item : page.items()) {
        // Skips non-text items, texts with blanks and texts that appear more than once.
        if (item.kind != PageItemKind::Text || !isOneWord(item.text) || itemsWith(item.text) != 1)
            continue;
        // The advance comes back in twips from the twip-sized font; dividing by 20 turns it into
        // points.
        const double advance = QFontMetricsF(fontOf(item)).horizontalAdvance(item.text) / kTwipsPerPoint;
        if (!item.autoWidth && advance > item.width / kTwipsPerPoint)
            continue; // wraps or runs past its box
        const std::vector<const pdftest::Word*> found = wordsOf(item.text);
        EXPECT_FALSE(found.empty()) << item.name.toStdString() << " \"" << item.text.toStdString() << "\"";
        if (found.size() != 1)
            continue; // a line number that is also part of the date, say
        // The expected top-left corner in layout points, before the page's overall offset is
        // added.
        const QPointF expected(expectedLeft(item, advance), item.top / kTwipsPerPoint);
        const QPointF offset = found.front()->box.topLeft() - expected;
        EXPECT_NEAR(offset.x(), titleOffset.x(), 1.0)
            << item.name.toStdString() << " " << item.text.toStdString();
        EXPECT_NEAR(offset.y(), titleOffset.y(), 1.0)
            << item.name.toStdString() << " " << item.text.toStdString();
        ++checked;
    }
    // With fewer than eight items actually compared, a passing result says too little about
    // placement.
    EXPECT_GE(checked, 8) << "too few words to tell";
}

INSTANTIATE_TEST_SUITE_P(EveryDocument, WordPositions, testing::ValuesIn(documents::kAllDocumentKinds),
                         [](const testing::TestParamInfo<DocumentKind>& info) {
                             return pdf::asciiName(info.param).toStdString();
                         });

// The sizes are in points; 412.5 × 557.25 pt is 8250 × 11145 twips. pageSize returns an empty size
// when pdfinfo fails, which fails both checks.
TEST(PdfPages, EachDocumentOnASheetOfItsDesignedSize) {
    const struct {
        DocumentKind kind;
        QSizeF points;
    } cases[] = {
        {DocumentKind::Invoice, {412.5, 557.25}},     {DocumentKind::DeliveryNote, {412.5, 557.25}},
        {DocumentKind::Quotation, {412.5, 557.25}},   {DocumentKind::FreeForm, {412.5, 557.25}},
        {DocumentKind::Receipt, {576, 481.5}},        {DocumentKind::DepositSlip, {357.75, 300.75}},
        {DocumentKind::PaymentSlip, {359.25, 304.5}},
    };
    Workspace work;
    for (const auto& c : cases) {
        const QString pdfPath = exportOne(work, c.kind);
        const QSizeF size = pdftest::pageSize(pdfPath);
        // The PDF's media box counts whole points; the page keeps its top-left corner.
        EXPECT_NEAR(size.width(), c.points.width(), 0.5) << pdf::asciiName(c.kind).toStdString();
        EXPECT_NEAR(size.height(), c.points.height(), 0.5) << pdf::asciiName(c.kind).toStdString();
    }
}

// 144 dots an inch: a pixel is 10 twips.
constexpr int kDpi = 144;
// Maps twips to pixels: twip 4000 falls on pixel row 400.
constexpr double kTwipsPerPixel = 1440.0 / kDpi;

// Tolerates up to 2 per channel and ignores alpha.
bool isNear(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// Anything with a channel at 240 or below counts as ink, so the receipt's 232 grey is not white.
bool isWhite(QRgb pixel) {
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// The colours of the ink inside a box of the page.
QSet<QRgb> inkIn(const QImage& image, const QRect& twips) {
    // The twip box is turned into pixels by truncating division, and both the bottom and right
    // rows are scanned. For example, twips (1000, 2000, 200, 100) become pixels x 100–119 and y
    // 200–209. Alpha is masked off so the colours compare with masked qRgb values.
    QSet<QRgb> colours;
    const QRect pixels(int(twips.left() / kTwipsPerPixel), int(twips.top() / kTwipsPerPixel),
                       int(twips.width() / kTwipsPerPixel), int(twips.height() / kTwipsPerPixel));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (!isWhite(image.pixel(x, y)))
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

// The item's box in twips, as inkIn expects.
QRect boxOf(const PageItem& item) {
    return QRect(item.left, item.top, item.width, item.height);
}

// Each stored text is paired with the colour its rules and title must show. The invoice stores
// nothing and expects black.
TEST(PdfPages, RulesAndCaptionsInTheStoredColourOfTheirKindAndSlipTextsBlack) {
    const struct {
        DocumentKind kind;
        const char* storedText; // empty: nothing stored
        QRgb colour;
        const char16_t* slipItem;
    } cases[] = {
        {DocumentKind::DeliveryNote, "49152", qRgb(0, 192, 0), u"発行先"},
        {DocumentKind::DepositSlip, "255", qRgb(255, 0, 0), u"発行先"},
        {DocumentKind::Invoice, "", qRgb(0, 0, 0), u"発行先"},
    };
    Workspace work;
    {
        // Only non-empty texts are written, so the invoice's colour key stays unset.
        platform::IniSettingsStore settings(work.configFolder());
        for (const auto& c : cases)
            if (*c.storedText)
                documents::storeColour(settings, documents::kindInfo(c.kind).colourKey,
                                       QString::fromLatin1(c.storedText));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(pdf::asciiName(c.kind).toStdString());
        const QImage image = pdftest::raster(exportOne(work, c.kind), kDpi);
        ASSERT_FALSE(image.isNull());
        const DocumentPage page = expectedPage(work, c.kind, work.path(QStringLiteral("slip.prf")));
        // Masked the same way inkIn masks every pixel it collects.
        const QRgb black = qRgb(0, 0, 0) & 0xFFFFFF;

        int rules = 0;
        for (const PageItem& item : page.items()) {
            if (item.kind != PageItemKind::Line)
                continue;
            // The probe is a 20-twip square at the rule's midpoint, clipped to the rule's box
            // grown by 10 twips. For a rule from (1000, 3000) to (5000, 3000), this probes twips
            // (2990, 2990) to (3010, 3010), which are pixels 299–300 in both directions.
            const QRect around = QRect(QPoint(std::min(item.x1, item.x2), std::min(item.y1, item.y2)),
                                       QPoint(std::max(item.x1, item.x2), std::max(item.y1, item.y2)))
                                     .adjusted(-10, -10, 10, 10);
            // The middle of the rule, away from crossings.
            const QPoint middle((item.x1 + item.x2) / 2, (item.y1 + item.y2) / 2);
            const QSet<QRgb> ink =
                inkIn(image, QRect(middle - QPoint(10, 10), QSize(20, 20)).intersected(around));
            // Other colours may also fall in the probe; only the presence of the expected one is
            // required.
            EXPECT_TRUE(ink.contains(c.colour & 0xFFFFFF))
                << "rule (" << item.x1 << "," << item.y1 << ")-(" << item.x2 << "," << item.y2 << ")";
            ++rules;
        }
        // More than three rules must be checked, so a page with almost no rules cannot pass by
        // default.
        EXPECT_GT(rules, 3);
        // The title's box may hold the kind's colour and nothing else.
        EXPECT_EQ(inkIn(image, boxOf(titleOf(page))), QSet<QRgb>({c.colour & 0xFFFFFF}));
        // Inside the item's box, clear of the rule under it.
        EXPECT_EQ(inkIn(image, boxOf(*page.find(QString::fromUtf16(c.slipItem))).adjusted(20, 20, -20, -20)),
                  QSet<QRgb>({black}));
    }
}

// Three runs share one workspace: no background stored, a stored picture, then a stored path that
// does not exist.
TEST(PdfPages, ReceiptOverTheStoredBackgroundOrTheBuiltInGrey) {
    Workspace work;
    const QRgb picture = qRgb(255, 230, 180);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(picture);
    ASSERT_TRUE(image.save(work.path(QStringLiteral("haikei.bmp"))));
    // Inside the receipt's frame, clear of every item; and in the band below it.
    const QPoint clear(300, 4000);
    const QPoint band(300, 8500);
    // Takes a position in twips and drops alpha so the result compares with qRgb values.
    auto pixelAt = [](const QImage& page, QPoint twips) {
        return page.pixel(int(twips.x() / kTwipsPerPixel), int(twips.y() / kTwipsPerPixel)) & 0xFFFFFF;
    };
    auto storeBackground = [&](const QString& path) {
        platform::IniSettingsStore settings(work.configFolder());
        // Writes the background path under the key haikei, in the Setting section of perido's
        // settings.
        settings.write(QStringLiteral("perido"), QStringLiteral("Setting"), QStringLiteral("haikei"), path);
    };

    // With nothing stored, the inside of the frame is grey and the band below stays white.
    const QImage grey = pdftest::raster(exportOne(work, DocumentKind::Receipt), kDpi);
    EXPECT_PRED2(isNear, pixelAt(grey, clear), qRgb(232, 232, 232));
    EXPECT_PRED2(isNear, pixelAt(grey, band), qRgb(255, 255, 255));

    storeBackground(work.path(QStringLiteral("haikei.bmp")));
    const QImage chosen = pdftest::raster(exportOne(work, DocumentKind::Receipt), kDpi);
    // Once the picture is stored, its colour shows inside the frame, but the band below remains
    // white.
    EXPECT_PRED2(isNear, pixelAt(chosen, clear), picture);
    EXPECT_PRED2(isNear, pixelAt(chosen, band), qRgb(255, 255, 255));

    // A stored file that is gone: the grey, a warning, and the setting left for the desktop program.
    const QString gone = work.path(QStringLiteral("gone.jpg"));
    storeBackground(gone);
    // Runs the program directly to capture its stderr, naming the document as 領収書 where exportOne
    // passes the ASCII name. This run reuses the slip.prf left by the earlier exports.
    const pdftest::Result run = work.run({QStringLiteral("--force"), QStringLiteral("-d"),
                                          QStringLiteral("領収書"), QStringLiteral("slip.prf")});
    // The missing file only produces a warning; the export still succeeds with exit code 0.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QStringLiteral("perido-pdf: 警告: 設定されている領収書背景ファイル(") + gone +
                           QStringLiteral(")はもう存在しません。デフォルトの画像を使用します。\n"));
    EXPECT_PRED2(isNear, pixelAt(pdftest::raster(work.path(QStringLiteral("slip.pdf")), kDpi), clear),
                 qRgb(232, 232, 232));
    // The stored path is read back unchanged, showing the program did not rewrite the setting.
    EXPECT_EQ(platform::IniSettingsStore(work.configFolder())
                  .read(QStringLiteral("perido"), QStringLiteral("Setting"), QStringLiteral("haikei")),
              gone);
}

} // namespace
