#pragma once

#include <QByteArray>

namespace ledger {

// What differs between the SQL of the local ledger (SQLite) and the server's
// (PostgreSQL); everything else is written once for both.
struct SqlDialect {
    const char* entries;   // the table of entries
    const char* documents; // the table of stored files
    // A file shared by several documents (a combined PDF), stored once, and where in it
    // each document's pages are.
    const char* sharedFiles;
    const char* documentPages;
    const char* items;     // the business's items (品目)
    const char* customers; // the business's customers (取引先)
    // The patterns of 伝票番号 per document kind, and their counters (DocumentNumbering).
    const char* numberPatterns;
    const char* numberCounters;
    const char* integer; // the column types
    // Text compares by its bytes in both, so the same filters find the same rows in the
    // same order: the server's columns say so ("C"), whatever locale it was made with.
    const char* text;
    const char* blob;
    // How a table is made: the local ledger makes its tables once, in one transaction
    // with its version; the server's programs may race to make them.
    const char* createTable;
    char parameterMark;        // '?' or '$', followed by the parameter's number
    bool orderNullsExplicitly; // NULLs placed by a clause, not by the engine's default
    // Whether an entry is voided, as a list is ordered by it.
    const char* voidedOrder;

    // The n-th parameter (from 1).
    QByteArray parameter(int n) const;
    // Each ? of sql as the next parameter, numbered from first.
    QByteArray numbered(const QByteArray& sql, int first) const;
};

extern const SqlDialect kSqliteDialect;
extern const SqlDialect kPostgresDialect;

} // namespace ledger
