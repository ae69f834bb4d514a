#pragma once

#include "platform/PrinterService.h"

#include <QPrinter>
#include <memory>

namespace platform {

// The one QPrinter of the run and its printer dialog.
class QtPrinterService : public PrinterService {
public:
    bool showPrinterDialog(const QString& title, unsigned options) override;
    QPagedPaintDevice& printer() override;
    void setJobTitle(const QString& title) override;

private:
    // Made at first use: asking the print system for its printers takes time
    // that start-up should not spend.
    std::unique_ptr<QPrinter> printer_;
};

} // namespace platform
