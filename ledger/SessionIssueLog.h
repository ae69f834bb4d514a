#pragma once

#include "documents/IssueLog.h"

namespace ledger {

class LedgerWorker;

// The ledger behind the previews of the desktop program: each document printed or
// saved as PDF goes out at once and its entry is recorded aside, on the ledger's worker;
// when it cannot be, the user is told, as soon as that is known, that the document went
// out but was not recorded, and why.
class SessionIssueLog : public documents::IssueLog {
public:
    explicit SessionIssueLog(LedgerWorker& worker) : worker_(worker) {}

    void issued(documents::DocumentKind kind, slip::SlipSession& session, const documents::DocumentPage& page,
                const QByteArray& pdf) override;
    // Asks before a number the ledger holds for another document is used again.
    bool mayIssue(documents::DocumentKind kind, slip::SlipSession& session,
                  const documents::DocumentPage& page) override;

private:
    LedgerWorker& worker_;
};

} // namespace ledger
