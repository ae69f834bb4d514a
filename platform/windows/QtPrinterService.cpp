/*
 * Keeps one QPrinter, made on first need at high resolution and shared by the dialog, the job
 * title and printing, so dialog choices hold for later prints.
 */
#include "platform/windows/QtPrinterService.h"

#include <QApplication>
#include <QPrintDialog>

namespace platform {

QPagedPaintDevice& QtPrinterService::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void QtPrinterService::setJobTitle(const QString& title) {
    // Called for its side effect: it makes printer_ exist before it is used.
    printer();
    printer_->setDocName(title);
}

bool QtPrinterService::showPrinterDialog(const QString& title, unsigned options) {
    printer();
    QPrintDialog dialog(printer_.get(), QApplication::activeWindow());
    dialog.setWindowTitle(title);
    QAbstractPrintDialog::PrintDialogOptions shown = dialog.options();
    // Each of these bits set in options hides the matching dialog option; a clear bit turns it on,
    // whatever the dialog's default.
    shown.setFlag(QAbstractPrintDialog::PrintSelection, !(options & 0x4));
    shown.setFlag(QAbstractPrintDialog::PrintPageRange, !(options & 0x8));
    shown.setFlag(QAbstractPrintDialog::PrintToFile, !(options & 0x80000));
    shown.setFlag(QAbstractPrintDialog::PrintCollateCopies, !(options & 0x40000));
    dialog.setOptions(shown);
    // On OK the dialog has written the choices into the kept printer.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace platform
