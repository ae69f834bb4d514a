#pragma once

#include "ledger/EntryFields.h"
#include "ledger/LedgerChain.h"
#include "ledger/LedgerRows.h"
#include "ledger/LedgerStore.h"
#include "ledger/LedgerWitness.h"

#include <QString>
#include <span>

struct sqlite3;

namespace ledger {

class SqliteStatement;

// The ledger in one SQLite file of the user's ($XDG_DATA_HOME/perido/ledger.sqlite3):
// a private folder and file, write-ahead logging so readers never wait for a writer,
// each entry added in one immediate transaction (so two programs recording at once
// take turns and a killed one leaves the entry whole or absent), and the stored files
// as blobs beside the entries.
class SqliteLedgerStore : public LedgerStore, public LedgerRows {
public:
    explicit SqliteLedgerStore(QString path);
    ~SqliteLedgerStore() override;

    // The user's ledger file.
    static QString defaultPath();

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
    platform::Result<> repairSearch() override;
    platform::Result<QString> takeNumber(documents::DocumentKind kind, const QDate& slipDate) override;
    QString location() const override { return path_; }
    LedgerRows& rows() override { return *this; }
    bool keepsRecorder() const override { return keepsRecorder_; }

    const SqlDialect& dialect() const override { return kSqliteDialect; }
    platform::Result<std::vector<SqlRow>> select(const QByteArray& sql,
                                                 const std::vector<SqlValue>& values) override;
    platform::Result<qint64> change(const QByteArray& sql, const std::vector<SqlValue>& values) override;

    // How long a writer waits for another one before it gives up.
    static constexpr int kBusyTimeoutMs = 15000;

private:
    platform::Result<Opened> openOnce(Access access);
    void close();
    platform::Result<> configure();
    platform::Result<> ensureSchema();
    // A failure, naming them, when the file holds triggers or views the program did not make.
    platform::Result<> onlyOwnObjects();
    // The search's indexes and table of counterparties, added to a ledger made without
    // them; false when it has none and cannot be given them.
    bool ensureSearchSchema();
    // The tables beside the entries (files shared by several documents, the items, the numbering),
    // added to a ledger made without them.
    platform::Result<> ensureSideTables();
    // recorded_by, added to a ledger made before it was kept; false when the ledger has
    // none and cannot be given it (a read-only file).
    bool ensureRecorderColumn();
    // The search schema's version, written once it is made whole.
    bool markSearchSchema();
    // The first entry with a value of another type than its column's, which searches
    // would not find; nothing when every value has its column's type.
    platform::Result<std::optional<ChainBreak>> changedType();
    // What the searches read, against the entries: a problem, or nothing when they agree.
    platform::Result<std::optional<QString>> searchProblem();
    // The witness's entry when the ledger does not reach it or holds another there.
    std::optional<qint64> shorterThanWitness();
    QString setAsideDamaged();
    bool damaged() const;
    QString reason(const QString& what) const;
    bool exec(const char* sql);
    bool exec(const QByteArray& sql);
    bool execEach(std::span<const QByteArray> statements);
    // Appends an issue's or a void's fields, id to pdf_sha256, linked to the newest entry.
    platform::Result<Recorded> appendRow(const std::vector<HashField>& unlinked, const StoredDocument* files);
    // Sets a damaged file aside (where, in setAside) and opens a new one.
    bool reopenAfterDamage(QString& setAside);

    QString path_;
    LedgerWitness witness_;
    sqlite3* db_ = nullptr;
    bool empty_ = false;        // Read of a ledger not made yet
    bool openDamaged_ = false;  // the last open failed on a damaged file
    bool searchSchema_ = false; // the search's indexes and counterparties are there
    bool keepsRecorder_ = true; // the entries have recorded_by
    const QString recorder_;    // who records here: the login name
};

} // namespace ledger
