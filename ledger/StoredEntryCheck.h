#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace ledger {

// What an append found when it read its entry back, before it commits: exactly its one
// row (and its files' row, when it has files) went in, and the hash read back is the one
// it computed. A trigger or rule that drops or changes the row is found here, instead of
// the entry being reported as recorded. Empty when all is as it should be.
struct StoredEntryCheck {
    qint64 id = 0;
    qint64 entryRows = 0;           // rows the entry's INSERT added
    std::optional<qint64> fileRows; // rows the files' INSERT added, when there were files
    std::optional<QByteArray> hashReadBack;
    QByteArray hash;
};

std::optional<QString> storedEntryProblem(const QString& location, const StoredEntryCheck& check);

} // namespace ledger
