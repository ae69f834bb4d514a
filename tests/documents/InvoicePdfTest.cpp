// The invoice's print layout written to a PDF by the renderer, read back with
// pdftotext -bbox: every word where the layout puts its item, measured from the title.
#include "documents/PageBuilder.h"
#include "documents/PageRenderer.h"

#include "slip/Slip.h"
#include "tests/documents/PdfTools.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

using documents::DocumentPage;
using documents::PageItem;
using documents::TextAlign;
using slip::SlipField;

using documentstest::Word;

// A point is 1/72 inch and a twip 1/1440, so one point is 20 twips; layout positions are divided
// by this to compare with pdftotext's coordinates in points.
constexpr double kTwipsPerPoint = 20;

// An amount too long for its column, used to check that an auto-width item grows to the left.
const QString kLongAmount = QStringLiteral("1,234,567,890,123,456,789,012,345");

slip::Slip invoiceSlip() {
    slip::Slip slip;
    const std::pair<SlipField, const char*> fields[] = {
        {SlipField::伝票番号, "A-0012"},
        {SlipField::発行先, "ペリド商事株式会社"},
        {SlipField::敬称, "御中"},
        {SlipField::名称1, "りんご"},
        {SlipField::数量1, "3"},
        {SlipField::単価1, "1200"},
        {SlipField::合計1, "3,600"},
        {SlipField::税率, "8"},
        {SlipField::消費税, "1,637"},
        {SlipField::税込合計金額, "22,118"},
        {SlipField::備考1, "お支払いは月末までに"},
        {SlipField::発行会社, "株式会社ペリド"},
        {SlipField::担当, "山田"},
    };
    for (const auto& [field, text] : fields)
        slip.setText(field, QString::fromUtf8(text));
    slip.setText(slip::合計(5), kLongAmount);
    slip.setCheck(2, true);
    return slip;
}

class InvoicePdf : public testing::Test {
protected:
    // pdftotext must be on the path; without it the test stops at once.
    void SetUp() override {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
        ASSERT_TRUE(dir.isValid());

        // The sheet is exactly the page, so the page's twips are the sheet's.
        const QString pdfPath = dir.filePath(QStringLiteral("invoice.pdf"));
        {
            // Scoped so that the writer is destroyed and the PDF finished before pdftotext reads
            // it.
            QPdfWriter writer(pdfPath);
            // The sheet in points is the layout's size divided by 20, with no margins, so PDF
            // coordinates map directly onto the layout's twips.
            writer.setPageLayout(
                QPageLayout(QPageSize(QSizeF(page.width() / kTwipsPerPoint, page.height() / kTwipsPerPoint),
                                      QPageSize::Point, QString(), QPageSize::ExactMatch),
                            QPageLayout::Portrait, QMarginsF()));
            ASSERT_TRUE(documents::PageRenderer::print(writer, page));
        }
        const QString htmlPath = dir.filePath(QStringLiteral("invoice.html"));
        QProcess process;
        // With -bbox, pdftotext writes each word and its box into an HTML file, which bboxWords
        // parses.
        process.start(pdftotext, {QStringLiteral("-bbox"), pdfPath, htmlPath});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile html(htmlPath);
        ASSERT_TRUE(html.open(QIODevice::ReadOnly));
        words = documentstest::bboxWords(QString::fromUtf8(html.readAll()));
        ASSERT_FALSE(words.empty());
    }

    // The words that make up an item's text on the line that starts at its top; the
    // words of other items with the same text lie on other lines.
    std::optional<Word> wordsOf(const QString& text, double expectedTop) const {
        // Splits on ASCII and ideographic spaces, since the words come back separated at spaces.
        const QStringList parts =
            text.split(QRegularExpression(QStringLiteral("[ \u3000]+")), Qt::SkipEmptyParts);
        std::optional<Word> all;
        for (const QString& part : parts) {
            const Word* best = nullptr;
            // For each part, the word with that text whose top is nearest the expected top wins,
            // so a repeated word is taken from the right line.
            for (const Word& word : words)
                if (word.text == part && (!best || std::abs(word.box.top() - expectedTop) <
                                                       std::abs(best->box.top() - expectedTop)))
                    best = &word;
            if (!best)
                return std::nullopt;
            if (!all) {
                all = *best;
                continue;
            }
            // The result's box is the union of all parts' boxes; if any part is not found, nothing
            // is returned.
            all->box = all->box.united(best->box);
        }
        return all;
    }

