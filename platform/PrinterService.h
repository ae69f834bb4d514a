#pragma once

#include <QString>

class QPagedPaintDevice;

namespace platform {

// Printer dialog options: no selection (4), no page range (8), copies left to the
// driver (0x40000), no printing to a file (0x80000).
inline constexpr unsigned kPrinterDialogOptions = 0xC000C;

// The one printer of the run: the printer dialog's choices become its settings.
class PrinterService {
public:
    virtual ~PrinterService() = default;
    // True when the user pressed OK; the choices then apply to every later print.
    virtual bool showPrinterDialog(const QString& title, unsigned options) = 0;
    virtual QPagedPaintDevice& printer() = 0;
    // The title the next job carries to the print system: what its queue lists and
    // what a PDF printer names its file after.
    virtual void setJobTitle(const QString& title) = 0;
};

} // namespace platform
