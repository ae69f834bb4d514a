#pragma once

#include "documents/DocumentKind.h"
#include "ledger/CustomerList.h"
#include "ledger/LedgerEntry.h"
#include "ledger/LedgerNotices.h"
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
    // The entry's number (0 while it waits for the server), or why it was not recorded.
    platform::Result<qint64> id = qint64(0);
    QString notice; // said whether it was recorded or not: a damaged ledger set aside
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
    // Before the document is made from a slip without a number: the next number of the
    // kind's pattern, taken for good (LedgerStore::takeNumber); empty when the kind has no
    // pattern. A failure means no number could be taken: nothing is to be issued.
    platform::Result<QString> takeNumber(documents::DocumentKind kind, const QDate& slipDate);
    // The customer kept under that name, not retired, or none, from the store recorded to.
    platform::Result<std::optional<StoredCustomer>> customerNamed(const QString& name);

private:
    // Opens the ledger for recording at the first call; the notices go into notice.
    platform::Result<> open(QString& notice);

    QString pendingNotice_;
    LedgerStore& store_;
    bool opened_ = false;
    bool toldQueued_ = false;
};

} // namespace ledger
