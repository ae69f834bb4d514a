#pragma once

#include "ledger/LedgerEntry.h"

#include <QString>
#include <functional>
#include <optional>

struct sqlite3;

namespace ledger {

// Issues recorded while the ledger's server could not be reached, kept in a SQLite file
// beside the local ledger (private folder and file) until they are sent, in the order
// they were issued. Several programs may add and send at once: each entry is taken
// under the file's write lock, so none is sent twice.
class LedgerQueue {
public:
    explicit LedgerQueue(QString path);
    ~LedgerQueue();
    LedgerQueue(const LedgerQueue&) = delete;
    LedgerQueue& operator=(const LedgerQueue&) = delete;

    // The queue of the user's ledger, beside the local ledger file.
    static QString defaultPath();

    bool add(const IssueRecord& record, QString* error);
    // How many wait; none when there is no queue file.
    qint64 count();
    // Hands the oldest entry to send, and removes it when send says it went.
    // Stops at the first failure; false then, with the reason from send or the file.
    bool sendAll(const std::function<bool(const IssueRecord&, QString*)>& send, qint64* sent, QString* error);

    QString location() const { return path_; }

private:
    bool openFile(bool create, QString* error);
    QString reason(const QString& what) const;

    QString path_;
    sqlite3* db_ = nullptr;
};

// An issue as the queue keeps it, and back.
QByteArray encodeIssue(const IssueRecord& record);
std::optional<IssueRecord> decodeIssue(const QByteArray& bytes);

} // namespace ledger
