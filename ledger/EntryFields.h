#pragma once

#include "ledger/EntryHash.h"
#include "ledger/LedgerEntry.h"

#include <QDateTime>

namespace ledger {

// The columns of an entry in stored order, the same in every store so that an entry
// hashes alike wherever it is kept. Every column but the last takes part in the hash.
enum EntryColumn {
    cId,
    cIssuedAt,
    cIssuedDate,
    cKind,
    cSlipDate,
    cSlipDateText,
    cSlipNumber,
    cParty,
    cHonorific,
    cTotal,
    cRates,
    cNonTaxable,
    cTaxInclusive,
    cRules,
    cRegistration,
    cVoids,
    cReason,
    cSlipSha256,
    cPdfSha256,
    cPrevHash,
    cHash,
};
inline constexpr int kEntryColumnCount = 21;

// The previous-entry hash of the first entry.
inline const QByteArray kNoPreviousHash(32, '\0');

bool isIntegerEntryColumn(int column);
bool isBlobEntryColumn(int column);

// An issue's fields from id to pdf_sha256, the id left empty until its place is known.
std::vector<HashField> issueFields(const IssueRecord& record);
// A void's fields likewise.
std::vector<HashField> voidFields(qint64 id, const QString& reason, const QDateTime& now);

// An entry's stored columns, id to hash, as they are hashed and copied between stores.
struct ChainedRow {
    std::vector<HashField> fields; // kEntryColumnCount of them
    std::optional<StoredDocument> files;
};

} // namespace ledger
