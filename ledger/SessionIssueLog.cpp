#include "ledger/SessionIssueLog.h"

#include "ledger/LedgerWorker.h"
#include "platform/Prompter.h"
#include "slip/SlipSession.h"
#include "slip/TaxRules.h"

namespace ledger {

void SessionIssueLog::issued(documents::DocumentKind kind, slip::SlipSession& session,
                             const documents::DocumentPage& page, const QByteArray& pdf) {
    // Taken from the slip now, as it was printed: the user may change it while the entry
    // is recorded.
    IssueRecord record =
        issueRecordOf(kind, session.slip(), slip::documentRulesUnder(session.taxRules(), session.settings()),
                      page, pdf, session.vars().currentFileName);
    platform::Prompter& prompter = session.prompter();
    worker_.record(std::move(record), &worker_, [&prompter](const RecordOutcome& outcome) {
        if (!outcome.notice.isEmpty())
            prompter.tell(outcome.notice, platform::MessageIcon::Information, QStringLiteral("発行履歴"));
        if (!outcome.ok)
            prompter.tell(QStringLiteral("書類は発行しましたが、発行履歴に記録できませんでした。\n理由: ") +
                              outcome.error,
                          platform::MessageIcon::Warning, QStringLiteral("発行履歴"));
    });
}

} // namespace ledger
