#pragma once

#include "documents/DocumentKind.h"
#include "ledger/LedgerEntry.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace documents {
class DocumentPage;
}
namespace slip {
class Slip;
struct DocumentRules;
} // namespace slip

namespace ledger {

class LedgerStore;

// What one issued document puts into the ledger, taken from the slip it was made from
// (computed as it was printed), the page that went out and its PDF.
IssueRecord issueRecordOf(documents::DocumentKind kind, const slip::Slip& slip,
                          const slip::DocumentRules& rules, const documents::DocumentPage& page,
                          const QByteArray& pdf, const QString& slipPath,
                          const QDateTime& now = QDateTime::currentDateTimeUtc());

// How recording one document went, in words for the user.
struct RecordOutcome {
    bool ok = false;
    qint64 id = 0;
    QString error;  // why it was not recorded
    QString notice; // said even when it was: a damaged ledger set aside
};

// Records issued documents in a ledger, opening it for recording at the first one.
class IssueRecorder {
public:
    explicit IssueRecorder(LedgerStore& store) : store_(store) {}

    RecordOutcome record(const IssueRecord& record);
    // Before the document is issued: an earlier one of the same kind and number with another
    // amount or counterparty (DuplicateNumberCheck). What opening the ledger had to say
    // comes with the next record's outcome.
    platform::Result<std::optional<LedgerEntry>> earlierWithSameNumber(const IssueRecord& record);

private:
    // Opens the ledger for recording at the first call; the notices go into outcome.
    bool open(RecordOutcome& outcome);

    QString pendingNotice_;
    LedgerStore& store_;
    bool opened_ = false;
    bool toldQueued_ = false;
};

// The sentence that tells that entries wait for the ledger's server.
QString queuedNotice();
// The same when the server answered but did not finish within its time limit.
QString busyQueuedNotice();
// The same when the server answered but refused the connection (no such role or database).
QString refusedQueuedNotice();

// The sentences that tell that the opening check found the chain broken at an entry.
QString brokenChainNotice(qint64 id);
// The chain of entries could not be checked on opening, and why.
QString uncheckedChainNotice(const QString& reason);
// What the opening check of the chain found that the user should be told, or nothing
// when it holds.
QString chainNotice(const platform::Result<std::optional<qint64>>& chain);

// The sentence that tells that the ledger's folder or file was open to others and was closed.
QString madePrivateNotice(const QString& path);

// The sentence that tells where a damaged ledger was put.
QString setAsideNotice(const QString& setAside);

} // namespace ledger
