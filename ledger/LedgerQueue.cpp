/*
 * Keeps issue records in a SQLite file while the ledger's server cannot be reached, and hands them
 * back for sending. encodeIssue and decodeIssue turn an IssueRecord into a versioned QDataStream
 * blob and back. LedgerQueue opens its file lazily on first use, creating it only in add, and
 * keeps blobs in a waiting table ordered by seq. sendAll takes that table one row at a time,
 * deletes each row the callback reports as sent, and moves unreadable or refused rows to
 * set_aside, whose notes takeSetAside hands out once. Reading calls give zero or empty when the
 * file does not exist.
 */
#include "ledger/LedgerQueue.h"

#include "ledger/SqliteLedgerStore.h"
#include "ledger/SqliteStatement.h"
#include "platform/FileSystem.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <sqlite3.h>
#include <utility>

namespace ledger {

namespace {

// 2: with the pages of a file shared by several documents.
constexpr quint32 kIssueFormat = 2;
// How long SQLite keeps retrying when another program holds the file's lock before a statement
// fails as busy.
constexpr int kBusyTimeoutMs = 15000;

} // namespace

QByteArray encodeIssue(const IssueRecord& record) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both directions pin the stream version, so the byte layout does not depend on the Qt version
    // the program runs with.
    out.setVersion(QDataStream::Qt_6_0);
    // The format number leads so decodeIssue can refuse unknown layouts. Each optional is a flag
    // followed by a value (an empty QDate or 0 when absent). The two page numbers go last as
    // 32-bit integers, and they are all that format 2 adds.
    out << kIssueFormat << record.issuedAt << record.issuedDate << documents::asciiName(record.kind)
        << record.slipDate.has_value() << record.slipDate.value_or(QDate()) << record.slipDateText
        << record.slipNumber << record.party << record.honorific << record.total.has_value()
        << record.total.value_or(0) << encodeRates(record.rates) << record.nonTaxable << record.taxInclusive
        << record.rules << record.registrationNumber << record.slipFile << record.pdf
        << qint32(record.firstPage) << qint32(record.pageCount);
    return bytes;
}

std::optional<IssueRecord> decodeIssue(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 format = 0;
    in >> format;
    // Format 1 is still accepted; it has no page numbers, so those keep IssueRecord's defaults.
    if (format != 1 && format != kIssueFormat)
        return std::nullopt;
    IssueRecord record;
    QString kind, rates;
    bool hasSlipDate = false, hasTotal = false;
    QDate slipDate;
    qint64 total = 0;
    in >> record.issuedAt >> record.issuedDate >> kind >> hasSlipDate >> slipDate >> record.slipDateText >>
        record.slipNumber >> record.party >> record.honorific >> hasTotal >> total >> rates >>
        record.nonTaxable >> record.taxInclusive >> record.rules >> record.registrationNumber >>
        record.slipFile >> record.pdf;
    if (format >= 2) {
        qint32 firstPage = 0, pageCount = 0;
        in >> firstPage >> pageCount;
        record.firstPage = firstPage;
        record.pageCount = pageCount;
    }
    const std::optional<documents::DocumentKind> known = documents::kindFromName(kind);
    // A single status check after all reads catches a truncated or corrupt blob anywhere in it,
    // and an unknown kind name rejects the record as well.
    if (in.status() != QDataStream::Ok || !known)
        return std::nullopt;
    record.kind = *known;
    if (hasSlipDate)
        record.slipDate = slipDate;
    if (hasTotal)
        record.total = total;
    record.rates = decodeRates(rates);
    return record;
}

LedgerQueue::LedgerQueue(QString path) : path_(std::move(path)) {}

LedgerQueue::~LedgerQueue() {
    if (db_)
        sqlite3_close_v2(db_);
}

QString LedgerQueue::defaultPath() {
    return pathBeside(SqliteLedgerStore::defaultPath());
}

