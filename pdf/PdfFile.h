#pragma once

#include "documents/DocumentPage.h"

#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <memory>

class QPdfWriter;

namespace pdf {

// A PDF of one or more pages, each at its page's designed size. It is written
// beside the target and takes the target's name only when complete, so a failed
// export leaves no partial file there (and an earlier file as it was).
class PdfFile {
public:
    PdfFile(const QString& path, const QString& title);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // False with error() when the file cannot be started or the page not drawn.
    bool addPage(const documents::DocumentPage& page);
    // Ends the document and puts it in place; without a page nothing is written.
    bool commit();
    const QString& error() const { return error_; }

    // The resolution pages are drawn at; text and lines stay vectors.
    static constexpr int kResolution = 1440;

private:
    bool start(const documents::DocumentPage& page);
    void fail(const QString& error);

    QString title_;
    QSaveFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    int pages_ = 0;
    QString error_;
};

} // namespace pdf
