/*
 * Builds the SQL text for the ledger's entries table from the column specs: its CREATE statement,
 * column lists, the INSERT, and the SELECT list that searches use. It also cuts a row down to the
 * fields that are hashed. Column positions stay fixed in every list, and a column left out is
 * selected as NULL, so rows can always be read by index.
 */
#include "ledger/EntryColumns.h"

namespace ledger {

namespace {

// Listed columns are selected for EntryDetail::Listed as well as Whole; the others only for Whole.
// The e and v prefixes assume the query uses those aliases.
struct SearchedColumn {
    const char* expression;
    bool listed; // a list shows it, and the search indexes hold it
};

// In SearchColumn's order.
constexpr std::array<SearchedColumn, kSearchColumnCount> kSearchColumns{{
    {"e.id", true},
    {"e.issued_at", false},
    {"e.issued_date", true},
    {"e.kind", true},
    {"e.slip_date", true},
    {"e.slip_date_text", true},
    {"e.slip_number", true},
    {"e.party", true},
    {"e.honorific", true},
    {"e.total", true},
    {"e.rates", false},
    {"e.non_taxable", false},
    {"e.tax_inclusive", false},
    {"e.rules", false},
    {"e.registration", false},
    {"e.pdf_sha256", false},
    {"e.recorded_by", false},
    {"v.id", true},
    {"v.reason", true},
    {"v.issued_at", true},
    {"v.recorded_by", false},
}};

// A value outside the three cases falls back to the dialect's text type.
const char* typeOf(const SqlDialect& dialect, ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return dialect.integer;
    case ColumnType::Text:
        return dialect.text;
    case ColumnType::Blob:
        return dialect.blob;
    }
    return dialect.text;
}

} // namespace

QByteArray createEntriesTable(const SqlDialect& dialect) {
    QByteArray sql = QByteArray(dialect.createTable) + dialect.entries + "(";
    for (int column = 0; column < kEntryColumnCount; ++column) {
        const EntryColumnSpec& spec = kEntryColumns[static_cast<size_t>(column)];
        sql += column == 0 ? " " : ", ";
        sql += QByteArray(spec.name) + ' ' + typeOf(dialect, spec.type);
        // cId becomes the primary key and cVoids refers to an id in the same table. NOT NULL may
        // follow either.
        if (column == cId)
            sql += " PRIMARY KEY";
        else if (column == cVoids)
            sql += QByteArray(" REFERENCES ") + dialect.entries + "(id)";
        if (spec.required)
            sql += " NOT NULL";
    }
    return sql + ")";
}

QByteArray entryColumnList(const char* alias, bool withRecorder) {
    QByteArray list;
    for (int column = 0; column < kEntryColumnCount; ++column) {
        if (!list.isEmpty())
            list += ", ";
        // Without the recorder the column is selected as NULL, so the positions after it do not
        // shift.
        if (column == cRecordedBy && !withRecorder) {
            list += "NULL";
            continue;
        }
        if (alias)
            list += QByteArray(alias) + '.';
        list += kEntryColumns[static_cast<size_t>(column)].name;
    }
    return list;
}

// Keeps the fields before cHash and drops recorded_by when it is null, so a row without a recorder
// hashes one field fewer. The row must hold at least cHash fields.
std::vector<HashField> hashedFields(const std::vector<HashField>& row) {
    std::vector<HashField> fields(row.begin(), row.begin() + cHash);
    if (!fields[cRecordedBy])
        fields.erase(fields.begin() + cRecordedBy);
    return fields;
}

// Parameters are numbered 1 to kEntryColumnCount, in the same order as the column list.
QByteArray insertEntry(const SqlDialect& dialect) {
    QByteArray values;
    for (int n = 1; n <= kEntryColumnCount; ++n)
        values += (n > 1 ? ", " : "") + dialect.parameter(n);
    return QByteArray("INSERT INTO ") + dialect.entries + "(" + entryColumnList() + ") VALUES(" + values +
           ")";
}

QByteArray selectSearchColumns(EntryDetail detail, bool withRecorder) {
    QByteArray sql = "SELECT ";
    for (size_t i = 0; i < kSearchColumns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        // The recorded_by columns of the entry and of its void are selected only with
        // withRecorder.
        const bool shown = (detail == EntryDetail::Whole || kSearchColumns[i].listed) &&
                           (withRecorder || (i != sRecordedBy && i != sVoidRecordedBy));
        sql += shown ? kSearchColumns[i].expression : "NULL";
    }
    return sql;
}

} // namespace ledger