QString LedgerQueue::pathBeside(const QString& ledgerPath) {
    return QFileInfo(ledgerPath).absolutePath() + QStringLiteral("/ledger-queue.sqlite3");
}

QString LedgerQueue::reason(const QString& what) const {
    return what + QStringLiteral("（") + QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "") +
           QStringLiteral("）");
}

platform::Result<bool> LedgerQueue::openFile(bool create) {
    // The first successful call opens the connection and later calls return at once. false means
    // there is no file and create was not asked for.
    if (db_)
        return true;
    const QFileInfo file(path_);
    if (!file.exists()) {
        if (!create)
            return false;
        // The file is made here beforehand, so sqlite3_open_v2 opens it read-write without
        // SQLITE_OPEN_CREATE.
        if (const platform::Result<> made = platform::createPrivateFile(path_); !made)
            return platform::Failure{made.reason()};
    }
    // The message is read before closing because reason() needs db_. sqlite3_open_v2 can leave a
    // handle in db_ even when it fails, so the handle is closed and cleared either way.
    const auto failed = [this] {
        const QString why = reason(path_ + QStringLiteral(" を開けません"));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return platform::Failure{why};
    };
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return failed();
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // WAL lets other programs read while one writes, and synchronous=FULL syncs every commit. The
    // tables are created on every open, so a file just made becomes a queue. AUTOINCREMENT keeps
    // deleted seq values from being reused, so seq order is the order of adding.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                        " CREATE TABLE IF NOT EXISTS waiting(seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " record BLOB NOT NULL);"
                        // Entries the server refused: kept, never sent again by themselves.
                        " CREATE TABLE IF NOT EXISTS set_aside(seq INTEGER PRIMARY KEY, record BLOB NOT NULL,"
                        " reason TEXT NOT NULL, at TEXT NOT NULL)";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    return true;
}

platform::Result<> LedgerQueue::add(const IssueRecord& record) {
    // add is the one call that may create the queue file.
    if (const auto opened = openFile(true); !opened)
        return platform::Failure{opened.reason()};
    SqliteStatement insert(db_, "INSERT INTO waiting(record) VALUES(?1)");
    insert.bindBlob(1, encodeIssue(record));
    if (!insert.prepared() || insert.step() != SQLITE_DONE)
        return platform::Failure{reason(path_ + QStringLiteral(" に保存できません"))};
    return {};
}

// A missing file counts as zero rows, not an error, so count and setAsideCount work before
// anything was ever queued.
platform::Result<qint64> LedgerQueue::rowsOf(const char* countStatement) {
    const auto opened = openFile(false);
    if (!opened)
        return platform::Failure{opened.reason()};
    if (!*opened)
        return qint64(0);
    SqliteStatement select(db_, countStatement);
    if (!select.prepared() || select.step() != SQLITE_ROW)
        return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    return select.integer(0);
}

platform::Result<qint64> LedgerQueue::count() {
    return rowsOf("SELECT count(*) FROM waiting");
}

platform::Result<std::vector<IssueRecord>> LedgerQueue::waitingRecords() {
    const platform::Result<bool> opened = openFile(false);
    if (!opened)
        return platform::Failure{opened.reason()};
    std::vector<IssueRecord> records;
    if (!*opened)
        return records;
    SqliteStatement select(db_, "SELECT record FROM waiting ORDER BY seq");
    // A statement that failed to prepare counts as SQLITE_ERROR, which skips the loop and is
    // reported below.
    int step = select.prepared() ? select.step() : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = select.step()) {
        // A blob decodeIssue rejects is skipped here and left in waiting; only sendAll sets it
        // aside.
        if (std::optional<IssueRecord> record = decodeIssue(select.blob(0)))
            records.push_back(std::move(*record));
    }
    if (step != SQLITE_DONE)
        return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    return records;
}

platform::Result<qint64> LedgerQueue::setAsideCount() {
    return rowsOf("SELECT count(*) FROM set_aside");
}

