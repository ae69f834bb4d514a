#pragma once

#include "ledger/LedgerEntry.h"
#include "ledger/LedgerStore.h"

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
    // The queue kept beside the ledger file at ledgerPath.
    static QString pathBeside(const QString& ledgerPath);

    bool add(const IssueRecord& record, QString* error);
    // How many wait; none when there is no queue file.
    qint64 count();
    // What became of one entry handed to send.
    enum class Sending { Sent, Refused, Stop };
    // Hands the entries to send, oldest first, each removed once send says it went. One
    // the server refuses (or this version cannot read) is set aside in the file, named in
    // the result, and the rest go on; Stop ends the round (false, with send's reason).
    // No lock is held while an entry goes: two programs sending at once may send the
    // same entry, which the server recognises the second time.
    bool sendAll(const std::function<Sending(const IssueRecord&, QString*)>& send, SendResult& result);
    // How many were set aside.
    qint64 setAsideCount();

    QString location() const { return path_; }

private:
    // The one number a count statement gives; 0 when the file cannot be read.
    qint64 rowsOf(const char* countStatement);
    bool openFile(bool create, QString* error);
    // Moves an entry to the set-aside table; false when the file could not be written.
    bool setAside(qint64 seq, const QString& why, SendResult& result);
    QString reason(const QString& what) const;

    QString path_;
    sqlite3* db_ = nullptr;
};

// An issue as the queue keeps it, and back.
QByteArray encodeIssue(const IssueRecord& record);
std::optional<IssueRecord> decodeIssue(const QByteArray& bytes);

} // namespace ledger
