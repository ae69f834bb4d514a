#pragma once

#include "platform/PrinterService.h"

#include <QPrinter>

namespace platform {

// The one QPrinter of the run and its printer dialog.
class QtPrinterService : public PrinterService {
public:
    bool showPrinterDialog(const QString& title, unsigned options) override;
    QPagedPaintDevice& printer() override { return printer_; }

private:
    QPrinter printer_{QPrinter::HighResolution};
};

} // namespace platform
