#include "ledger/SessionIssueLog.h"

#include "ledger/DuplicateNumberCheck.h"
#include "ledger/LedgerWorker.h"
#include "platform/Prompter.h"
#include "slip/SlipSession.h"
#include "slip/TaxRules.h"

#include <QEventLoop>

namespace ledger {

bool SessionIssueLog::mayIssue(documents::DocumentKind kind, slip::SlipSession& session,
                               const documents::DocumentPage& page) {
    const IssueRecord record =
        issueRecordOf(kind, session.slip(), slip::documentRulesUnder(session.taxRules(), session.settings()),
                      page, QByteArray(), session.vars().currentFileName);
    // Searched on the ledger's worker; the window goes on answering while it waits.
    std::optional<platform::Result<std::optional<LedgerEntry>>> answer;
    QEventLoop waiting;
    QObject asker;
    worker_.read<std::optional<LedgerEntry>>(
        [record](LedgerStore& store) { return DuplicateNumberCheck(store).earlier(record); }, &asker,
        [&](platform::Result<std::optional<LedgerEntry>> found) {
            answer = std::move(found);
            waiting.quit();
        });
    if (!answer)
        waiting.exec();
    const platform::Result<std::optional<LedgerEntry>>& earlier = *answer;
    // A ledger that cannot be searched does not stop the document; recording it says why.
    if (!earlier || !*earlier)
        return true;
    return session.prompter().ask(DuplicateNumberCheck::question(**earlier, record),
                                  platform::MessageIcon::Warning, platform::MessageButtons::YesNo,
                                  QStringLiteral("発行履歴")) == platform::MessageAnswer::Yes;
}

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
        if (!outcome.id)
            prompter.tell(QStringLiteral("書類は発行しましたが、発行履歴に記録できませんでした。\n理由: ") +
                              outcome.id.reason(),
                          platform::MessageIcon::Warning, QStringLiteral("発行履歴"));
    });
}

} // namespace ledger
