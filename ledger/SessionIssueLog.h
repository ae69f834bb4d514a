#pragma once

#include "documents/IssueLog.h"
#include "ledger/IssueRecorder.h"

namespace ledger {

class LedgerStore;

// The ledger behind the previews of the desktop program: each document printed or
// saved as PDF is recorded; when it cannot be, the user is told plainly that the
// document went out but was not recorded, and why.
class SessionIssueLog : public documents::IssueLog {
public:
    explicit SessionIssueLog(LedgerStore& store) : recorder_(store) {}

    void issued(documents::DocumentKind kind, slip::SlipSession& session, const documents::DocumentPage& page,
                const QByteArray& pdf) override;
    // Asks before a number the ledger holds for another document is used again.
    bool mayIssue(documents::DocumentKind kind, slip::SlipSession& session,
                  const documents::DocumentPage& page) override;

private:
    IssueRecorder recorder_;
};

} // namespace ledger
