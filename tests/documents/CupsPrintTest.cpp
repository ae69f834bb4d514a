// Prints through the printer of this machine: the default queue must be a cups-pdf
// queue (scripts/cups-pdf-queue.sh, run by ./test, sets one up).
#include "documents/DocumentPrinting.h"
#include "documents/PageBuilder.h"
#include "documents/PageRenderer.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "documents/windows/ReceiptWindow.h"
#include "documents/windows/VoucherWindow.h"
#include "platform/windows/QtPrinterService.h"
#include "slip/Slip.h"
#include "slip/SlipSession.h"
#include "tests/documents/PdfTools.h"
#include "tests/support/CupsPdfQueue.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/NextModal.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace documents;
using namespace documentstest;
using slip::SlipField;

TEST(CupsPrint, AnInvoiceComesOutOfTheQueueOnOneSheetAtItsDesignedSize) {
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    ASSERT_FALSE(queue.isNull()) << "no default printer: scripts/cups-pdf-queue.sh adds one";
    ASSERT_TRUE(testsupport::isCupsPdfQueue(queue))
        << "the default printer " << queue.printerName().toStdString() << " ("
        << queue.makeAndModel().toStdString()
        << ") is not a cups-pdf queue: scripts/cups-pdf-queue.sh adds one";
    const QString folder = testsupport::cupsPdfFolder(queue.printerName());
    ASSERT_FALSE(folder.isEmpty());

    testsupport::MemorySettingsStore settings;
    slip::Slip slip;
    // The recipient makes the job's title, and so its file, one of its own.
    const QString tag = testsupport::shortJobTag();
    slip.setText(SlipField::発行先, tag);
    slip.setText(SlipField::伝票番号, "A-100");
    slip.setText(slip::名称(1), "用紙");
    slip.setText(slip::数量(1), "3");
    slip.setText(slip::単価(1), "1200");
    slip.setText(slip::合計(1), "3,600");
    slip.setText(SlipField::税込合計金額, "3,780");

    // The real printer dialog and printer of the program, accepted as they come.
    platform::QtPrinterService printers;
    auto& printer = static_cast<QPrinter&>(printers.printer());
    QString dialogTitle;
    testsupport::onNextModal([&](QWidget* modal) {
        dialogTitle = modal->windowTitle();
        ASSERT_NE(qobject_cast<QPrintDialog*>(modal), nullptr);
        static_cast<QDialog*>(modal)->accept();
    });
    printItemised(DocumentKind::Invoice, slip, settings, printers);
    EXPECT_EQ(dialogTitle, "印刷");
    ASSERT_EQ(printer.printerName(), queue.printerName());
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);

    const QString sheet = testsupport::waitForCupsPdfJob(folder, tag);
    ASSERT_FALSE(sheet.isEmpty()) << "no PDF with " << tag.toStdString() << " in " << folder.toStdString();
    // Named after the job's title, as the queue writes it.
    EXPECT_EQ(printer.docName(), "請求書 " + tag);
    EXPECT_TRUE(QFileInfo(sheet).fileName().startsWith(testsupport::cupsPdfNameOf("請求書 " + tag)))
        << sheet.toStdString();
    EXPECT_EQ(pdfInfo(sheet, "Pages"), "1");
    const QString pageSize = pdfInfo(sheet, "Page size");
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size();
    EXPECT_TRUE(pageSize.startsWith(QStringLiteral("%1 x %2 pts").arg(paper.width()).arg(paper.height())))
        << pageSize.toStdString();

    // The program's own PDF of the same layout on the same paper and margins.
    QTemporaryDir dir;
    const QString own = dir.filePath("own.pdf");
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(own);
        pdf.setPageLayout(printer.pageLayout());
        ASSERT_TRUE(PageRenderer::print(
            pdf, buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings)));
    }

    const QImage printed = rasterise(sheet);
    const QImage expected = rasterise(own);
    ASSERT_FALSE(printed.isNull());
    ASSERT_FALSE(expected.isNull());
    const QRectF printedInk = inPoints(inkBox(printed));
    const QRectF expectedInk = inPoints(inkBox(expected));
    const double difference = inkDifference(printed, expected);
    const double extraOnSheet = unmatchedInk(printed, expected);
    const double missingOnSheet = unmatchedInk(expected, printed);
    std::cout << "sheet " << pageSize.toStdString() << "; ink of the sheet " << printedInk.x() << ","
              << printedInk.y() << " " << printedInk.width() << " x " << printedInk.height()
              << " pt; own PDF " << expectedInk.x() << "," << expectedInk.y() << " " << expectedInk.width()
              << " x " << expectedInk.height() << " pt; pixels differing " << difference * 100
              << " %; ink without a match within a pixel: sheet " << extraOnSheet * 100 << " %, own PDF "
              << missingOnSheet * 100 << " %\n";
    EXPECT_NEAR(printedInk.width(), expectedInk.width(), 1.0);
    EXPECT_NEAR(printedInk.height(), expectedInk.height(), 1.0);
    // Where the printable area starts, the page starts: the same place on both sheets.
    EXPECT_NEAR(printedInk.x(), expectedInk.x(), 1.0);
    EXPECT_NEAR(printedInk.y(), expectedInk.y(), 1.0);
    EXPECT_LT(difference, 0.01);
    // Nothing printed that the layout lacks, nothing of the layout missing from paper.
    EXPECT_LT(extraOnSheet, 0.03);
    EXPECT_LT(missingOnSheet, 0.03);

    // Designed size: the rules run from x 120 to 7920 twips, 390 pt apart on paper.
    EXPECT_NEAR(printedInk.width(), 390.0, 1.0);
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    EXPECT_NEAR(printedInk.x(), printable.x() + 120 / 20.0, 1.0);

    QFile::remove(sheet);
}

