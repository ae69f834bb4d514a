#pragma once

#include "ledger/LedgerEntry.h"

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ledger {

class LedgerStore;

struct Exported {
    int written = 0;        // files put in the folder, the list included
    int documents = 0;      // of them the documents' PDFs
    QStringList notWritten; // the files left out, one line each naming the file and why
};

// The entries for someone who asks for them (a tax office): their list as CSV
// (発行履歴.csv) and each one's stored PDF, into the folder (made private when missing).
// A file already there, or a link or anything else under a file's name, is left alone and
// reported; every file is whole or absent, and readable by its owner only, as the ledger.
platform::Result<Exported> exportEntries(LedgerStore& store, const std::vector<LedgerEntry>& entries,
                                         const QString& folder);

inline const QString kExportListName = QStringLiteral("発行履歴.csv");

} // namespace ledger
