#pragma once

#include "ledger/EntryFields.h"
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
class SqliteLedgerStore : public LedgerStore {
public:
    explicit SqliteLedgerStore(QString path);
    ~SqliteLedgerStore() override;

    // The user's ledger file.
    static QString defaultPath();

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
    RepairResult repairSearch() override;
    QString location() const override { return path_; }

    // Entries as stored, from id on, at most count, with their files: for copying to
    // another store with their numbers and hashes.
    std::optional<std::vector<ChainedRow>> chainedRows(qint64 from, int count);

    // How long a writer waits for another one before it gives up.
    static constexpr int kBusyTimeoutMs = 15000;

private:
    struct Row;
    OpenResult openOnce(Access access);
    void close();
    bool configure(QString* error);
    bool ensureSchema(QString* error);
    // False, naming them, when the file holds triggers or views the program did not make.
    bool onlyOwnObjects(QString* error);
    // The search's indexes and table of counterparties, added to a ledger made without
    // them; false when it has none and cannot be given them.
    bool ensureSearchSchema();
    // What the searches read, against the entries: a problem, or nothing when they agree.
    std::optional<QString> searchProblem();
    // The numbering, the links and the newest entry's hash: quick enough for every open.
    std::optional<qint64> firstBrokenLink();
    // The witness's entry when the ledger does not reach it or holds another there.
    std::optional<qint64> shorterThanWitness();
    QString setAsideDamaged();
    bool damaged() const;
    QString reason(const QString& what) const;
    bool exec(const char* sql);
    bool execEach(std::span<const char* const> statements);
    AppendResult appendRow(Row& row, const StoredDocument* files);
    bool reopenAfterDamage(AppendResult& result);

    QString path_;
    LedgerWitness witness_;
    sqlite3* db_ = nullptr;
    bool empty_ = false;        // Read of a ledger not made yet
    bool openDamaged_ = false;  // the last open failed on a damaged file
    bool searchSchema_ = false; // the search's indexes and counterparties are there
};

} // namespace ledger