namespace {

// A page window's Print through the real printer dialog to the default cups-pdf queue;
// the sheet that comes out and the program's own PDF of the window's page on the same
// paper, both rasterised. Empty images when something failed (reported already).
struct PrintedSheets {
    QImage sheet;
    QImage own;
};

template <typename Window>
PrintedSheets printWindow(Window& window, platform::QtPrinterService& printers, const QString& tag) {
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    if (!testsupport::isCupsPdfQueue(queue)) {
        ADD_FAILURE() << "the default printer is not a cups-pdf queue: scripts/cups-pdf-queue.sh adds one";
        return {};
    }
    auto& printer = static_cast<QPrinter&>(printers.printer());
    testsupport::onNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    QTest::mouseClick(window.view()->template control<QPushButton>("Command1"), Qt::LeftButton);

    const QString folder = testsupport::cupsPdfFolder(queue.printerName());
    const QString sheet = testsupport::waitForCupsPdfJob(folder, tag);
    if (sheet.isEmpty()) {
        ADD_FAILURE() << "no PDF with " << tag.toStdString() << " in " << folder.toStdString();
        return {};
    }
    EXPECT_TRUE(QFileInfo(sheet).fileName().startsWith(testsupport::cupsPdfNameOf(printer.docName())))
        << sheet.toStdString() << " is not named after " << printer.docName().toStdString();
    QTemporaryDir dir;
    const QString own = dir.filePath("own.pdf");
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(own);
        pdf.setPageLayout(printer.pageLayout());
        EXPECT_TRUE(PageRenderer::print(pdf, window.view()->page()));
    }
    PrintedSheets result{rasterise(sheet), rasterise(own)};
    QFile::remove(sheet);
    return result;
}

constexpr double kTwipsPerPixel = 1440.0 / kRasterDpi;

int pixels(int twips) {
    return qRound(twips / kTwipsPerPixel);
}

QRect boundsOf(const QImage& image, const std::function<bool(QColor)>& wanted) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Pixels where anything at all was printed: a button's face, frame or caption would be.
int printedPixelsIn(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixelColor(x, y).lightness() < 235;
    return count;
}

