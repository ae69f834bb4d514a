#pragma once

#include "ledger/LedgerFilter.h"
#include "ledger/LedgerRows.h"

#include <QByteArray>
#include <vector>

namespace ledger {

// A search's conditions as fixed SQL with numbered parameters, and their values: no
// value of a filter ever becomes part of the statement.
struct SearchConditions {
    QByteArray sql = " WHERE e.voids IS NULL";
    std::vector<SqlValue> values;

    // condition holds one ?, which becomes the next parameter.
    void add(const SqlDialect& dialect, const char* condition, SqlValue value);
};

// The filter's conditions; a part of a counterparty's name is the store's own
// condition (partyCondition, with one ?, on partyValue), as each finds names its way.
SearchConditions searchConditions(const SqlDialect& dialect, const LedgerFilter& filter,
                                  const char* partyCondition, SqlValue partyValue);

// " ORDER BY …", ties by number, as both stores order: text by its bytes, no total
// before any total.
QByteArray searchOrder(const SqlDialect& dialect, const LedgerOrder& order);

} // namespace ledger
