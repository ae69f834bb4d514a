#pragma once

#include "ledger/EntryFields.h"
#include "ledger/LedgerQueue.h"
#include "ledger/LedgerRows.h"
#include "ledger/LedgerStore.h"
#include "ledger/PgConnection.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace ledger {

// How copying a local ledger to the server went.
struct CopyResult {
    bool ok = false;
    qint64 copied = 0;  // entries added to the server
    qint64 matched = 0; // entries the server already held, the same
    QString error;
};

// The ledger on a PostgreSQL server shared by the office's computers, through libpq.
// The same entries and chain as the local ledger; appends from every program on every
// computer take turns under one transaction-level advisory lock, so the chain stays one.
// While the server cannot be reached, issues wait in a local queue and are sent, in
// order, as soon as it answers again.
class PgLedgerStore : public LedgerStore, public LedgerRows {
public:
    // connection: the libpq connection string of the setting; queuePath: the local queue.
    PgLedgerStore(QString connection, QString queuePath);

    OpenResult open(Access access) override;
    AppendResult append(const IssueRecord& record) override;
    AppendResult voidEntry(qint64 id, const QString& reason) override;
    QueryResult query(const LedgerFilter& filter, const LedgerOrder& order, qint64 offset = 0,
                      qint64 limit = -1, EntryDetail detail = EntryDetail::Whole) override;
    std::optional<LedgerSummary> summarise(const LedgerFilter& filter) override;
    std::optional<LedgerEntry> entry(qint64 id) override;
    std::optional<StoredDocument> document(qint64 id) override;
    std::vector<Counterparty> counterparties(int limit) override;
    VerifyResult verify() override;
    QString location() const override;
    qint64 waiting() override;
    SendResult sendWaiting() override;
    QStringList takeNotices() override;

    const SqlDialect& dialect() const override { return kPostgresDialect; }
    platform::Result<std::vector<SqlRow>> select(const QByteArray& sql,
                                                 const std::vector<SqlValue>& values) override;
    platform::Result<qint64> change(const QByteArray& sql, const std::vector<SqlValue>& values) override;

    // Adds a local ledger's entries to an empty server ledger, or to one that holds the
    // same first entries, keeping their numbers and hashes.
    CopyResult copyFrom(LedgerRows& local);

private:
    // Refused: the server would not take this entry; Failed: it takes none now (rights,
    // a table it cannot write); Busy: it did not finish within its time limit.
    enum class Sent { Ok, Refused, Failed, Busy, Unreachable };
    bool connectNow(QString* error);
    // The session's settings: its time limits, and queries kept serial.
    void startSession();
    // The server ran out of time a moment ago: the next entries go to the queue at once.
    bool busy() const;
    bool ensureSchema(bool create, QString* error);
    // Appends under the lock; a queued issue that already reached the server is not added again.
    Sent appendRow(std::vector<HashField> fields, const StoredDocument* files, bool fromQueue,
                   AppendResult& result);
    // The counterparties whose name holds part (none asked for: none), or nothing when
    // the server could not be read.
    std::optional<QStringList> partiesHolding(const QString& part);
    QString serverError(const QString& what) const;
    bool ready(QString* error);

    QString connection_;
    LedgerQueue queue_;
    PgConnection db_;
    bool empty_ = false;   // Read of a server ledger not made yet
    bool offline_ = false; // Record while the server is away: issues go to the queue
    bool schemaReady_ = false;
    QElapsedTimer unreachable_; // since the server last did not answer
    QElapsedTimer busy_;        // since the server last ran out of time recording
    QString busyError_;
    QStringList notices_;
    bool refused_ = false; // the last connection was refused by a server that answered
    QString offlineError_; // why the server could not be used when recording began
};

} // namespace ledger
