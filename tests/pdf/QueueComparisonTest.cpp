// The invoice of perido-pdf against the sheet the same page makes through the
// machine's default printer, a cups-pdf queue (scripts/cups-pdf-queue.sh sets one up).
// The queue's PDF has no readable text, so the two are compared by their ink.
#include "documents/PageRenderer.h"
#include "tests/documents/PdfTools.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/support/CupsPdfQueue.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <iostream>

namespace {

TEST(QueueComparison, TheInvoiceMatchesTheSheetPrintedThroughTheQueue) {
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    ASSERT_FALSE(queue.isNull()) << "no default printer: scripts/cups-pdf-queue.sh adds one";
    ASSERT_TRUE(testsupport::isCupsPdfQueue(queue))
        << queue.printerName().toStdString() << " is not a cups-pdf queue";
    const QString folder = testsupport::cupsPdfFolder(queue.printerName());

    pdftest::Workspace work;
    const QString ownPdf = pdftest::exportOne(work, documents::DocumentKind::Invoice);
    const documents::DocumentPage page =
        pdftest::expectedPage(work, documents::DocumentKind::Invoice, work.path(QStringLiteral("slip.prf")));

    // Printed as the desktop program prints: the default printer as it comes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue.printerName());
    const QString tag = testsupport::uniqueJobTag(QStringLiteral("perido-pdf-test"));
    printer.setDocName(tag);
    ASSERT_TRUE(documents::PageRenderer::print(printer, page));
    const QString sheet = testsupport::waitForCupsPdfJob(folder, tag);
    ASSERT_FALSE(sheet.isEmpty()) << "no PDF with " << tag.toStdString() << " in " << folder.toStdString();

    const QRectF printed = documentstest::inPoints(documentstest::inkBox(documentstest::rasterise(sheet)));
    const QRectF own = documentstest::inPoints(documentstest::inkBox(documentstest::rasterise(ownPdf)));
    // On paper the page starts at the printable area; in the PDF at the sheet's corner.
    const QPointF printable = printer.pageLayout().paintRect(QPageLayout::Point).topLeft();
    std::cout << "queue sheet ink " << printed.x() << "," << printed.y() << " " << printed.width() << " x "
              << printed.height() << " pt (printable area from " << printable.x() << "," << printable.y()
              << "); perido-pdf ink " << own.x() << "," << own.y() << " " << own.width() << " x "
              << own.height() << " pt\n";
    ASSERT_FALSE(own.isEmpty());
    EXPECT_NEAR(printed.width(), own.width(), 1.0);
    EXPECT_NEAR(printed.height(), own.height(), 1.0);
    EXPECT_NEAR(printed.x() - printable.x(), own.x(), 1.0);
    EXPECT_NEAR(printed.y() - printable.y(), own.y(), 1.0);
    QFile::remove(sheet);
}

} // namespace
