/*
 * Holds the table names, column types and clauses that differ between the local and server
 * ledgers, and turns ? placeholders into each engine's numbered parameters. SQLite reads ?1,
 * PostgreSQL $1.
 */
#include "ledger/SqlDialect.h"

namespace ledger {

const SqlDialect kSqliteDialect{
    "entries",
    "documents",
    "shared_files",
    "document_pages",
    "items",
    "customers",
    "number_patterns",
    "number_counters",
    "INTEGER",
    "TEXT",
    "BLOB",
    "CREATE TABLE ",
    '?',
    false,
    // Looked up among the few voids instead of joined to every entry before the sort.
    "e.id IN (SELECT voids FROM entries WHERE voids IS NOT NULL)",
};

const SqlDialect kPostgresDialect{
    "ledger_entries",
    "ledger_documents",
    "ledger_shared_files",
    "ledger_document_pages",
    "ledger_items",
    "ledger_customers",
    "ledger_number_patterns",
    "ledger_number_counters",
    "BIGINT",
    "TEXT COLLATE \"C\"",
    "BYTEA",
    "CREATE TABLE IF NOT EXISTS ",
    '$',
    true,
    "v.id IS NOT NULL",
};

QByteArray SqlDialect::parameter(int n) const {
    return parameterMark + QByteArray::number(n);
}

// Every ? becomes the next number, even one inside a quoted literal; "a = ? AND b = ?" with first
// 3 under PostgreSQL gives "a = $3 AND b = $4".
QByteArray SqlDialect::numbered(const QByteArray& sql, int first) const {
    QByteArray out;
    out.reserve(sql.size() + 8);
    int n = first;
    for (const char c : sql) {
        if (c == '?')
            out += parameter(n++);
        else
            out += c;
    }
    return out;
}

} // namespace ledger
