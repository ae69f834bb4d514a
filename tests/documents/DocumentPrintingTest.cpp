#include "documents/DocumentPrinting.h"

#include "documents/DocumentColour.h"
#include "platform/PrinterService.h"
#include "slip/Slip.h"
#include "tests/documents/PdfTools.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrinterService.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace documents;
using namespace documentstest;
using slip::SlipField;

TEST(PrintAfterDialog, CancellingPrintsNothingAndOkPrintsOnTheChosenPrinter) {
    testsupport::ScriptedPrinterService printers;
    int printed = 0;
    QPagedPaintDevice* device = nullptr;
    const auto print = [&](QPagedPaintDevice& d) {
        ++printed;
        device = &d;
    };

    printers.expectDialog("印刷", platform::kPrinterDialogOptions, false);
    EXPECT_FALSE(printAfterDialog(printers, print));
    EXPECT_EQ(printed, 0);

    printers.expectDialog("印刷", platform::kPrinterDialogOptions, true);
    EXPECT_TRUE(printAfterDialog(printers, print));
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(device, &printers.printer());
}

// The print layout is built at each Print from the slip and the colour of that moment.
TEST(PrintItemised, EachPrintBuildsThePrintLayoutAnew) {
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrinterService printers;
    slip::Slip slip;

    slip.setText(SlipField::発行先, "株式会社一番");
    printers.expectDialog("印刷", platform::kPrinterDialogOptions, true);
    printItemised(DocumentKind::Invoice, slip, settings, printers);
    ASSERT_TRUE(QFileInfo::exists(printers.pdfPath()));
    EXPECT_EQ(pdfInfo(printers.pdfPath(), "Pages"), "1");
    EXPECT_TRUE(pdfText(printers.pdfPath()).contains("株式会社一番"));
    EXPECT_EQ(bluePixels(rasterise(printers.pdfPath())), 0);

    slip.setText(SlipField::発行先, "二番商事");
    storeColour(settings, "Seikyu_Color", "16711680");
    printers.expectDialog("印刷", platform::kPrinterDialogOptions, true);
    printItemised(DocumentKind::Invoice, slip, settings, printers);
    const QString text = pdfText(printers.pdfPath());
    EXPECT_TRUE(text.contains("二番商事"));
    EXPECT_FALSE(text.contains("株式会社一番"));
    EXPECT_GT(bluePixels(rasterise(printers.pdfPath())), 100);
}

TEST(PrintItemised, CancellingBuildsAndPrintsNothing) {
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrinterService printers;
    slip::Slip slip;
    printers.expectDialog("印刷", platform::kPrinterDialogOptions, false);
    printItemised(DocumentKind::FreeForm, slip, settings, printers);
    EXPECT_FALSE(QFileInfo::exists(printers.pdfPath()));
}

// A printer that will not take the job is not reported: the command just ends.
TEST(PrintItemised, APrinterThatRefusesTheJobIsIgnored) {
    class RefusingPrinter : public platform::PrinterService {
    public:
        bool showPrinterDialog(const QString&, unsigned) override { return true; }
        QPagedPaintDevice& printer() override { return writer_; }

    private:
        QPdfWriter writer_{QStringLiteral("/nonexistent-folder/printed.pdf")};
    };
    testsupport::MemorySettingsStore settings;
    RefusingPrinter printers;
    slip::Slip slip;
    printItemised(DocumentKind::Invoice, slip, settings, printers);
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-folder/printed.pdf"));
}