    testsupport::MemorySettingsStore settings;
    DocumentPage page = documents::buildItemisedPage(documents::DocumentKind::Invoice,
                                                     documents::Layout::Print, invoiceSlip(), settings);
    QTemporaryDir dir;
    std::vector<Word> words;
};

// Left-aligned words start at the item's left, right-aligned ones end at its right
// edge, centred ones are centred in the box; each starts at its item's top.
TEST_F(InvoicePdf, WordsSitWhereTheLayoutPutsTheirItems) {
    const PageItem& title = page.item(QStringLiteral("伝票名称"));
    // The title is found nearest top 0, and every other position is measured from it, so where the
    // page sits on the sheet cancels out.
    const std::optional<Word> titleWords = wordsOf(title.text, 0);
    ASSERT_TRUE(titleWords);

    const char* checked[] = {"Label1",       "伝票番号", "発行先", "Label2",  "社名",    "発行者",  "Label3",
                             "税込合計金額", "Label7",   "Label9", "Label8",  "Label11", "Label20", "商品名1",
                             "数量1",        "単価1",    "Check2", "合計1",   "合計5",   "tax1",    "Label21",
                             "Label22",      "税率",     "消費税", "Label23", "Label24", "Label27", "備考1"};
    for (const char* name : checked) {
        SCOPED_TRACE(name);
        const PageItem& item = page.item(QString::fromUtf8(name));
        // Only the first line of a multi-line item is looked for, split at the carriage return.
        const QString firstLine = item.text.section(u'\r', 0, 0);
        // The title word's top plus the item's offset from the title, turned into points: an item
        // 400 twips below the title is expected 20 points lower.
        const double top = titleWords->box.top() + (item.top - title.top) / kTwipsPerPoint;
        const std::optional<Word> box = wordsOf(firstLine, top);
        ASSERT_TRUE(box) << "not in the PDF: " << firstLine.toStdString();

        // An auto-width item is anchored at its left value, which serves as the right edge for a
        // right-aligned item.
        const int right = item.autoWidth ? item.left : item.left + item.width;
        double expected = item.left;
        double found = box->box.left();
        if (item.align == TextAlign::Right) {
            expected = right;
            found = box->box.right();
        } else if (item.align == TextAlign::Centre) {
            expected = (item.left + right) / 2.0;
            found = (box->box.left() + box->box.right()) / 2;
        }
        // Positions must match the layout within one point horizontally and vertically.
        EXPECT_NEAR(found - titleWords->box.left(), (expected - title.left) / kTwipsPerPoint, 1.0);
        EXPECT_NEAR(box->box.top(), top, 1.0);
    }
}

// An auto-width amount keeps its right edge and grows to the left past its column
// rule, whole.
TEST_F(InvoicePdf, LongAmountGrowsToTheLeft) {
    const PageItem& title = page.item(QStringLiteral("伝票名称"));
    const std::optional<Word> titleWords = wordsOf(title.text, 0);
    ASSERT_TRUE(titleWords);
    const PageItem& amount = page.item(QStringLiteral("合計5"));
    const std::optional<Word> box =
        wordsOf(kLongAmount, titleWords->box.top() + (amount.top - title.top) / kTwipsPerPoint);
    ASSERT_TRUE(box);
    // The amount must start left of the column rule at 5760 twips, while its right edge stays at
    // the item's left value.
    const double columnRule = 5760;
    EXPECT_LT(box->box.left() - titleWords->box.left(), (columnRule - title.left) / kTwipsPerPoint);
    EXPECT_NEAR(box->box.right() - titleWords->box.left(), (amount.left - title.left) / kTwipsPerPoint, 1.0);
}

} // namespace
