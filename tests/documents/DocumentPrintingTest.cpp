/*
 * Exercises the path from a slip to a printer. printAfterDialog shows a printer dialog through a
 * PrinterService and calls the print callback only when the dialog is accepted. jobTitle derives
 * the queue title from the document kind and the slip's fields. printItemised goes through the
 * same dialog and writes the itemised page, whose PDF carries that title. ScriptedPrinterService
 * is told each dialog answer in advance with expectDialog, which must come before the call that
 * shows the dialog. It records the job title and a PDF path, which the PdfTools helpers read back.
 */
#include "documents/DocumentPrinting.h"

#include "documents/DocumentColour.h"
#include "documents/JobTitle.h"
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
    slip::Slip slip;
    slip.setText(SlipField::発行先, "株式会社一番");
    // Counts the callback's calls and keeps the device it was given, so the test can tell it ran
    // once and drew on the service's own printer.
    int printed = 0;
    QPagedPaintDevice* device = nullptr;
    const auto print = [&](QPagedPaintDevice& d) {
        ++printed;
        device = &d;
    };

    // A refused dialog makes printAfterDialog return false before the callback runs and leaves the
    // job title empty.
    printers.expectDialog("印刷", platform::kPrinterDialogOptions, false);
    EXPECT_FALSE(printAfterDialog(printers, DocumentKind::Receipt, slip, print));
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(printers.jobTitle(), "");

    // Accepted, the title is the kind's name and the recipient; this slip has no date, so none is
    // appended.
    printers.expectDialog("印刷", platform::kPrinterDialogOptions, true);
    EXPECT_TRUE(printAfterDialog(printers, DocumentKind::Receipt, slip, print));
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(device, &printers.printer());
    EXPECT_EQ(printers.jobTitle(), "領収書 株式会社一番");
}

// The title tells the jobs apart in a print queue and names a PDF printer's file.
TEST(JobTitle, KindRecipientAndDateOfTheSlip) {
    // The title joins the kind's name (for FreeForm a non-empty heading instead), a recipient that
    // is not blank, and the date as 年月日 only when year, month and day are all given; missing parts
    // drop out with their spaces. For example, 令和8, 12 and 1 give 令和8年12月1日, with the year text
    // kept as it is.
    const struct {
        DocumentKind kind;
        const char *heading, *recipient, *year, *month, *day;
        const char* title;
    } cases[] = {
        {DocumentKind::Invoice, "請求書", "株式会社一番", "2026", "5", "4",
         "請求書 株式会社一番 2026年5月4日"},
        {DocumentKind::DeliveryNote, "", "ソレイユ", "令和8", "12", "1", "納品書 ソレイユ 令和8年12月1日"},
        {DocumentKind::Quotation, "", "", "2026", "5", "4", "見積書 2026年5月4日"},
        // A date without its day is no date; blanks do not make a recipient.
        {DocumentKind::Receipt, "", "  ", "2026", "5", "", "領収書"},
        {DocumentKind::DepositSlip, "", "INV 2612", "", "", "", "入金伝票 INV 2612"},
        {DocumentKind::PaymentSlip, "", "カフェ　ソレイユ", "", "", "", "出金伝票 カフェ　ソレイユ"},
        // A free-form document is known by the heading the user gave it.
        {DocumentKind::FreeForm, "お見舞状", "山田", "", "", "", "お見舞状 山田"},
        {DocumentKind::FreeForm, "", "山田", "", "", "", "自由印刷 山田"},
    };
    // A fresh slip per case, so no field carries over from the case before.
    for (const auto& c : cases) {
        slip::Slip slip;
        slip.setText(SlipField::書類種別, c.heading);
        slip.setText(SlipField::発行先, c.recipient);
        slip.setText(SlipField::年, c.year);
        slip.setText(SlipField::月, c.month);
        slip.setText(SlipField::日, c.day);
        EXPECT_EQ(jobTitle(c.kind, slip), c.title);
    }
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
    EXPECT_EQ(pdfInfo(printers.pdfPath(), "Title"), "請求書 株式会社一番");
    EXPECT_TRUE(pdfText(printers.pdfPath()).contains("株式会社一番"));
    EXPECT_EQ(bluePixels(rasterise(printers.pdfPath())), 0);

    // The recipient changes between prints, so the second PDF must hold only the new name.
    slip.setText(SlipField::発行先, "二番商事");
    // Seikyu_Color is the invoice's colour key; storing it between the two prints must change the
    // second PDF, which shows the page is not kept from the first print.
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
    // Refusing the dialog must stop printItemised before any page is written, so the service's PDF
    // path stays absent.
    printers.expectDialog("印刷", platform::kPrinterDialogOptions, false);
    printItemised(DocumentKind::FreeForm, slip, settings, printers);
    EXPECT_FALSE(QFileInfo::exists(printers.pdfPath()));
}

// A printer that will not take the job is not reported: the command just ends.
TEST(PrintItemised, APrinterThatRefusesTheJobIsIgnored) {
    // A service whose dialog always accepts but whose writer points into a folder that does not
    // exist, so the job cannot be written; printItemised must return normally and no file may
    // appear.
    class RefusingPrinter : public platform::PrinterService {
    public:
        bool showPrinterDialog(const QString&, unsigned) override { return true; }
        QPagedPaintDevice& printer() override { return writer_; }
        void setJobTitle(const QString&) override {}

    private:
        QPdfWriter writer_{QStringLiteral("/nonexistent-folder/printed.pdf")};
    };
    testsupport::MemorySettingsStore settings;
    RefusingPrinter printers;
    slip::Slip slip;
    printItemised(DocumentKind::Invoice, slip, settings, printers);
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-folder/printed.pdf"));
}
