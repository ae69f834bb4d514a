#pragma once

#include "ledger/LedgerEntry.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ledger {

class LedgerStore;

struct ExportResult {
    bool ok = false;
    int written = 0;    // files put in the folder, the list included
    QStringList errors; // one line each, naming the file
};

// The entries for someone who asks for them (a tax office): their list as CSV
// (発行履歴.csv) and each one's stored PDF, into the folder (made when missing). A
// file already there is left alone and reported; every file is whole or absent.
ExportResult exportEntries(LedgerStore& store, const std::vector<LedgerEntry>& entries,
                           const QString& folder);

inline const QString kExportListName = QStringLiteral("発行履歴.csv");

} // namespace ledger
