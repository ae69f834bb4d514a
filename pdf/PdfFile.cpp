/*
 * Wraps a PdfDocument bound to one output path: pages are added to the document, and commit
 * finishes it, writes the bytes through cipher::OutputFile and places the file, keeping the bytes
 * only when that succeeds. fail keeps only the first error, so error() names the step that failed
 * first rather than a later consequence of it.
 */
#include "pdf/PdfFile.h"

#include "crypt/OutputFile.h"

namespace pdf {

PdfFile::PdfFile(const QString& path, const QString& title, bool replace)
    : path_(path), replace_(replace), document_(title) {}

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
    cipher::OutputFile file(path_);
    if (!file.isOpen()) {
        fail(file.error());
        return false;
    }
    // The whole document or nothing: a short write fails the commit.
    if (file.device().write(*bytes) != bytes->size()) {
        fail(file.device().errorString());
        return false;
    }
    // replace_ passes --force through, so an existing target is replaced only when that was asked
    // for.
    const cipher::PlaceResult placed = file.place(replace_);
    switch (placed.status) {
    case cipher::PlaceResult::Status::Placed:
        break;
    case cipher::PlaceResult::Status::Exists:
        fail(cipher::kTargetExists);
        return false;
    case cipher::PlaceResult::Status::NotAFile:
        fail(cipher::kTargetNotAFile);
        return false;
    case cipher::PlaceResult::Status::Failed:
        fail(placed.error);
        return false;
    }
    // bytes_ is set only here, so it stays empty after any failed commit.
    bytes_ = *bytes;
    return true;
}

} // namespace pdf
