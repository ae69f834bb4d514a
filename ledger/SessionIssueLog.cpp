#include "ledger/SessionIssueLog.h"

#include "platform/Prompter.h"
#include "slip/SlipSession.h"
#include "slip/TaxRules.h"

namespace ledger {

void SessionIssueLog::issued(documents::DocumentKind kind, slip::SlipSession& session,
                             const documents::DocumentPage& page, const QByteArray& pdf) {
    const IssueRecord record =
        issueRecordOf(kind, session.slip(), slip::documentRulesUnder(session.taxRules(), session.settings()),
                      page, pdf, session.vars().currentFileName);
    const RecordOutcome outcome = recorder_.record(record);
    if (!outcome.notice.isEmpty())
        session.prompter().tell(outcome.notice, platform::MessageIcon::Information,
                                QStringLiteral("発行履歴"));
    if (!outcome.ok)
        session.prompter().tell(
            QStringLiteral("書類は発行しましたが、発行履歴に記録できませんでした。\n理由: ") + outcome.error,
            platform::MessageIcon::Warning, QStringLiteral("発行履歴"));
}

} // namespace ledger