QStringList LedgerQueue::takeSetAside() {
    // exchange empties the list as it returns it, so each note is handed out once.
    return std::exchange(setAsideNotes_, {});
}

// Uses db_ without opening it; its only caller, sendAll, has opened the file first.
platform::Result<> LedgerQueue::setAside(qint64 seq, const QString& why) {
    // BEGIN IMMEDIATE takes the write lock before anything is read, so the copy and the delete
    // commit together even while other programs use the file.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return platform::Failure{reason(path_ + QStringLiteral(" を更新できません"))};
    // If another program already removed the row, the SELECT copies nothing and the DELETE removes
    // nothing; if the seq is already in set_aside, OR IGNORE keeps that row and the waiting row is
    // still deleted.
    SqliteStatement move(db_, "INSERT OR IGNORE INTO set_aside(seq, record, reason, at)"
                              " SELECT seq, record, ?2, ?3 FROM waiting WHERE seq = ?1");
    move.bind(1, seq);
    move.bind(2, why);
    move.bind(3, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    SqliteStatement remove(db_, "DELETE FROM waiting WHERE seq = ?1");
    remove.bind(1, seq);
    if (move.step() != SQLITE_DONE || remove.step() != SQLITE_DONE ||
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message is taken before ROLLBACK, which would otherwise replace SQLite's error text.
        const QString failed = reason(path_ + QStringLiteral(" を更新できません"));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return platform::Failure{failed};
    }
    // The note is added only after the commit succeeded.
    setAsideNotes_ << QStringLiteral("送信待ちの記録 %1 をサーバーが受け付けないため、%2 に別に保管しました"
                                     "（理由: %3）。")
                          .arg(QString::number(seq), path_, why);
    return {};
}

platform::Result<qint64> LedgerQueue::sendAll(const std::function<Sending(const IssueRecord&)>& send) {
    const auto opened = openFile(false);
    if (!opened)
        return platform::Failure{opened.reason()};
    qint64 sent = 0;
    if (!*opened)
        return sent;
    // Each query asks only for the next seq above the last one handled. No entry reaches send
    // twice in one round, and entries that others add with higher seq are still reached.
    qint64 after = 0; // entries before it were handled in this round
    for (;;) {
        qint64 seq = 0;
        std::optional<IssueRecord> record;
        {
            // The statement lives only in this block, so it has ended before send runs and before
            // setAside or the delete write to the file.
            SqliteStatement first(db_, "SELECT seq, record FROM waiting WHERE seq > ?1 ORDER BY seq LIMIT 1");
            first.bind(1, after);
            const int step = first.prepared() ? first.step() : SQLITE_ERROR;
            if (step == SQLITE_DONE)
                return sent;
            if (step != SQLITE_ROW)
                return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
            seq = first.integer(0);
            record = decodeIssue(first.blob(1));
        }
        after = seq;
        if (!record) {
            if (auto kept = setAside(seq, QStringLiteral("この版のペリドでは読めない形式です")); !kept)
                return platform::Failure{kept.reason()};
            continue;
        }
        // A failure from send ends the round with the row still in waiting, so it comes first
        // again next time.
        const Sending went = send(*record);
        if (!went)
            return platform::Failure{went.reason()};
        // A refusal is set aside with the server's reason, and the round goes on with the next
        // entry.
        if (const std::optional<QString>& refused = *went) {
            if (auto kept = setAside(seq, *refused); !kept)
                return platform::Failure{kept.reason()};
            continue;
        }
        // Another program sending at the same time may have taken it off already.
        SqliteStatement remove(db_, "DELETE FROM waiting WHERE seq = ?1");
        remove.bind(1, seq);
        // Sent but still queued: the server side recognises it when it comes again.
        if (remove.step() != SQLITE_DONE)
            return platform::Failure{reason(path_ + QStringLiteral(" を更新できません"))};
        // DELETE succeeds even when another program already removed the row, so such an entry is
        // still counted here.
        ++sent;
    }
}

} // namespace ledger