class CupsPrintWindowTest : public ::testing::Test {
protected:
    CupsPrintWindowTest() {
        slip::Slip& slip = session.slip();
        // The recipient makes the job's title, and so its file, one of its own.
        slip.setText(SlipField::発行先, tag);
        slip.setText(SlipField::税込合計金額, "10,500");
        slip.setText(SlipField::消費税, "500");
        slip.setText(SlipField::印紙額, "非課税");
        slip.setText(slip::名称(1), "用紙");
        slip.setText(slip::数量(1), "3");
        slip.setText(slip::単価(1), "500");
    }

    const QString tag = testsupport::shortJobTag();
    testsupport::ScriptedPrompter prompter;
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedFileDialogs dialogs;
    slip::SlipSession session{prompter, settings};
    platform::QtPrinterService printers;
    PreviewContext context{session, printers, dialogs};
};

} // namespace

TEST_F(CupsPrintWindowTest, TheReceiptSheetCarriesItsBackgroundAndNoControl) {
    ReceiptWindow window(context);
    window.show();
    const PrintedSheets printed = printWindow(window, printers, tag);
    ASSERT_FALSE(printed.sheet.isNull());
    ASSERT_FALSE(printed.own.isNull());
    EXPECT_EQ(static_cast<QPrinter&>(printers.printer()).docName(), "領収書 " + tag);

    // The built-in grey under the receipt area, at its designed height.
    const QRect grey = boundsOf(printed.sheet, [](QColor c) {
        return qAbs(c.red() - 232) <= 3 && qAbs(c.green() - 232) <= 3 && qAbs(c.blue() - 232) <= 3;
    });
    ASSERT_FALSE(grey.isNull()) << "no background on the sheet";
    EXPECT_NEAR(grey.height(), pixels(7935), 3);
    EXPECT_GT(grey.width(), pixels(9000));
    // Below it the control panel's band: printed white, without a box, button or caption.
    const QRect band(grey.left(), grey.bottom() + 3, grey.width(), pixels(9630 - 7935) - 6);
    EXPECT_EQ(printedPixelsIn(printed.sheet, band), 0);
    // What the sheet carries is the page as the program draws it.
    EXPECT_LT(unmatchedInk(printed.sheet, printed.own), 0.03);
    EXPECT_LT(unmatchedInk(printed.own, printed.sheet), 0.03);
    // The controls came back.
    EXPECT_TRUE(window.view()->control("Command1")->isVisible());
    EXPECT_TRUE(window.view()->control("但し内容")->isVisible());
}

TEST_F(CupsPrintWindowTest, TheDepositSlipSheetCarriesNoButton) {
    settings.write("perido", "setting", "nyukin_Color", "255");
    VoucherWindow window(DocumentKind::DepositSlip, context);
    window.show();
    const PrintedSheets printed = printWindow(window, printers, tag);
    ASSERT_FALSE(printed.sheet.isNull());
    ASSERT_FALSE(printed.own.isNull());
    EXPECT_EQ(static_cast<QPrinter&>(printers.printer()).docName(), "入金伝票 " + tag);

    // The rules print red: their extent is the outer frame, 6840 x 5040 twips.
    const QRect frame =
        boundsOf(printed.sheet, [](QColor c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; });
    ASSERT_FALSE(frame.isNull()) << "no rules on the sheet";
    EXPECT_NEAR(frame.width(), pixels(6840), 3);
    EXPECT_NEAR(frame.height(), pixels(5040), 3);
    // The buttons' row under the frame stays white.
    const QRect buttons(frame.left(), frame.bottom() + 3, frame.width(), pixels(5775 - 5160));
    EXPECT_EQ(printedPixelsIn(printed.sheet, buttons), 0);
    EXPECT_LT(unmatchedInk(printed.sheet, printed.own), 0.03);
    EXPECT_LT(unmatchedInk(printed.own, printed.sheet), 0.03);
    EXPECT_TRUE(window.view()->control("Command1")->isVisible());
}
