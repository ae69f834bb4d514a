#pragma once

#include "documents/DocumentPage.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QString>
#include <memory>
#include <optional>

class QPdfWriter;

namespace documents {

// A PDF of one or more pages in memory, each page at its designed size and drawn by
// the renderer that prints, so what goes to a printer and what is kept or exported
// as PDF are the same pages.
class PdfDocument {
public:
    explicit PdfDocument(const QString& title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // False with error() when the document cannot be started or the page not added.
    bool addPage(const DocumentPage& page);
    // Ends the document: its bytes, or none with error() (no page, a failed page).
    std::optional<QByteArray> finish();
    const QString& error() const { return error_; }

    // One page as a whole PDF; none only when the writer fails.
    static std::optional<QByteArray> ofPage(const DocumentPage& page, const QString& title);

    // The resolution pages are drawn at; text and lines stay vectors.
    static constexpr int kResolution = 1440;

private:
    bool start(const DocumentPage& page);
    void fail(const QString& error);

    QString title_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    int pages_ = 0;
    QString error_;
};

} // namespace documents
