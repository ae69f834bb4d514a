#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace ledger {

// Where a run of entries stops holding together, and why, in words for the user. A
// break that is not one entry's (what the searches read against the entries) is at 0.
struct ChainBreak {
    qint64 at = 0;
    QString why;
};

// What a full check found: how many entries hold, and the first that does not.
struct ChainReport {
    qint64 entries = 0;
    std::optional<ChainBreak> broken;
};

} // namespace ledger
