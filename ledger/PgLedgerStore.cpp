#include "ledger/PgLedgerStore.h"

#include "ledger/LedgerServer.h"
#include "ledger/SqliteLedgerStore.h"
#include "ledger/StoredEntryCheck.h"

#include <QHash>
#include <QMutex>
#include <utility>

namespace ledger {

namespace {

constexpr int kSchemaVersion = 1;
// The one advisory lock every program takes to append or to make the tables: "perido".
constexpr qint64 kAppendLock = 0x706572696430;
// How long a server that did not answer is left alone before it is tried again.
constexpr qint64 kRetryAfterMs = 30000;
// A connection that failed after this long waited for a server that did not answer.
constexpr qint64 kWaitedMs = 1000;
// Entries with their files read at a time when copying.
constexpr int kFilesBatchForCopy = 200;
// Every statement of the session has a limit, so nothing waits without end on a lock
// another program (or any user of the database) holds, nor on a server that stalls:
// recording that cannot finish in time goes to the queue, as while the server is away.
// The lock's limit is under the local ledger's 15 s.
const char* const kSessionLimits[] = {
    "SET lock_timeout = '10s'",
    "SET statement_timeout = '60s'",
    "SET idle_in_transaction_session_timeout = '60s'",
};

// The server gave up on the statement at its time limit: a lock not granted in time
// (55P03) or a statement cancelled (57014).
bool outOfTime(const QByteArray& state) {
    return state == "55P03" || state == "57014";
}

// The server refused the entry itself (a value it cannot take, 22…, or a constraint,
// 23…): another entry may still go.
bool entryRefused(const QByteArray& state) {
    return state.startsWith("22") || state.startsWith("23");
}

// Text compares by its bytes ("C"), as the local ledger compares it, whatever locale
// the office's server was made with: the same filters find the same rows in the same
// order.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS ledger_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS ledger_entries("
    " id BIGINT PRIMARY KEY,"
    " issued_at TEXT COLLATE \"C\" NOT NULL,"
    " issued_date TEXT COLLATE \"C\" NOT NULL,"
    " kind TEXT COLLATE \"C\" NOT NULL,"
    " slip_date TEXT COLLATE \"C\","
    " slip_date_text TEXT COLLATE \"C\" NOT NULL,"
    " slip_number TEXT COLLATE \"C\" NOT NULL,"
    " party TEXT COLLATE \"C\" NOT NULL,"
    " honorific TEXT COLLATE \"C\" NOT NULL,"
    " total BIGINT,"
    " rates TEXT COLLATE \"C\" NOT NULL,"
    " non_taxable BIGINT NOT NULL,"
    " tax_inclusive BIGINT NOT NULL,"
    " rules TEXT COLLATE \"C\" NOT NULL,"
    " registration TEXT COLLATE \"C\" NOT NULL,"
    " voids BIGINT REFERENCES ledger_entries(id),"
    " reason TEXT COLLATE \"C\" NOT NULL,"
    " slip_sha256 BYTEA,"
    " pdf_sha256 BYTEA,"
    " prev_hash BYTEA NOT NULL,"
    " hash BYTEA NOT NULL)",
    "CREATE TABLE IF NOT EXISTS ledger_documents(entry BIGINT PRIMARY KEY REFERENCES ledger_entries(id),"
    " slip BYTEA NOT NULL, pdf BYTEA NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS ledger_entries_voids ON ledger_entries(voids) WHERE voids IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS ledger_entries_issued_date ON ledger_entries(issued_date)",
    "CREATE INDEX IF NOT EXISTS ledger_entries_slip_date ON ledger_entries(slip_date)",
    // Small enough that the count and total of all issues are read from it alone.
    "CREATE INDEX IF NOT EXISTS ledger_entries_total ON ledger_entries(total) WHERE voids IS NULL",
    "CREATE INDEX IF NOT EXISTS ledger_entries_kind ON ledger_entries(kind)",
    "CREATE INDEX IF NOT EXISTS ledger_entries_issued_at ON ledger_entries(issued_at)",
    // The issues by counterparty, newest last, with what a search counts and the
    // completion offers: the counterparties are read from it one by one (for a part of a
    // name, and each one's latest honorific), and the count and total of a search come
    // from it without reading the rows.
    "CREATE INDEX IF NOT EXISTS ledger_entries_party ON ledger_entries(party, id) INCLUDE (total, honorific)"
    " WHERE voids IS NULL",
};

// The entries and the voids that cancel them, as the search's columns name them.
const char kSearchFrom[] = " FROM ledger_entries e LEFT JOIN ledger_entries v ON v.voids = e.id";

const char kAllColumns[] = "id, issued_at, issued_date, kind, slip_date, slip_date_text, slip_number, party, "
                           "honorific, total, rates,"
                           " non_taxable, tax_inclusive, rules, registration, voids, reason, slip_sha256, "
                           "pdf_sha256, prev_hash, hash";

// One row of a result, as the shared conversion reads it.
struct PgRow {
    const PgResult& rows;
    int row;

