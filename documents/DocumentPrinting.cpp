/*
 * Ties the printer dialog to printing. printAfterDialog shows the dialog, titles the job and then
 * hands the configured printer to a callback. printItemised supplies a callback that builds the
 * print layout and renders it.
 */
#include "documents/DocumentPrinting.h"

#include "documents/JobTitle.h"
#include "documents/PageBuilder.h"
#include "documents/PageRenderer.h"
#include "platform/PrinterService.h"

namespace documents {

bool printAfterDialog(platform::PrinterService& printers, DocumentKind kind, const slip::Slip& slip,
                      const std::function<void(QPagedPaintDevice&)>& print) {
    if (!printers.showPrinterDialog(QStringLiteral("印刷"), platform::kPrinterDialogOptions))
        return false;
    // The title is set after the dialog and before the callback draws, so the job carries it.
    printers.setJobTitle(jobTitle(kind, slip));
    print(printers.printer());
    return true;
}

std::optional<DocumentPage> printItemised(DocumentKind kind, const slip::Slip& slip,
                                          const platform::SettingsStore& settings,
                                          platform::PrinterService& printers) {
    std::optional<DocumentPage> printed;
    // The page is built inside the callback, so a cancelled dialog leaves printed empty and the
    // returned page reflects the settings at the moment of printing.
    printAfterDialog(printers, kind, slip, [&](QPagedPaintDevice& printer) {
        printed = buildItemisedPage(kind, Layout::Print, slip, settings);
        // A job the printer would not start is dropped without a word.
        PageRenderer::print(printer, *printed);
    });
    return printed;
}

} // namespace documents
