#include "pdf/PdfFile.h"

#include "platform/FileSystem.h"

#include <QSaveFile>

namespace pdf {

PdfFile::PdfFile(const QString& path, const QString& title) : path_(path), document_(title) {}

void PdfFile::fail(const QString& error) {
    if (error_.isEmpty())
        error_ = error;
}

bool PdfFile::addPage(const documents::DocumentPage& page) {
    if (document_.addPage(page))
        return true;
    fail(document_.error());
    return false;
}

bool PdfFile::commit() {
    const std::optional<QByteArray> bytes = document_.finish();
    if (!bytes) {
        fail(document_.error());
        return false;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(file.errorString());
        return false;
    }
    // The whole document or nothing: a short write fails the commit.
    QString error;
    if (file.write(*bytes) != bytes->size() || !platform::commitWhole(file, &error)) {
        fail(error.isEmpty() ? file.errorString() : error);
        return false;
    }
    bytes_ = *bytes;
    return true;
}

} // namespace pdf
