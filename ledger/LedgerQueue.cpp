#include "ledger/LedgerQueue.h"

#include "ledger/SqliteLedgerStore.h"
#include "ledger/SqliteStatement.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ledger {

namespace {

constexpr quint32 kIssueFormat = 1;
constexpr int kBusyTimeoutMs = 15000;

} // namespace

QByteArray encodeIssue(const IssueRecord& record) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kIssueFormat << record.issuedAt << record.issuedDate << documents::asciiName(record.kind)
        << record.slipDate.has_value() << record.slipDate.value_or(QDate()) << record.slipDateText
        << record.slipNumber << record.party << record.honorific << record.total.has_value()
        << record.total.value_or(0) << encodeRates(record.rates) << record.nonTaxable << record.taxInclusive
        << record.rules << record.registrationNumber << record.slipFile << record.pdf;
    return bytes;
}

std::optional<IssueRecord> decodeIssue(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 format = 0;
    in >> format;
    if (format != kIssueFormat)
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
    const std::optional<documents::DocumentKind> known = documents::kindFromName(kind);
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
    return QFileInfo(SqliteLedgerStore::defaultPath()).absolutePath() +
           QStringLiteral("/ledger-queue.sqlite3");
}

QString LedgerQueue::reason(const QString& what) const {
    return what + QStringLiteral("（") + QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "") +
           QStringLiteral("）");
}

bool LedgerQueue::openFile(bool create, QString* error) {
    if (db_)
        return true;
    const QFileInfo file(path_);
    if (!file.exists()) {
        if (!create)
            return false;
        const QString folder = file.absolutePath();
        if (!QFileInfo(folder).isDir()) {
            QDir().mkpath(QFileInfo(folder).absolutePath());
            if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
                *error = folder + QStringLiteral(" を作成できません（") +
                         QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("）");
                return false;
            }
        }
        const int fd =
            ::open(QFile::encodeName(path_).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            *error = path_ + QStringLiteral(" を作成できません（") +
                     QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("）");
            return false;
        }
        if (fd >= 0)
            ::close(fd);
    }
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        *error = reason(path_ + QStringLiteral(" を開けません"));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                        " CREATE TABLE IF NOT EXISTS waiting(seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                        " record BLOB NOT NULL)";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = reason(path_ + QStringLiteral(" を開けません"));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

bool LedgerQueue::add(const IssueRecord& record, QString* error) {
    if (!openFile(true, error))
        return false;
    SqliteStatement insert(db_, "INSERT INTO waiting(record) VALUES(?1)");
    insert.bindBlob(1, encodeIssue(record));
    if (!insert.prepared() || insert.step() != SQLITE_DONE) {
        *error = reason(path_ + QStringLiteral(" に保存できません"));
        return false;
    }
    return true;
}

qint64 LedgerQueue::count() {
    QString ignored;
    if (!openFile(false, &ignored))
        return 0;
    SqliteStatement select(db_, "SELECT count(*) FROM waiting");
    return select.prepared() && select.step() == SQLITE_ROW ? select.integer(0) : 0;
}

bool LedgerQueue::sendAll(const std::function<bool(const IssueRecord&, QString*)>& send, qint64* sent,
                          QString* error) {
    *sent = 0;
    if (!openFile(false, error))
        return error->isEmpty();
    for (;;) {
        // The write lock is held while the entry goes, so another program sending at the
        // same time waits and then finds it gone.
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            *error = reason(path_ + QStringLiteral(" を読めません"));
            return false;
        }
        SqliteStatement first(db_, "SELECT seq, record FROM waiting ORDER BY seq LIMIT 1");
        const int step = first.prepared() ? first.step() : SQLITE_ERROR;
        if (step == SQLITE_DONE) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            return true;
        }
        if (step != SQLITE_ROW) {
            *error = reason(path_ + QStringLiteral(" を読めません"));
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        const qint64 seq = first.integer(0);
        const std::optional<IssueRecord> record = decodeIssue(first.blob(1));
        if (!record) {
            *error = path_ + QStringLiteral(" の送信待ちの記録 ") + QString::number(seq) +
                     QStringLiteral(" を読めません");
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        if (!send(*record, error)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        SqliteStatement remove(db_, "DELETE FROM waiting WHERE seq = ?1");
        remove.bind(1, seq);
        if (remove.step() != SQLITE_DONE ||
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Sent but still queued: the server side recognises it when it comes again.
            *error = reason(path_ + QStringLiteral(" を更新できません"));
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        ++*sent;
    }
}

} // namespace ledger
