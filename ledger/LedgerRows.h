#pragma once

#include "ledger/EntryHash.h"
#include "ledger/SqlDialect.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

namespace ledger {

// A value bound to a statement: NULL, a number, a text or bytes.
using SqlValue = std::variant<std::monostate, qint64, QString, QByteArray>;
// A row as stored: a number or text as its text, bytes as they are, NULL as none (as
// the entries' columns take part in their hash).
using SqlRow = std::vector<HashField>;

// What the chain asks of a store: its statements run in the store's own connection,
// written once in the dialect the store names. Each store only translates.
class LedgerRows {
public:
    virtual ~LedgerRows() = default;

    virtual const SqlDialect& dialect() const = 0;
    // The rows a query gives; the failure says the ledger could not be read, and why.
    virtual platform::Result<std::vector<SqlRow>> select(const QByteArray& sql,
                                                         const std::vector<SqlValue>& values) = 0;
    // Runs a statement that adds rows: how many it added; the failure says the ledger
    // could not be written, and why.
    virtual platform::Result<qint64> change(const QByteArray& sql, const std::vector<SqlValue>& values) = 0;
    // Where the ledger is, for messages.
    virtual QString location() const = 0;
    // Whether its entries' table has recorded_by: a ledger made before it was kept, opened
    // where it cannot be added, selects NULL instead.
    virtual bool keepsRecorder() const { return true; }
};

} // namespace ledger
