#pragma once

#include "ledger/LedgerEntry.h"
#include "platform/Result.h"

#include <optional>

namespace ledger {

class LedgerStore;

// A number used twice: before a document is issued, the ledger is searched for one of
// the same kind and 伝票番号, not voided, with another amount or counterparty. The
// same slip issued again (same amount and counterparty) is a reprint and passes; a slip
// without a number is never checked.
class DuplicateNumberCheck {
public:
    // The store is open.
    explicit DuplicateNumberCheck(LedgerStore& store) : store_(store) {}

    // The earlier entry, or none; a failure when the ledger could not be searched.
    platform::Result<std::optional<LedgerEntry>> earlier(const IssueRecord& record);

    // The question put to the user, naming the earlier entry's dates and amount.
    static QString question(const LedgerEntry& earlier, const IssueRecord& record);

private:
    LedgerStore& store_;
};

} // namespace ledger
