#pragma once

#include "ledger/EntryHash.h"
#include "ledger/LedgerFilter.h"
#include "ledger/SqlDialect.h"

#include <QByteArray>
#include <array>
#include <vector>

namespace ledger {

// The columns of an entry in stored order, the same in every store so that an entry
// hashes alike wherever it is kept. Every column but the last takes part in the hash;
// recorded_by only when it holds a name, so the entries of a ledger made before it was
// kept hash as they did (hashedFields).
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
    cRecordedBy,
    cPrevHash,
    cHash,
    kEntryColumnCount
};

enum class ColumnType { Integer, Text, Blob };

struct EntryColumnSpec {
    const char* name;
    ColumnType type;
    bool required; // NOT NULL
};

// Each column once: the tables of both stores, their INSERT and the lists they select
// are made from this. An issue (voids NULL) or the void of an earlier issue; entries
// are numbered 1, 2, … without gaps, so a missing one shows.
inline constexpr std::array<EntryColumnSpec, kEntryColumnCount> kEntryColumns{{
    {"id", ColumnType::Integer, false},
    {"issued_at", ColumnType::Text, true},
    {"issued_date", ColumnType::Text, true},
    {"kind", ColumnType::Text, true},
    {"slip_date", ColumnType::Text, false},
    {"slip_date_text", ColumnType::Text, true},
    {"slip_number", ColumnType::Text, true},
    {"party", ColumnType::Text, true},
    {"honorific", ColumnType::Text, true},
    {"total", ColumnType::Integer, false},
    {"rates", ColumnType::Text, true},
    {"non_taxable", ColumnType::Integer, true},
    {"tax_inclusive", ColumnType::Integer, true},
    {"rules", ColumnType::Text, true},
    {"registration", ColumnType::Text, true},
    {"voids", ColumnType::Integer, false},
    {"reason", ColumnType::Text, true},
    {"slip_sha256", ColumnType::Blob, false},
    {"pdf_sha256", ColumnType::Blob, false},
    // Who recorded it: the login name locally, the database role on the server.
    {"recorded_by", ColumnType::Text, false},
    {"prev_hash", ColumnType::Blob, true},
    {"hash", ColumnType::Blob, true},
}};

constexpr bool isIntegerEntryColumn(int column) {
    return kEntryColumns[static_cast<size_t>(column)].type == ColumnType::Integer;
}
constexpr bool isBlobEntryColumn(int column) {
    return kEntryColumns[static_cast<size_t>(column)].type == ColumnType::Blob;
}

// "CREATE TABLE entries(…)": the id is the key, a void references the issue it cancels.
QByteArray createEntriesTable(const SqlDialect& dialect);
// "id, issued_at, …, hash", each column prefixed with alias and a dot when one is given.
// A ledger made before recorded_by was kept, and not given it since (read-only), selects
// NULL in its place.
QByteArray entryColumnList(const char* alias = nullptr, bool withRecorder = true);
// The fields an entry's hash is over: id to prev_hash, recorded_by left out when empty.
std::vector<HashField> hashedFields(const std::vector<HashField>& row);
// "INSERT INTO entries(…) VALUES(…)" with every column a parameter, in column order.
QByteArray insertEntry(const SqlDialect& dialect);

// A search's columns, in the order every store selects them (selectSearchColumns): the
// entry's, then id, reason, time and recorder of the void that cancels it, if any. A list selects
// NULL for what it does not show.
enum SearchColumn {
    sId,
    sIssuedAt,
    sIssuedDate,
    sKind,
    sSlipDate,
    sSlipDateText,
    sSlipNumber,
    sParty,
    sHonorific,
    sTotal,
    sRates,
    sNonTaxable,
    sTaxInclusive,
    sRules,
    sRegistration,
    sPdfSha256,
    sRecordedBy,
    sVoidId,
    sVoidReason,
    sVoidedAt,
    sVoidRecordedBy,
    kSearchColumnCount
};

// "SELECT " and the search's columns, for either detail; the store adds "FROM" its table
// as e, left-joined as v on v.voids = e.id. withRecorder as for entryColumnList.
QByteArray selectSearchColumns(EntryDetail detail, bool withRecorder = true);

} // namespace ledger
