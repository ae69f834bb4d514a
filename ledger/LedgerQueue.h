#pragma once

#include "ledger/LedgerEntry.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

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
    // The queue kept beside the ledger file at ledgerPath.
    static QString pathBeside(const QString& ledgerPath);

    platform::Result<> add(const IssueRecord& record);
    // How many wait; none when there is no queue file.
    platform::Result<qint64> count();
    // What waits, oldest first, to be shown while the server is away; none when there is
    // no queue file. An entry this version cannot read is left to sending, which sets it aside.
    platform::Result<std::vector<IssueRecord>> waitingRecords();
    // What became of one entry handed to send: went (nothing), refused by the server
    // (why), or a failure that ends the round.
    using Sending = platform::Result<std::optional<QString>>;
    // Hands the entries to send, oldest first, each removed once send says it went: how
    // many went. One the server refuses (or this version cannot read) is set aside in
    // the file, told in takeSetAside(), and the rest go on; a failure ends the round.
    // No lock is held while an entry goes: two programs sending at once may send the
    // same entry, which the server recognises the second time.
    platform::Result<qint64> sendAll(const std::function<Sending(const IssueRecord&)>& send);
    // The entries set aside while sending, each named with its reason, each told once.
    QStringList takeSetAside();
    // How many were set aside.
    platform::Result<qint64> setAsideCount();

    QString location() const { return path_; }

private:
    // The one number a count statement gives; 0 when there is no file.
    platform::Result<qint64> rowsOf(const char* countStatement);
    // Opened, or nothing when there is no file and none was to be made.
    platform::Result<bool> openFile(bool create);
    // Moves an entry to the set-aside table.
    platform::Result<> setAside(qint64 seq, const QString& why);
    QString reason(const QString& what) const;

    QString path_;
    sqlite3* db_ = nullptr;
    QStringList setAsideNotes_;
};

// An issue as the queue keeps it, and back.
QByteArray encodeIssue(const IssueRecord& record);
std::optional<IssueRecord> decodeIssue(const QByteArray& bytes);

} // namespace ledger
