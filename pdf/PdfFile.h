#pragma once

#include "documents/DocumentPage.h"
#include "documents/PdfDocument.h"

#include <QByteArray>
#include <QString>

namespace pdf {

// A PDF of one or more pages, each at its page's designed size. It is placed as every
// output of the tools is (cipher::OutputFile): written unseen in the target's folder and
// given the target's name only when complete, so a failed export leaves no partial file
// there (and an earlier file as it was); never over what is not a regular file, never
// through a link, and over an existing file only when replacing was asked for.
class PdfFile {
public:
    PdfFile(const QString& path, const QString& title, bool replace);

    // False with error() when the file cannot be started or the page not drawn.
    bool addPage(const documents::DocumentPage& page);
    // Ends the document and puts it in place; without a page nothing is written.
    bool commit();
    const QString& error() const { return error_; }
    // The bytes put in place, after a commit that succeeded.
    const QByteArray& bytes() const { return bytes_; }

private:
    void fail(const QString& error);

    QString path_;
    bool replace_;
    documents::PdfDocument document_;
    QByteArray bytes_;
    QString error_;
};

} // namespace pdf
