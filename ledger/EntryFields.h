#pragma once

#include "ledger/EntryColumns.h"
#include "ledger/EntryHash.h"
#include "ledger/LedgerEntry.h"
#include "ledger/LedgerFilter.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QSet>
#include <optional>
#include <vector>

namespace ledger {

// The previous-entry hash of the first entry.
inline const QByteArray kNoPreviousHash(32, '\0');

// An issue's fields from id to pdf_sha256, the id left empty until its place is known.
std::vector<HashField> issueFields(const IssueRecord& record);
// A void's fields likewise.
std::vector<HashField> voidFields(qint64 id, const QString& reason, const QDateTime& now);

// An entry's texts must be stored whole in every store: a NUL would be cut off by the
// server's text parameters, and the server's copy would no longer match its hash. Why
// the fields (id … pdf_sha256) cannot be recorded, or nothing when they can.
std::optional<QString> unstorableText(const std::vector<HashField>& fields);

// The stored spellings read back: "2026-03-31", "2026-03-31T09:00:00.000Z" and the kind's
// ASCII name. They are read at every row of a list, so the ledger's own spellings are
// parsed directly; any other goes to Qt's parser.
QDate storedDate(QByteArrayView text);
QDateTime storedInstant(QByteArrayView text);
documents::DocumentKind storedKind(QByteArrayView text);

// An entry from a search's row; a listed one leaves alone the columns it selects as
// NULL. Row gives isNull, view (the stored bytes), text, integer and blob by column.
template <class Row> LedgerEntry searchedEntry(const Row& row, EntryDetail detail = EntryDetail::Whole) {
    LedgerEntry entry;
    entry.id = row.integer(sId);
    entry.issuedDate = storedDate(row.view(sIssuedDate));
    entry.kind = storedKind(row.view(sKind));
    if (!row.isNull(sSlipDate))
        entry.slipDate = storedDate(row.view(sSlipDate));
    entry.slipDateText = row.text(sSlipDateText);
    entry.slipNumber = row.text(sSlipNumber);
    entry.party = row.text(sParty);
    entry.honorific = row.text(sHonorific);
    if (!row.isNull(sTotal))
        entry.total = row.integer(sTotal);
    if (detail == EntryDetail::Whole) {
        entry.issuedAt = storedInstant(row.view(sIssuedAt));
        entry.rates = decodeRates(row.text(sRates));
        entry.nonTaxable = row.integer(sNonTaxable);
        entry.taxInclusive = row.integer(sTaxInclusive) != 0;
        entry.rules = row.text(sRules);
        entry.registrationNumber = row.text(sRegistration);
        if (!row.isNull(sPdfSha256))
            entry.pdfSha256 = row.blob(sPdfSha256);
        if (!row.isNull(sRecordedBy))
            entry.recordedBy = row.text(sRecordedBy);
    }
    if (!row.isNull(sVoidId)) {
        entry.voidedBy = row.integer(sVoidId);
        entry.voidReason = row.text(sVoidReason);
        entry.voidedAt = storedInstant(row.view(sVoidedAt));
        if (!row.isNull(sVoidRecordedBy))
            entry.voidRecordedBy = row.text(sVoidRecordedBy);
    }
    return entry;
}

// The counterparties, honorifics and slip dates of a long list repeat: its entries share
// one copy of each instead of holding tens of thousands of equal strings.
class RepeatedTexts {
public:
    LedgerEntry shared(LedgerEntry entry);

private:
    void share(QString& text, QString& last);
    QSet<QString> seen_;
    QString lastParty_;
    QString lastHonorific_;
    QString lastSlipDate_;
};

// An entry's stored columns, id to hash, as they are hashed and copied between stores.
struct ChainedRow {
    std::vector<HashField> fields; // kEntryColumnCount of them
    std::optional<StoredDocument> files;
};

} // namespace ledger
