#pragma once

#include "ledger/EntryFields.h"
#include "ledger/LedgerQueue.h"
#include "ledger/LedgerRows.h"
#include "ledger/LedgerStore.h"
#include "ledger/PgConnection.h"
#include "ledger/SearchSql.h"
#include "ledger/WaitingEntries.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace ledger {

// A local ledger copied to the server.
struct Copied {
    qint64 copied = 0;  // entries added to the server
    qint64 matched = 0; // entries the server already held, the same
};

// The ledger on a PostgreSQL server shared by the office's computers, through libpq.
// The same entries and chain as the local ledger; appends from every program on every
// computer take turns under one transaction-level advisory lock, so the chain stays one.
// While the server cannot be reached, issues wait in a local queue and are sent, in
// order, as soon as it answers again.
class PgLedgerStore : public LedgerStore, public LedgerRows, public WaitingEntries {
public:
    // connection: the libpq connection string of the setting; queuePath: the local queue.
    PgLedgerStore(QString connection, QString queuePath);

    platform::Result<Opened> open(Access access) override;
    platform::Result<Recorded> append(const IssueRecord& record) override;
    platform::Result<Recorded> voidEntry(qint64 id, const QString& reason) override;
    platform::Result<std::vector<LedgerEntry>> query(const LedgerFilter& filter, const LedgerOrder& order,
                                                     qint64 offset = 0, qint64 limit = -1,
                                                     EntryDetail detail = EntryDetail::Whole) override;
    platform::Result<LedgerSummary> summarise(const LedgerFilter& filter) override;
    platform::Result<std::optional<LedgerEntry>> entry(qint64 id) override;
    platform::Result<std::optional<StoredDocument>> document(qint64 id) override;
    platform::Result<std::vector<Counterparty>> counterparties(int limit) override;
    platform::Result<ChainReport> verify() override;
    platform::Result<QString> takeNumber(documents::DocumentKind kind, const QDate& slipDate) override;
    QString location() const override;
    LedgerRows& rows() override { return *this; }
    WaitingEntries* waitingEntries() override { return this; }

    platform::Result<qint64> waiting() override;
    platform::Result<std::vector<IssueRecord>> waitingRecords() override { return queue_.waitingRecords(); }
    platform::Result<qint64> sendWaiting() override;
    QStringList takeNotices() override;

    const SqlDialect& dialect() const override { return kPostgresDialect; }
    bool keepsRecorder() const override { return keepsRecorder_; }
    platform::Result<std::vector<SqlRow>> select(const QByteArray& sql,
                                                 const std::vector<SqlValue>& values) override;
    platform::Result<qint64> change(const QByteArray& sql, const std::vector<SqlValue>& values) override;

    // Adds a local ledger's entries to an empty server ledger, or to one that holds the
    // same first entries, keeping their numbers and hashes.
    platform::Result<Copied> copyFrom(LedgerRows& local);

private:
    // Why the last append failed. Refused: the server would not take this entry; Failed:
    // it takes none now (rights, a table it cannot write); Busy: it did not finish within
    // its time limit; Unreachable: it did not answer.
    enum class AppendFailure { Refused, Failed, Busy, Unreachable };
    platform::Result<> connectNow();
    // The session's settings: its time limits, and queries kept serial.
    void startSession();
    // The server ran out of time a moment ago: the next entries go to the queue at once.
    bool busy() const;
    platform::Result<> ensureSchema(bool create);
    void ensureSideTables();
    // Appends under the lock, giving the entry's number; a queued issue that already
    // reached the server is not added again. A failure says why in appendFailure_ too.
    platform::Result<qint64> appendRow(std::vector<HashField> fields, const StoredDocument* files,
                                       bool fromQueue);
    // The counterparties whose name holds part (none asked for: none).
    platform::Result<QStringList> partiesHolding(const QString& part);
    // The filter as the server's search takes it, once the server answers.
    platform::Result<SearchConditions> conditionsFor(const LedgerFilter& filter);
    QString serverError(const QString& what) const;
    // Connected, its tables there; reconnects to a server that went away.
    platform::Result<> ready();

    QString connection_;
    LedgerQueue queue_;
    PgConnection db_;
    bool empty_ = false;   // Read of a server ledger not made yet
    bool offline_ = false; // Record while the server is away: issues go to the queue
    bool schemaReady_ = false;
    QElapsedTimer unreachable_; // since the server last did not answer
    QElapsedTimer busy_;        // since the server last ran out of time recording
    QString busyError_;
    AppendFailure appendFailure_ = AppendFailure::Failed;
    bool refused_ = false;      // the last connection was refused by a server that answered
    QString offlineError_;      // why the server could not be used when recording began
    bool keepsRecorder_ = true; // the entries have recorded_by (a ledger read as it was made before)
    QString recorder_;          // the session's role, which the server's guard requires
};

} // namespace ledger
