/*
 * Stands in for the platform printer service. Tests script dialog answers with expectDialog. The
 * code under test paints on printer(), which writes printed.pdf in a temporary folder. Afterwards
 * the test reads pdfPath and jobTitle.
 */
#pragma once

#include "platform/PrinterService.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <deque>

namespace testsupport {

// Plays the user at the printer dialog; the printer is a PDF file in a private folder.
class ScriptedPrinterService : public platform::PrinterService {
public:
    ScriptedPrinterService();
    ~ScriptedPrinterService() override;

    ScriptedPrinterService& expectDialog(const QString& title, unsigned options, bool accept);
    bool showPrinterDialog(const QString& title, unsigned options) override;
    QPagedPaintDevice& printer() override { return writer_; }
    // The title is kept for the test and also set as the PDF's own title.
    void setJobTitle(const QString& title) override {
        jobTitle_ = title;
        writer_.setTitle(title);
    }
    // Must name the same file the constructor gives writer_.
    QString pdfPath() const { return dir_.filePath(QStringLiteral("printed.pdf")); }
    const QString& jobTitle() const { return jobTitle_; }

private:
    struct Expected {
        QString title;
        unsigned options;
        bool accept;
    };
    // Must stay declared above writer_, whose constructor uses this folder's path.
    QTemporaryDir dir_;
    QPdfWriter writer_;
    std::deque<Expected> expected_;
    QString jobTitle_;
};

} // namespace testsupport
