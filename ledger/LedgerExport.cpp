/*
 * Exports ledger entries into a folder. exportEntries makes the folder if it is missing, writes
 * the CSV list of every entry, then writes each stored PDF except payments, each through writeNew.
 * writeNew writes the bytes into a cipher::OutputFile opened for owner-only access and places it
 * under its name only after every byte went in. Each outcome becomes a line of errors. Only a
 * folder that cannot be made fails the whole export; any other file that cannot be written is
 * named in notWritten and the rest still go.
 */
#include "ledger/LedgerExport.h"

#include "crypt/OutputFile.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace ledger {

namespace {

// Written whole or not at all, and never over anything that is there.
bool writeNew(const QString& path, const QByteArray& bytes, QStringList& errors) {
    // The output is opened with owner-only access, so the file carries the same access as the
    // ledger whatever the process's defaults are.
    cipher::OutputFile file(path, cipher::OutputFile::Access::OwnerOnly);
    if (!file.isOpen()) {
        errors << path + QStringLiteral(": 書き込めません（") + file.error() + QStringLiteral("）");
        return false;
    }
    // A short write returns here, so place is never reached and nothing is placed under path.
    if (file.device().write(bytes) != bytes.size()) {
        errors << path + QStringLiteral(": 書き込めません（") + file.device().errorString() +
                      QStringLiteral("）");
        return false;
    }
    // place is called with false; Exists and NotAFile each get their own message, and Failed falls
    // through to the general message below, which carries the reason place gave.
    const cipher::PlaceResult placed = file.place(false);
    switch (placed.status) {
    case cipher::PlaceResult::Status::Placed:
        return true;
    case cipher::PlaceResult::Status::Exists:
        errors << path + QStringLiteral(": 既にあります");
        return false;
    case cipher::PlaceResult::Status::NotAFile:
        errors << path + QStringLiteral(": ") + cipher::kTargetNotAFile;
        return false;
    case cipher::PlaceResult::Status::Failed:
        break;
    }
    errors << path + QStringLiteral(": 書き込めません（") + placed.error + QStringLiteral("）");
    return false;
}

// The folder, made readable by its owner only when it is made here.
bool makeFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // mkpath makes any missing parent folders, and its result is not checked; the mkdir below
    // decides.
    QDir().mkpath(info.absolutePath());
    // mkdir with 0700 makes the folder owner-only, and a folder that already existed keeps its
    // mode because the early return skipped this. If mkdir fails, for example because another
    // process made the folder meanwhile, the folder is still accepted when it now exists as a
    // directory.
    return ::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0700) == 0 ||
           QFileInfo(folder).isDir();
}

} // namespace

platform::Result<Exported> exportEntries(LedgerStore& store, const std::vector<LedgerEntry>& entries,
                                         const QString& folder) {
    if (!makeFolder(folder))
        return platform::Failure{folder + QStringLiteral(": フォルダーを作成できません")};
    Exported result;
    const QDir dir(folder);
    // The list is written first and covers every entry, payments included, so it adds to written
    // but never to documents. For example, three entries, one a payment, with both PDFs stored,
    // give written 3 and documents 2.
    if (writeNew(dir.filePath(kExportListName), ledgerCsv(entries), result.notWritten))
        ++result.written;
    for (const LedgerEntry& entry : entries) {
        // A payment is a line of the list; it was never a page.
        if (entry.kind == documents::DocumentKind::PaymentReceived)
            continue;
        const QString path = dir.filePath(exportedPdfName(entry));
        const platform::Result<std::optional<StoredDocument>> stored = store.document(entry.id);
        // Either a failed read or no stored document leaves this PDF out. It is reported under its
        // would-be path and the entry's id, and the loop goes on.
        if (!stored || !*stored) {
            result.notWritten << path + QStringLiteral(": 発行記録 ") + QString::number(entry.id) +
                                     QStringLiteral(" の PDF を読めません");
            continue;
        }
        if (writeNew(path, (*stored)->pdf, result.notWritten)) {
            ++result.written;
            ++result.documents;
        }
    }
    return result;
}

} // namespace ledger