    bool isNull(int column) const { return rows.isNull(row, column); }
    QByteArrayView view(int column) const { return rows.view(row, column); }
    QString text(int column) const { return rows.text(row, column); }
    qint64 integer(int column) const { return rows.integer(row, column); }
    QByteArray blob(int column) const { return rows.bytes(row, column); }
};

std::vector<HashField> rowFields(const PgResult& rows, int row) {
    std::vector<HashField> fields;
    fields.reserve(kEntryColumnCount);
    for (int column = 0; column < kEntryColumnCount; ++column)
        fields.push_back(rows.raw(row, column, isBlobEntryColumn(column)));
    return fields;
}

PgValue valueOf(const HashField& field, int column) {
    if (!field)
        return PgValue::null();
    return PgValue{*field, isBlobEntryColumn(column)};
}

// The search's conditions as fixed SQL with numbered parameters, and their values.
struct Conditions {
    QByteArray sql = " WHERE e.voids IS NULL";
    std::vector<PgValue> values;

    void add(const char* condition, PgValue value) {
        values.push_back(std::move(value));
        sql += " AND ";
        sql += QByteArray(condition).replace('?', "$" + QByteArray::number(values.size()));
    }
};

// The servers that did not answer, for every store of this program: a window opened or
// 発行先 focused a moment later (each with a store of its own) does not wait for the
// connection's timeout once more.
class UnansweredServers {
public:
    bool recently(const QString& connection) {
        const QMutexLocker lock(&mutex_);
        const auto found = since_.constFind(connection);
        return found != since_.cend() && found->elapsed() < kRetryAfterMs;
    }
    void remember(const QString& connection) {
        const QMutexLocker lock(&mutex_);
        since_[connection].start();
    }
    void forget(const QString& connection) {
        const QMutexLocker lock(&mutex_);
        since_.remove(connection);
    }

private:
    QMutex mutex_;
    QHash<QString, QElapsedTimer> since_;
};

UnansweredServers& unansweredServers() {
    static UnansweredServers servers;
    return servers;
}

// Each counterparty once, read one after the other from their index instead of over
// every entry: a few hundred steps where the entries are hundreds of thousands.
const char kCounterpartyNames[] = "WITH RECURSIVE names(party) AS ("
                                  " SELECT min(party) FROM ledger_entries WHERE voids IS NULL"
                                  " UNION ALL SELECT (SELECT min(e.party) FROM ledger_entries e"
                                  " WHERE e.voids IS NULL AND e.party > names.party)"
                                  " FROM names WHERE names.party IS NOT NULL)";

// A text[] value: each name quoted, its quotes and backslashes escaped.
PgValue textArray(const QStringList& names) {
    QString array = QStringLiteral("{");
    for (const QString& name : names) {
        if (array.size() > 1)
            array += QLatin1Char(',');
        QString quoted = name;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        array += QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return PgValue::text(array + QLatin1Char('}'));
}

// parties: the counterparties whose name holds the filter's part, when it has one.
Conditions conditionsOf(const LedgerFilter& filter, const QStringList& parties) {
    Conditions conditions;
    const auto date = [](const QDate& d) { return PgValue::text(d.toString(Qt::ISODate)); };
    if (filter.slipFrom)
        conditions.add("e.slip_date >= ?", date(*filter.slipFrom));
    if (filter.slipTo)
        conditions.add("e.slip_date <= ?", date(*filter.slipTo));
    if (filter.issuedFrom)
        conditions.add("e.issued_date >= ?", date(*filter.issuedFrom));
    if (filter.issuedTo)
        conditions.add("e.issued_date <= ?", date(*filter.issuedTo));
    if (filter.minTotal)
        conditions.add("e.total >= ?", PgValue::number(*filter.minTotal));
    if (filter.maxTotal)
        conditions.add("e.total <= ?", PgValue::number(*filter.maxTotal));
    if (!filter.party.isEmpty())
        conditions.add("e.party = ANY(?::text[])", textArray(parties));
    if (filter.kind)
        conditions.add("e.kind = ?", PgValue::text(documents::asciiName(*filter.kind)));
    return conditions;
}

// Ordered as the local ledger orders: text by its bytes, no total before any total.
// Only the total can be missing: the other columns are ordered without a NULLS clause,
// so an index in that order serves the first page instead of sorting every row.
QByteArray orderOf(const LedgerOrder& order) {
    QByteArray column;
    switch (order.column) {
    case LedgerColumn::IssuedAt:
        column = "e.id";
        break;
    case LedgerColumn::SlipDate:
        column = "coalesce(e.slip_date, e.slip_date_text)";
        break;
    case LedgerColumn::Kind:
        column = "e.kind";
        break;
    case LedgerColumn::SlipNumber:
        column = "e.slip_number";
        break;
    case LedgerColumn::Party:
        column = "e.party";
        break;
    case LedgerColumn::Total:
        column = "e.total";
        break;
    case LedgerColumn::Voided:
        column = "v.id IS NOT NULL";
        break;
    }
    QByteArray direction = order.ascending ? " ASC" : " DESC";
    if (order.column == LedgerColumn::Total)
        direction += order.ascending ? " NULLS FIRST" : " NULLS LAST";
    return " ORDER BY " + column + direction + ", e.id" + (order.ascending ? " ASC" : " DESC");
}

} // namespace

PgLedgerStore::PgLedgerStore(QString connection, QString queuePath)
    : connection_(std::move(connection)), queue_(std::move(queuePath)) {}

QString PgLedgerStore::location() const {
    return QStringLiteral("発行履歴のサーバー（") + connection_ + QStringLiteral("）");
}

QString PgLedgerStore::serverError(const QString& what) const {
    const QString why = db_.lastError();
    return location() + what +
           (why.isEmpty() ? QString() : QStringLiteral("（") + why + QStringLiteral("）"));
}

bool PgLedgerStore::connectNow(QString* error) {
    const ServerParameters parameters = serverParameters(connection_);
    if (!parameters.ok) {
        *error = parameters.error;
        return false;
    }
    if (unansweredServers().recently(connection_)) {
        *error = location() + QStringLiteral(" に接続できません（応答がありません）");
        return false;
    }
    QString why;
    QElapsedTimer waited;
    waited.start();
    refused_ = false;
    if (!db_.connect(parameters.parameters, &why)) {
        if (waited.elapsed() >= kWaitedMs)
            unansweredServers().remember(connection_);
        // A server that answered quickly and would not let the program in is not away:
        // waiting will not help, the setting or the server's accounts must change.
        else
            refused_ = PgConnection::serverAnswers(parameters.parameters);
        *error = refused_ ? location() + QStringLiteral(" が接続を受け付けませんでした（") + why +
                                QStringLiteral("）")
                          : location() + QStringLiteral(" に接続できません（") + why + QStringLiteral("）");
        return false;
    }
    unansweredServers().forget(connection_);
    startSession();
    schemaReady_ = false;
    return true;
}

void PgLedgerStore::startSession() {
    // The ledger's questions are small: starting parallel workers for each of them (each
    // keystroke of the window) costs more than it saves, several times over on a busy
    // server. For this session only; the server's own settings are left as they are.
    db_.run("SET max_parallel_workers_per_gather = 0");
    for (const char* limit : kSessionLimits)
        db_.run(limit);
}

bool PgLedgerStore::busy() const {
    return busy_.isValid() && busy_.elapsed() < kRetryAfterMs;
}

bool PgLedgerStore::ensureSchema(bool create, QString* error) {
    if (schemaReady_)
        return true;
    PgResult version = db_.exec("SELECT value FROM ledger_meta WHERE key = 'schema'");
    if (version.ok() && version.rows() == 1) {
        if (version.text(0, 0) != QString::number(kSchemaVersion)) {
            *error = location() + QStringLiteral(" は新しい版のペリドの発行履歴です（形式 ") +
                     version.text(0, 0) + QStringLiteral("）");
            return false;
        }
        schemaReady_ = true;
        return true;
    }
    if (!create) {
        empty_ = true;
        return true;
    }
    // Made once, whoever comes first: under the same lock as the appends.
    if (!db_.run("BEGIN") ||
        !db_.exec("SELECT pg_advisory_xact_lock($1)", {PgValue::number(kAppendLock)}).ok()) {
        *error = serverError(QStringLiteral(" に発行履歴を作成できません"));
        db_.run("ROLLBACK");
        return false;
    }
    for (const char* statement : kSchema) {
        if (!db_.run(statement)) {
            *error = serverError(QStringLiteral(" に発行履歴を作成できません"));
            db_.run("ROLLBACK");
            return false;
        }
    }
    if (!db_.exec("INSERT INTO ledger_meta(key, value) VALUES('schema', $1) ON CONFLICT (key) DO NOTHING",
                  {PgValue::text(QString::number(kSchemaVersion))})
             .ok() ||
        !db_.run("COMMIT")) {
        *error = serverError(QStringLiteral(" に発行履歴を作成できません"));
        db_.run("ROLLBACK");
        return false;
    }
    schemaReady_ = true;
    empty_ = false;
    return true;
}

OpenResult PgLedgerStore::open(Access access) {
    OpenResult result;
    empty_ = false;
    offline_ = false;
    unreachable_.invalidate();
    QString error;
    if (!connectNow(&error)) {
        const bool settingRefused = !serverParameters(connection_).ok;
        if (access == Access::Record && !settingRefused) {
            // The documents are still issued: their entries wait here until the server answers.
            offline_ = true;
            offlineError_ = error;
            unreachable_.start();
            result.ok = true;
            return result;
        }
        result.error = error;
        return result;
    }
    if (!ensureSchema(access == Access::Record, &error)) {
        result.error = error;
        return result;
    }
    if (access == Access::Record)
        sendWaiting();
    result.ok = true;
    if (!empty_ && access != Access::Glance)
        result.brokenAt = firstBrokenLink();
    return result;
}

bool PgLedgerStore::ready(QString* error) {
    if (db_.connected())
        return true;
    // A server that did not answer a moment ago is not asked again for each document of
    // a batch: each attempt may wait for the connection's timeout.
    if (unreachable_.isValid() && unreachable_.elapsed() < kRetryAfterMs) {
        *error = offline_ && !offlineError_.isEmpty()
                     ? offlineError_
                     : location() + QStringLiteral(" に接続できません（応答がありません）");
        return false;
    }
    if (offline_) {
        if (!connectNow(error)) {
            unreachable_.start();
            return false;
        }
        offline_ = false;
    } else if (!db_.reconnect()) {
        *error = serverError(QStringLiteral(" に接続できません"));
        unreachable_.start();
        return false;
    } else {
        startSession();
    }
    unreachable_.invalidate();
    schemaReady_ = false;
    return ensureSchema(true, error);
}

qint64 PgLedgerStore::waiting() {
    return queue_.count();
}

SendResult PgLedgerStore::sendWaiting() {
    SendResult result;
    if (queue_.count() == 0) {
        result.ok = true;
        return result;
    }
    if (busy()) {
        result.error = busyError_;
        return result;
    }
    if (!ready(&result.error) || (empty_ && !ensureSchema(true, &result.error)))
        return result;
    result.ok = queue_.sendAll(
        [this](const IssueRecord& record, QString* error) {
            AppendResult appended;
            const StoredDocument files{record.slipFile, record.pdf};
            const Sent sent = appendRow(issueFields(record), &files, true, appended);
            *error = appended.error;
            switch (sent) {
            case Sent::Ok:
                return LedgerQueue::Sending::Sent;
            case Sent::Refused:
                return LedgerQueue::Sending::Refused;
            case Sent::Busy:
                busy_.start();
                busyError_ = appended.error;
                break;
            case Sent::Unreachable:
                unreachable_.start();
                break;
            case Sent::Failed:
                break;
            }
            return LedgerQueue::Sending::Stop;
        },
        result);
    notices_ << result.setAside;
    return result;
}

QStringList PgLedgerStore::takeNotices() {
    return std::exchange(notices_, {});
}

AppendResult PgLedgerStore::append(const IssueRecord& record) {
    AppendResult result;
    // Refused here, not only by the server: the queue would keep it for a server that never takes it.
    if (const std::optional<QString> problem = unstorableText(issueFields(record))) {
        result.error = *problem;
        return result;
    }
    QString why;
    bool busyNow = busy();
    const bool reachable = !busyNow && ready(&why);
    // What waits goes first, so the chain keeps the order of issue.
    if (reachable) {
        const SendResult waited = sendWaiting();
        busyNow = busy();
        if (waited.ok) {
            const StoredDocument files{record.slipFile, record.pdf};
            const Sent sent = appendRow(issueFields(record), &files, false, result);
            if (sent == Sent::Ok || sent == Sent::Refused || sent == Sent::Failed)
                return result;
            why = result.error;
            busyNow = sent == Sent::Busy;
            if (busyNow) {
                busy_.start();
                busyError_ = why;
            } else {
                unreachable_.start();
            }
        } else {
            why = waited.error;
        }
    } else if (busyNow) {
        why = busyError_;
    }
    QString error;
    if (!queue_.add(record, &error)) {
        result = AppendResult{};
        result.error = error;
        return result;
    }
    result = AppendResult{};
    result.ok = true;
    result.queued = true;
    result.busy = busyNow;
    result.refused = refused_ && !busyNow;
    result.queuedReason = why;
    return result;
}

AppendResult PgLedgerStore::voidEntry(qint64 id, const QString& reason) {
    AppendResult result;
    if (!ready(&result.error))
        return result;
    appendRow(voidFields(id, reason, QDateTime::currentDateTimeUtc()), nullptr, false, result);
    return result;
}

PgLedgerStore::Sent PgLedgerStore::appendRow(std::vector<HashField> fields, const StoredDocument* files,
                                             bool fromQueue, AppendResult& result) {
    if (const std::optional<QString> problem = unstorableText(fields)) {
        result.error = *problem;
        return Sent::Refused;
    }
    const auto fail = [&](const QString& what) {
        const QByteArray state = db_.lastState();
        result.error = serverError(what);
        db_.run("ROLLBACK");
        if (!db_.connected())
            return Sent::Unreachable;
        if (outOfTime(state)) {
            result.error = location() + QStringLiteral(" が時間内に記録を終えられませんでした（") +
                           result.error + QStringLiteral("）");
            return Sent::Busy;
        }
        return entryRefused(state) ? Sent::Refused : Sent::Failed;
    };
    if (!db_.run("BEGIN"))
        return fail(QStringLiteral(" に記録できません"));
    if (!db_.exec("SELECT pg_advisory_xact_lock($1)", {PgValue::number(kAppendLock)}).ok())
        return fail(QStringLiteral(" に記録できません"));
    if (!files) {
        const qint64 target = fields[cVoids]->toLongLong();
        PgResult check = db_.exec("SELECT e.voids IS NULL, v.id FROM ledger_entries e"
                                  " LEFT JOIN ledger_entries v ON v.voids = e.id WHERE e.id = $1",
                                  {PgValue::number(target)});
        if (!check.ok())
            return fail(QStringLiteral(" を読めません"));
        QString refusal;
        if (check.rows() == 0 || check.text(0, 0) != QLatin1String("t"))
            refusal = QStringLiteral("発行記録 ") + QString::number(target) + QStringLiteral(" はありません");
        else if (!check.isNull(0, 1))
            refusal = QStringLiteral("発行記録 ") + QString::number(target) +
                      QStringLiteral(" は既に取り消されています（取消記録 ") +
                      QString::number(check.integer(0, 1)) + QStringLiteral("）");
        if (!refusal.isEmpty()) {
            db_.run("ROLLBACK");
            result.error = refusal;
            return Sent::Refused;
        }
    }
    if (fromQueue) {
        // Sent before, when the program stopped before it could take it off the queue.
        PgResult known =
            db_.exec("SELECT id FROM ledger_entries WHERE issued_at = $1 AND pdf_sha256 = $2"
                     " AND slip_sha256 = $3 AND voids IS NULL LIMIT 1",
                     {valueOf(fields[cIssuedAt], cIssuedAt), valueOf(fields[cPdfSha256], cPdfSha256),
                      valueOf(fields[cSlipSha256], cSlipSha256)});
        if (!known.ok())
            return fail(QStringLiteral(" を読めません"));
        if (known.rows() == 1) {
            db_.run("COMMIT");
            result.ok = true;
            result.id = known.integer(0, 0);
            return Sent::Ok;
        }
    }
    PgResult last = db_.exec("SELECT id, hash FROM ledger_entries ORDER BY id DESC LIMIT 1");
    if (!last.ok())
        return fail(QStringLiteral(" を読めません"));
    const qint64 id = last.rows() == 1 ? last.integer(0, 0) + 1 : 1;
    const QByteArray previous = last.rows() == 1 ? last.bytes(0, 1) : kNoPreviousHash;
    fields[cId] = QByteArray::number(id);
    fields.push_back(previous);
    fields.push_back(entryHash(fields));
    StoredEntryCheck stored{id, 0, std::nullopt, std::nullopt, *fields.back()};
    if (!insertRow(fields, files, &stored))
        return fail(QStringLiteral(" に記録できません"));
    PgResult readBack = db_.exec("SELECT hash FROM ledger_entries WHERE id = $1", {PgValue::number(id)});
    if (!readBack.ok())
        return fail(QStringLiteral(" を読めません"));
    if (readBack.rows() == 1)
        stored.hashReadBack = readBack.bytes(0, 0);
    if (const std::optional<QString> problem = storedEntryProblem(location(), stored)) {
        db_.run("ROLLBACK");
        result.error = *problem;
        return Sent::Refused;
    }
    if (!db_.run("COMMIT"))
        return fail(QStringLiteral(" に記録できません"));
    result.ok = true;
    result.id = id;
    result.error.clear();
    return Sent::Ok;
}

bool PgLedgerStore::insertRow(const std::vector<HashField>& fields, const StoredDocument* files,
                              StoredEntryCheck* stored) {
    std::vector<PgValue> values;
    for (int column = 0; column < kEntryColumnCount; ++column)
        values.push_back(valueOf(fields[static_cast<size_t>(column)], column));
    const PgResult entry =
        db_.exec(QByteArray("INSERT INTO ledger_entries(") + kAllColumns +
                     ") VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, "
                     "$18,"
                     " $19, $20, $21)",
                 values);
    if (!entry.ok())
        return false;
    if (stored)
        stored->entryRows = entry.affected();
    if (!files)
        return true;
    const PgResult documents =
        db_.exec("INSERT INTO ledger_documents(entry, slip, pdf) VALUES($1, $2, $3)",
                 {PgValue{fields[cId], false}, PgValue::blob(files->slipFile), PgValue::blob(files->pdf)});
    if (stored)
        stored->fileRows = documents.affected();
    return documents.ok();
}

std::optional<QStringList> PgLedgerStore::partiesHolding(const QString& part) {
    QStringList parties;
    if (part.isEmpty())
        return parties;
    // Compared here, not by the server, so that the stored names and the searched-for
    // part go through one normalisation (partySearchForm); a plain part, no wildcard.
    PgResult rows =
        db_.exec(QByteArray(kCounterpartyNames) + " SELECT party FROM names WHERE party IS NOT NULL");
    if (!rows.ok())
        return std::nullopt;
    const QString wanted = partySearchForm(part);
    for (int row = 0; row < rows.rows(); ++row) {
        const QString party = rows.text(row, 0);
        if (partySearchForm(party).contains(wanted))
            parties << party;
    }
    return parties;
}

QueryResult PgLedgerStore::query(const LedgerFilter& filter, const LedgerOrder& order, qint64 offset,
                                 qint64 limit, EntryDetail detail) {
    QueryResult result;
    if (empty_) {
        result.ok = true;
        return result;
    }
    if (!ready(&result.error))
        return result;
    const std::optional<QStringList> parties = partiesHolding(filter.party);
    if (!parties) {
        result.error = serverError(QStringLiteral(" を検索できません"));
        return result;
    }
    Conditions conditions = conditionsOf(filter, *parties);
    const int limitIndex = static_cast<int>(conditions.values.size()) + 1;
    conditions.values.push_back(limit < 0 ? PgValue::null() : PgValue::number(limit));
    conditions.values.push_back(PgValue::number(offset));
    PgResult rows =
        db_.exec(selectSearchColumns(detail) + kSearchFrom + conditions.sql + orderOf(order) + " LIMIT $" +
                     QByteArray::number(limitIndex) + " OFFSET $" + QByteArray::number(limitIndex + 1),
                 conditions.values);
    if (!rows.ok()) {
        result.error =
            location() + QStringLiteral(" を検索できません（") + rows.error() + QStringLiteral("）");
        return result;
    }
    result.entries.reserve(static_cast<size_t>(rows.rows()));
    RepeatedTexts repeated;
    for (int row = 0; row < rows.rows(); ++row)
        result.entries.push_back(repeated.shared(searchedEntry(PgRow{rows, row}, detail)));
    result.ok = true;
    return result;
}

std::optional<LedgerSummary> PgLedgerStore::summarise(const LedgerFilter& filter) {
    if (empty_)
        return LedgerSummary{};
    QString error;
    if (!ready(&error))
        return std::nullopt;
    const std::optional<QStringList> parties = partiesHolding(filter.party);
    if (!parties)
        return std::nullopt;
    const Conditions conditions = conditionsOf(filter, *parties);
    // The entries without a join, then the few voided ones taken out of the total: a
    // join for every row would cost more than the whole search.
    PgResult sum = db_.exec("SELECT count(*), coalesce(sum(e.total), 0),"
                            " (SELECT coalesce(sum(e.total), 0) FROM ledger_entries v"
                            " JOIN ledger_entries e ON e.id = v.voids" +
                                conditions.sql +
                                " AND v.voids IS NOT NULL)"
                                " FROM ledger_entries e" +
                                conditions.sql,
                            conditions.values);
    if (!sum.ok() || sum.rows() != 1)
        return std::nullopt;
    return LedgerSummary{sum.integer(0, 0), sum.integer(0, 1) - sum.integer(0, 2)};
}

std::optional<LedgerEntry> PgLedgerStore::entry(qint64 id) {
    QString error;
    if (empty_ || !ready(&error))
        return std::nullopt;
    PgResult rows = db_.exec(selectSearchColumns(EntryDetail::Whole) + kSearchFrom +
                                 " WHERE e.id = $1 AND e.voids IS NULL",
                             {PgValue::number(id)});
    if (!rows.ok() || rows.rows() != 1)
        return std::nullopt;
    return searchedEntry(PgRow{rows, 0});
}

std::optional<StoredDocument> PgLedgerStore::document(qint64 id) {
    QString error;
    if (empty_ || !ready(&error))
        return std::nullopt;
    PgResult rows =
        db_.exec("SELECT slip, pdf FROM ledger_documents WHERE entry = $1", {PgValue::number(id)});
    if (!rows.ok() || rows.rows() != 1)
        return std::nullopt;
    return StoredDocument{rows.bytes(0, 0), rows.bytes(0, 1)};
}

std::vector<Counterparty> PgLedgerStore::counterparties(int limit) {
    std::vector<Counterparty> parties;
    QString error;
    if (empty_ || !ready(&error))
        return parties;
    // The honorific of the latest document to each party.
    PgResult rows = db_.exec(QByteArray(kCounterpartyNames) +
                                 " SELECT names.party, latest.honorific FROM names CROSS JOIN LATERAL"
                                 " (SELECT e.honorific, e.id FROM ledger_entries e WHERE e.voids IS NULL"
                                 " AND e.party = names.party ORDER BY e.id DESC LIMIT 1) latest"
                                 " WHERE names.party <> '' ORDER BY latest.id DESC LIMIT $1",
                             {PgValue::number(limit)});
    for (int row = 0; rows.ok() && row < rows.rows(); ++row)
        parties.push_back({rows.text(row, 0), rows.text(row, 1)});
    return parties;
}

std::optional<qint64> PgLedgerStore::firstBrokenLink() {
    // Cheap enough for every opening of ten years of entries, walked in the server: the
    // numbering and each link to the hash before, then the newest entry's hash over its
    // fields. A changed field further back is found by verify, which recomputes every hash.
    PgResult links =
        db_.exec("SELECT n FROM (SELECT id, prev_hash,"
                 " row_number() OVER (ORDER BY id) AS n,"
                 " lag(hash, 1, $1::bytea) OVER (ORDER BY id) AS before FROM ledger_entries) chain"
                 " WHERE id <> n OR prev_hash <> before ORDER BY n LIMIT 1",
                 {PgValue::blob(kNoPreviousHash)});
    if (!links.ok())
        return std::nullopt;
    if (links.rows() == 1)
        return links.integer(0, 0);
    PgResult newest =
        db_.exec(QByteArray("SELECT ") + kAllColumns + " FROM ledger_entries ORDER BY id DESC LIMIT 1");
    if (!newest.ok() || newest.rows() != 1)
        return std::nullopt;
    std::vector<HashField> fields = rowFields(newest, 0);
    const HashField hash = fields.back();
    fields.pop_back();
    if (entryHash(fields) != hash)
        return newest.integer(0, cId);
    return std::nullopt;
}

VerifyResult PgLedgerStore::verify() {
    VerifyResult result;
    if (empty_) {
        result.ok = true;
        return result;
    }
    if (!ready(&result.problem))
        return result;
    QByteArray previous = kNoPreviousHash;
    qint64 expected = 1;
    const auto bad = [&](qint64 id, const QString& problem) {
        result.firstBad = id;
        result.problem = problem;
        return result;
    };
    // A few at a time: the stored PDFs of a whole ledger would not fit in memory.
    constexpr int kFilesBatch = 200;
    for (;;) {
        PgResult rows = db_.exec(QByteArray("SELECT ") + kAllColumns +
                                     ", d.slip, d.pdf, d.entry IS NOT NULL FROM ledger_entries e"
                                     " LEFT JOIN ledger_documents d ON d.entry = e.id"
                                     " WHERE e.id >= $1 ORDER BY e.id LIMIT $2",
                                 {PgValue::number(expected), PgValue::number(kFilesBatch)});
        if (!rows.ok()) {
            result.problem =
                location() + QStringLiteral(" を読めません（") + rows.error() + QStringLiteral("）");
            return result;
        }
        for (int row = 0; row < rows.rows(); ++row) {
            const qint64 id = rows.integer(row, cId);
            if (id != expected)
                return bad(expected,
                           QStringLiteral("記録がありません（削除されたか番号が変更されています）"));
            std::vector<HashField> fields = rowFields(rows, row);
            const QByteArray hash = *fields.back();
            fields.pop_back();
            if (fields[cPrevHash] != previous)
                return bad(id, QStringLiteral("前の記録とのつながりが合いません"));
            if (entryHash(fields) != hash)
                return bad(id, QStringLiteral("記録の内容がハッシュと一致しません（変更されています）"));
            if (rows.isNull(row, cVoids)) {
                if (rows.text(row, kEntryColumnCount + 2) != QLatin1String("t"))
                    return bad(id, QStringLiteral("保存された書類がありません"));
                if (sha256(rows.bytes(row, kEntryColumnCount + 1)) != fields[cPdfSha256])
                    return bad(id,
                               QStringLiteral("保存された PDF がハッシュと一致しません（変更されています）"));
                if (sha256(rows.bytes(row, kEntryColumnCount)) != fields[cSlipSha256])
                    return bad(id, QStringLiteral(
                                       "保存された伝票ファイルがハッシュと一致しません（変更されています）"));
            }
            previous = hash;
            result.entries = id;
            ++expected;
        }
        if (rows.rows() < kFilesBatch)
            break;
    }
    result.ok = true;
    return result;
}

CopyResult PgLedgerStore::copyFrom(SqliteLedgerStore& local) {
    CopyResult result;
    if (!ready(&result.error))
        return result;
    // One transaction under the append lock: nobody appends in between, and a copy that
    // fails half way leaves the server ledger as it was.
    if (!db_.run("BEGIN") ||
        !db_.exec("SELECT pg_advisory_xact_lock($1)", {PgValue::number(kAppendLock)}).ok()) {
        result.error = serverError(QStringLiteral(" に記録できません"));
        db_.run("ROLLBACK");
        return result;
    }
    const auto fail = [&](const QString& error) {
        result.error = error;
        result.copied = 0;
        db_.run("ROLLBACK");
        return result;
    };
    qint64 next = 1;
    for (;;) {
        const std::optional<std::vector<ChainedRow>> rows = local.chainedRows(next, kFilesBatchForCopy);
        if (!rows)
            return fail(local.location() + QStringLiteral(" を読めません"));
        if (rows->empty())
            break;
        for (const ChainedRow& row : *rows) {
            PgResult there =
                db_.exec(QByteArray("SELECT ") + kAllColumns + " FROM ledger_entries WHERE id = $1",
                         {PgValue::number(next)});
            if (!there.ok())
                return fail(serverError(QStringLiteral(" を読めません")));
            if (there.rows() == 1) {
                if (rowFields(there, 0) != row.fields)
                    return fail(QStringLiteral("サーバーの発行履歴の記録 ") + QString::number(next) +
                                QStringLiteral(" が手元の記録と異なります。空のサーバーか、同じ記録で始まる"
                                               "サーバーにだけ写せます。"));
                ++result.matched;
            } else {
                if (!insertRow(row.fields, row.files ? &*row.files : nullptr))
                    return fail(serverError(QStringLiteral(" に記録できません")));
                ++result.copied;
            }
            ++next;
        }
    }
    if (!db_.run("COMMIT"))
        return fail(serverError(QStringLiteral(" に記録できません")));
    result.ok = true;
    return result;
}

} // namespace ledger
