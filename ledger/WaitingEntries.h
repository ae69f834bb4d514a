#pragma once

#include "ledger/LedgerEntry.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace ledger {

// Entries recorded while the ledger's server could not be reached, kept until it answers.
class WaitingEntries {
public:
    virtual ~WaitingEntries() = default;

    // How many wait; none when nothing was ever queued.
    virtual platform::Result<qint64> waiting() = 0;
    // The same entries, oldest first, read from where they wait without the server.
    virtual platform::Result<std::vector<IssueRecord>> waitingRecords() = 0;
    // Sends them, in the order they were issued: how many went. One the server refuses is
    // set aside and told in takeNotices().
    virtual platform::Result<qint64> sendWaiting() = 0;
    // What the user should be told of that happened on the way (entries of the queue set
    // aside while sending, whichever call sent them), each once.
    virtual QStringList takeNotices() = 0;
};

} // namespace ledger
