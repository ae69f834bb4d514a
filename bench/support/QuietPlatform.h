#pragma once

#include "platform/FileDialogs.h"
#include "platform/PrinterService.h"

#include <QPdfWriter>
#include <QTemporaryDir>

namespace benchsupport {

// Benchmarked windows open no file dialog; should one be asked for, it is cancelled.
class NoDialogs : public platform::FileDialogs {
public:
    std::optional<QString> openFile(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }
};

// A printer whose dialog is always cancelled; its device is a PDF file nobody reads.
class NoPrinter : public platform::PrinterService {
public:
    bool showPrinterDialog(const QString&, unsigned) override { return false; }
    QPagedPaintDevice& printer() override { return writer_; }
    void setJobTitle(const QString&) override {}

private:
    QTemporaryDir dir_;
    QPdfWriter writer_{dir_.filePath(QStringLiteral("bench.pdf"))};
};

} // namespace benchsupport
