#include "ledger/SessionIssueLog.h"

#include "ledger/DuplicateNumberCheck.h"

#include "platform/Prompter.h"
#include "slip/SlipSession.h"
#include "slip/TaxRules.h"

namespace ledger {

bool SessionIssueLog::mayIssue(documents::DocumentKind kind, slip::SlipSession& session,
                               const documents::DocumentPage& page) {
    const IssueRecord record =
        issueRecordOf(kind, session.slip(), slip::documentRulesUnder(session.taxRules(), session.settings()),
                      page, QByteArray(), session.vars().currentFileName);
    const platform::Result<std::optional<LedgerEntry>> earlier = recorder_.earlierWithSameNumber(record);
    // A ledger that cannot be searched does not stop the document; recording it says why.
    if (!earlier || !*earlier)
        return true;
    return session.prompter().ask(DuplicateNumberCheck::question(**earlier, record),
                                  platform::MessageIcon::Warning, platform::MessageButtons::YesNo,
                                  QStringLiteral("発行履歴")) == platform::MessageAnswer::Yes;
}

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
