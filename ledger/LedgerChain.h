#pragma once

#include "ledger/ChainReport.h"
#include "ledger/EntryFields.h"
#include "ledger/LedgerRows.h"
#include "ledger/StoredEntryCheck.h"
#include "platform/Result.h"

#include <QString>
#include <optional>
#include <vector>

namespace ledger {

// The newest entry of a ledger as the next one links to it: none yet is number 0 with
// the first entry's previous hash.
struct ChainLink {
    qint64 id = 0;
    QByteArray hash = kNoPreviousHash;
};

// The check of entries read in order from the first: each one numbered after the one
// before, linked to its hash, and its own hash over its fields.
class ChainRun {
public:
    std::optional<ChainBreak> check(const ChainedRow& row);
    // An issue's stored files against the hashes in its entry.
    static std::optional<ChainBreak> checkFiles(const ChainedRow& row);

private:
    QByteArray previous_ = kNoPreviousHash;
    qint64 expected_ = 1;
};

// The rules of the chain of entries, the same for every store: the link a new entry
// takes, which voids are allowed, and the checks of the stored entries. The statements
// are written once here; each store runs them in its own dialect (LedgerRows).
class LedgerChain {
public:
    explicit LedgerChain(LedgerRows& rows) : rows_(rows) {}

    // The newest entry, which a new one links to.
    platform::Result<ChainLink> newest();
    // An entry's fields from id to pdf_sha256 (the id left empty) placed after newest:
    // its number, who recorded it, the hash before it and its own hash filled in,
    // kEntryColumnCount in all.
    static std::vector<HashField> linked(std::vector<HashField> fields, const ChainLink& newest,
                                         const QString& recordedBy);
    // Why the issue numbered target cannot be voided (none there, or voided already), or
    // nothing when it can; a failure when the ledger could not be read.
    platform::Result<std::optional<QString>> voidRefusal(qint64 target);
    // Adds a linked entry and, for an issue, its files, then reads its hash back: what
    // went in, for storedEntryProblem.
    platform::Result<StoredEntryCheck> insert(const std::vector<HashField>& fields,
                                              const StoredDocument* files);

    // The check at every opening, quick enough for ten years of entries: the numbering
    // and each link to the hash before, then the newest entry's hash over its fields. The
    // first entry where it breaks, or nothing when it holds; a failure when it could not
    // be checked. A changed field further back is found by verify.
    platform::Result<std::optional<qint64>> firstBrokenLink();
    // Every entry's number, link and hash, and every issue's files against their hashes.
    platform::Result<ChainReport> verify();

    // An issue's stored files, or nothing when there is no entry of that number (a void's
    // are none).
    platform::Result<std::optional<StoredDocument>> document(qint64 id);
    // The tables of files shared by several documents, for a store to make when they are missing.
    static std::vector<QByteArray> sharedFilesSchema(const SqlDialect& dialect);

    // Entries as stored, from id on, at most count, with their files: for copying to
    // another store with their numbers and hashes.
    platform::Result<std::vector<ChainedRow>> chainedRows(qint64 from, int count);

private:
    LedgerRows& rows_;
};

} // namespace ledger
