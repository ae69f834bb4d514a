#include "ledger/LedgerExport.h"

#include "ledger/LedgerCsv.h"
#include "ledger/LedgerStore.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace ledger {

namespace {

// Written whole or not at all, and never over a file that is there.
bool writeNew(const QString& path, const QByteArray& bytes, QStringList& errors) {
    if (QFileInfo::exists(path)) {
        errors << path + QStringLiteral(": 既にあります");
        return false;
    }
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !platform::commitWhole(file, &error)) {
        errors << path + QStringLiteral(": 書き込めません（") +
                      (error.isEmpty() ? file.errorString() : error) + QStringLiteral("）");
        return false;
    }
    return true;
}

} // namespace

ExportResult exportEntries(LedgerStore& store, const std::vector<LedgerEntry>& entries,
                           const QString& folder) {
    ExportResult result;
    if (!QDir().mkpath(folder)) {
        result.errors << folder + QStringLiteral(": フォルダーを作成できません");
        return result;
    }
    const QDir dir(folder);
    if (writeNew(dir.filePath(kExportListName), ledgerCsv(entries), result.errors))
        ++result.written;
    for (const LedgerEntry& entry : entries) {
        const QString path = dir.filePath(exportedPdfName(entry));
        const std::optional<StoredDocument> stored = store.document(entry.id);
        if (!stored) {
            result.errors << path + QStringLiteral(": 発行記録 ") + QString::number(entry.id) +
                                 QStringLiteral(" の PDF を読めません");
            continue;
        }
        if (writeNew(path, stored->pdf, result.errors))
            ++result.written;
    }
    result.ok = result.errors.isEmpty();
    return result;
}

} // namespace ledger
