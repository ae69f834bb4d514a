#include "ledger/PgLedgerStore.h"

#include "ledger/CustomerList.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/ItemCatalogue.h"
#include "ledger/LedgerChain.h"
#include "ledger/LedgerServer.h"
#include "ledger/SearchSql.h"
#include "ledger/ServerChainGuard.h"
#include "ledger/StoredEntryCheck.h"

#include <QHash>
#include <QMutex>
#include <utility>

namespace ledger {

namespace {

// 2: who recorded each entry, and the server guarding its chain (serverChainGuard).
constexpr int kSchemaVersion = 2;
// The version before, still read; given recorded_by and the guard when opened to record.
constexpr int kSchemaWithoutRecorder = 1;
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

// The tables beside the entries: files shared by several documents, the items, the customers,
// the numbering.
std::vector<QByteArray> sideTables() {
    std::vector<QByteArray> statements = LedgerChain::sharedFilesSchema(kPostgresDialect);
    for (QByteArray& statement : ItemCatalogue::schema(kPostgresDialect))
        statements.push_back(std::move(statement));
    for (QByteArray& statement : CustomerList::schema(kPostgresDialect))
        statements.push_back(std::move(statement));
    for (QByteArray& statement : DocumentNumbering::schema(kPostgresDialect))
        statements.push_back(std::move(statement));
    return statements;
}

// The server's tables; the entries' is made from the column table (createEntriesTable),
// its texts compared by their bytes as the local ledger compares them.
std::vector<QByteArray> schema() {
    std::vector<QByteArray> statements{
        "CREATE TABLE IF NOT EXISTS ledger_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        createEntriesTable(kPostgresDialect),
        "CREATE TABLE IF NOT EXISTS ledger_documents(entry BIGINT PRIMARY KEY REFERENCES ledger_entries(id),"
        " slip BYTEA NOT NULL, pdf BYTEA NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS ledger_entries_voids ON ledger_entries(voids) WHERE voids IS NOT "
        "NULL",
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
        "CREATE INDEX IF NOT EXISTS ledger_entries_party ON ledger_entries(party, id) INCLUDE (total, "
        "honorific)"
        " WHERE voids IS NULL",
    };
    for (QByteArray& statement : sideTables())
        statements.push_back(std::move(statement));
    for (QByteArray& statement : serverChainGuard(kAppendLock))
        statements.push_back(std::move(statement));
    return statements;
}

// A ledger of the version before brought to this one: its entries keep their hashes,
// recorded_by added empty; the guard covers the tables of shared files too.
std::vector<QByteArray> upgrade() {
    std::vector<QByteArray> statements{QByteArray("ALTER TABLE ledger_entries ADD COLUMN IF NOT EXISTS "
                                                  "recorded_by ") +
                                       kPostgresDialect.text};
    for (QByteArray& statement : sideTables())
        statements.push_back(std::move(statement));
    for (QByteArray& statement : serverChainGuard(kAppendLock))
        statements.push_back(std::move(statement));
    statements.push_back("UPDATE ledger_meta SET value = '" + QByteArray::number(kSchemaVersion) +
                         "' WHERE key = 'schema'");
    return statements;
}

// The entries and the voids that cancel them, as the search's columns name them.
const char kSearchFrom[] = " FROM ledger_entries e LEFT JOIN ledger_entries v ON v.voids = e.id";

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

PgValue valueOf(const HashField& field, int column) {
    if (!field)
        return PgValue::null();
    return PgValue{*field, isBlobEntryColumn(column)};
}

std::vector<PgValue> valuesOf(const std::vector<SqlValue>& values) {
    std::vector<PgValue> sent;
    sent.reserve(values.size());
    for (const SqlValue& value : values) {
        if (const auto* number = std::get_if<qint64>(&value))
            sent.push_back(PgValue::number(*number));
        else if (const auto* text = std::get_if<QString>(&value))
            sent.push_back(PgValue::text(*text));
        else if (const auto* bytes = std::get_if<QByteArray>(&value))
            sent.push_back(PgValue::blob(*bytes));
        else
            sent.push_back(PgValue::null());
    }
    return sent;
}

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
QString textArray(const QStringList& names) {
    QString array = QStringLiteral("{");
    for (const QString& name : names) {
        if (array.size() > 1)
            array += QLatin1Char(',');
        QString quoted = name;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        array += QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return array + QLatin1Char('}');
}

// parties: the counterparties whose name holds the filter's part, when it has one.
SearchConditions conditionsOf(const LedgerFilter& filter, const QStringList& parties) {
    return searchConditions(kPostgresDialect, filter, "e.party = ANY(?::text[])", textArray(parties));
}

QByteArray orderOf(const LedgerOrder& order) {
    return searchOrder(kPostgresDialect, order);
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

platform::Result<> PgLedgerStore::connectNow() {
    const platform::Result<ServerParameters> parameters = serverParameters(connection_);
    if (!parameters)
        return platform::Failure{parameters.reason()};
    if (unansweredServers().recently(connection_))
        return platform::Failure{location() + QStringLiteral(" に接続できません（応答がありません）")};
    QElapsedTimer waited;
    waited.start();
    refused_ = false;
    if (const platform::Result<> connected = db_.connect(parameters->parameters); !connected) {
        const QString why = connected.reason();
        if (waited.elapsed() >= kWaitedMs)
            unansweredServers().remember(connection_);
        // A server that answered quickly and would not let the program in is not away:
        // waiting will not help, the setting or the server's accounts must change.
        else
            refused_ = PgConnection::serverAnswers(parameters->parameters);
        return platform::Failure{
            refused_
                ? location() + QStringLiteral(" が接続を受け付けませんでした（") + why + QStringLiteral("）")
                : location() + QStringLiteral(" に接続できません（") + why + QStringLiteral("）")};
    }
    unansweredServers().forget(connection_);
    startSession();
    schemaReady_ = false;
    return {};
}

void PgLedgerStore::startSession() {
    // The ledger's questions are small: starting parallel workers for each of them (each
    // keystroke of the window) costs more than it saves, several times over on a busy
    // server. For this session only; the server's own settings are left as they are.
    db_.run("SET max_parallel_workers_per_gather = 0");
    for (const char* limit : kSessionLimits)
        db_.run(limit);
    // Who records: the role the server says this session is, as its guard checks it.
    const PgResult role = db_.exec("SELECT current_user");
    recorder_ = role.ok() && role.rows() == 1 ? role.text(0, 0) : QString();
}

bool PgLedgerStore::busy() const {
    return busy_.isValid() && busy_.elapsed() < kRetryAfterMs;
}

void PgLedgerStore::ensureSideTables() {
    // A ledger made before one of the tables beside the entries gets it from the first
    // program allowed to make it; until then, reading it says the server's reason.
    const SqlDialect& d = kPostgresDialect;
    PgResult side =
        db_.exec(QByteArray("SELECT to_regclass('") + d.sharedFiles + "') IS NOT NULL AND to_regclass('" +
                 d.documentPages + "') IS NOT NULL AND to_regclass('" + d.items +
                 "') IS NOT NULL AND to_regclass('" + d.customers + "') IS NOT NULL AND to_regclass('" +
                 d.numberPatterns + "') IS NOT NULL AND to_regclass('" + d.numberCounters + "') IS NOT NULL");
    if (side.ok() && side.rows() == 1 && side.text(0, 0) != QLatin1String("t"))
        for (const QByteArray& statement : sideTables())
            db_.run(statement);
}

platform::Result<> PgLedgerStore::ensureSchema(bool create) {
    if (schemaReady_)
        return {};
    PgResult version = db_.exec("SELECT value FROM ledger_meta WHERE key = 'schema'");
    std::vector<QByteArray> statements = schema();
    bool upgrading = false;
    if (version.ok() && version.rows() == 1) {
        const QString found = version.text(0, 0);
        if (found == QString::number(kSchemaVersion)) {
            ensureSideTables();
            keepsRecorder_ = true;
            schemaReady_ = true;
            return {};
        }
        if (found != QString::number(kSchemaWithoutRecorder))
            return platform::Failure{location() + QStringLiteral(" は新しい版のペリドの発行履歴です（形式 ") +
                                     found + QStringLiteral("）")};
        // Read as it is; recording waits for the tables' owner to bring it up to date.
        if (!create) {
            ensureSideTables();
            keepsRecorder_ = false;
            schemaReady_ = true;
            return {};
        }
        statements = upgrade();
        upgrading = true;
    } else if (!create) {
        empty_ = true;
        return {};
    }
    const auto failed = [this] {
        const QString why = serverError(QStringLiteral(" に発行履歴を作成できません"));
        db_.run("ROLLBACK");
        return platform::Failure{why};
    };
    // Made once, whoever comes first: under the same lock as the appends.
    if (!db_.run("BEGIN") ||
        !db_.exec("SELECT pg_advisory_xact_lock($1)", {PgValue::number(kAppendLock)}).ok()) {
        return failed();
    }
    for (const QByteArray& statement : statements) {
        if (!db_.run(statement)) {
            if (!upgrading)
                return failed();
            const QString why = serverError(QStringLiteral(" の発行履歴に記録者の列と記録の検査を加えられませ"
                                                           "ん。表の所有者のロールで一度記録してください"));
            db_.run("ROLLBACK");
            return platform::Failure{why};
        }
    }
    if (!db_.exec("INSERT INTO ledger_meta(key, value) VALUES('schema', $1) ON CONFLICT (key) DO NOTHING",
                  {PgValue::text(QString::number(kSchemaVersion))})
             .ok() ||
        !db_.run("COMMIT")) {
        return failed();
    }
    keepsRecorder_ = true;
    schemaReady_ = true;
    empty_ = false;
    return {};
}

platform::Result<Opened> PgLedgerStore::open(Access access) {
    Opened opened;
    empty_ = false;
    offline_ = false;
    unreachable_.invalidate();
    if (const platform::Result<> connected = connectNow(); !connected) {
        const bool settingRefused = !serverParameters(connection_).ok();
        if (access == Access::Record && !settingRefused) {
            // The documents are still issued: their entries wait here until the server answers.
            offline_ = true;
            offlineError_ = connected.reason();
            unreachable_.start();
            return opened;
        }
        return platform::Failure{connected.reason()};
    }
    if (const platform::Result<> schema = ensureSchema(access == Access::Record); !schema)
        return platform::Failure{schema.reason()};
    if (access == Access::Record)
        (void)sendWaiting(); // what still waits is sent with the next entry
    if (!empty_ && access != Access::ReadUnchecked)
        opened.chain = LedgerChain(*this).firstBrokenLink();
    return opened;
}

platform::Result<> PgLedgerStore::ready() {
    if (db_.connected())
        return {};
    // A server that did not answer a moment ago is not asked again for each document of
    // a batch: each attempt may wait for the connection's timeout.
    if (unreachable_.isValid() && unreachable_.elapsed() < kRetryAfterMs)
        return platform::Failure{offline_ && !offlineError_.isEmpty()
                                     ? offlineError_
                                     : location() + QStringLiteral(" に接続できません（応答がありません）")};
    if (offline_) {
        if (const platform::Result<> connected = connectNow(); !connected) {
            unreachable_.start();
            return connected;
        }
        offline_ = false;
    } else if (!db_.reconnect()) {
        unreachable_.start();
        return platform::Failure{serverError(QStringLiteral(" に接続できません"))};
    } else {
        startSession();
    }
    unreachable_.invalidate();
    schemaReady_ = false;
    return ensureSchema(true);
}

platform::Result<qint64> PgLedgerStore::waiting() {
    return queue_.count();
}

platform::Result<qint64> PgLedgerStore::sendWaiting() {
    const platform::Result<qint64> waitingNow = queue_.count();
    if (!waitingNow || *waitingNow == 0)
        return waitingNow;
    if (busy())
        return platform::Failure{busyError_};
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    if (empty_)
        if (const platform::Result<> schema = ensureSchema(true); !schema)
            return platform::Failure{schema.reason()};
    return queue_.sendAll([this](const IssueRecord& record) -> LedgerQueue::Sending {
        const StoredDocument files = storedFiles(record);
        const platform::Result<qint64> sent = appendRow(issueFields(record), &files, true);
        if (sent)
            return std::optional<QString>();
        switch (appendFailure_) {
        case AppendFailure::Refused:
            return std::optional<QString>(sent.reason());
        case AppendFailure::Busy:
            busy_.start();
            busyError_ = sent.reason();
            break;
        case AppendFailure::Unreachable:
            unreachable_.start();
            break;
        case AppendFailure::Failed:
            break;
        }
        return platform::Failure{sent.reason()};
    });
}

QStringList PgLedgerStore::takeNotices() {
    return queue_.takeSetAside();
}

platform::Result<Recorded> PgLedgerStore::append(const IssueRecord& record) {
    // Refused here, not only by the server: the queue would keep it for a server that never takes it.
    if (const std::optional<QString> problem = unstorableText(issueFields(record)))
        return platform::Failure{*problem};
    QString why;
    bool busyNow = busy();
    const platform::Result<> reachable =
        busyNow ? platform::Result<>(platform::Failure{busyError_}) : ready();
    // What waits goes first, so the chain keeps the order of issue.
    if (reachable) {
        const platform::Result<qint64> waited = sendWaiting();
        busyNow = busy();
        if (waited) {
            const StoredDocument files = storedFiles(record);
            const platform::Result<qint64> sent = appendRow(issueFields(record), &files, false);
            if (sent)
                return Recorded{.id = *sent};
            if (appendFailure_ == AppendFailure::Refused || appendFailure_ == AppendFailure::Failed)
                return platform::Failure{sent.reason()};
            why = sent.reason();
            busyNow = appendFailure_ == AppendFailure::Busy;
            if (busyNow) {
                busy_.start();
                busyError_ = why;
            } else {
                unreachable_.start();
            }
        } else {
            why = waited.reason();
        }
    } else {
        why = reachable.reason();
    }
    if (const platform::Result<> queued = queue_.add(record); !queued)
        return platform::Failure{queued.reason()};
    return Recorded{.queued = true, .busy = busyNow, .refused = refused_ && !busyNow, .queuedReason = why};
}

platform::Result<Recorded> PgLedgerStore::voidEntry(qint64 id, const QString& reason) {
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    const platform::Result<qint64> voided =
        appendRow(voidFields(id, reason, QDateTime::currentDateTimeUtc()), nullptr, false);
    if (!voided)
        return platform::Failure{voided.reason()};
    return Recorded{.id = *voided};
}

platform::Result<qint64> PgLedgerStore::appendRow(std::vector<HashField> fields, const StoredDocument* files,
                                                  bool fromQueue) {
    const auto refuse = [this](const QString& why) {
        appendFailure_ = AppendFailure::Refused;
        return platform::Failure{why};
    };
    if (const std::optional<QString> problem = unstorableText(fields))
        return refuse(*problem);
    // A ledger read as it was made before gets recorded_by and the guard before its first
    // entry from here (a void from the window, the queue sent while listing).
    if (!keepsRecorder_) {
        schemaReady_ = false;
        if (const platform::Result<> schema = ensureSchema(true); !schema) {
            appendFailure_ = AppendFailure::Failed;
            return platform::Failure{schema.reason()};
        }
    }
    const auto fail = [&](const QString& what) {
        const QByteArray state = db_.lastState();
        const QString why = serverError(what);
        db_.run("ROLLBACK");
        if (!db_.connected()) {
            appendFailure_ = AppendFailure::Unreachable;
            return platform::Failure{why};
        }
        if (outOfTime(state)) {
            appendFailure_ = AppendFailure::Busy;
            return platform::Failure{location() + QStringLiteral(" が時間内に記録を終えられませんでした（") +
                                     why + QStringLiteral("）")};
        }
        appendFailure_ = entryRefused(state) ? AppendFailure::Refused : AppendFailure::Failed;
        return platform::Failure{why};
    };
    if (!db_.run("BEGIN"))
        return fail(QStringLiteral(" に記録できません"));
    if (!db_.exec("SELECT pg_advisory_xact_lock($1)", {PgValue::number(kAppendLock)}).ok())
        return fail(QStringLiteral(" に記録できません"));
    LedgerChain chain(*this);
    if (!files) {
        const auto refusal = chain.voidRefusal(fields[cVoids]->toLongLong());
        if (!refusal)
            return fail(QStringLiteral(" を読めません"));
        if (*refusal) {
            db_.run("ROLLBACK");
            return refuse(**refusal);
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
            return known.integer(0, 0);
        }
    }
    const auto newest = chain.newest();
    if (!newest)
        return fail(QStringLiteral(" を読めません"));
    const auto stored = chain.insert(LedgerChain::linked(std::move(fields), *newest, recorder_), files);
    if (!stored)
        return fail(QStringLiteral(" に記録できません"));
    if (const std::optional<QString> problem = storedEntryProblem(location(), *stored)) {
        db_.run("ROLLBACK");
        return refuse(*problem);
    }
    if (!db_.run("COMMIT"))
        return fail(QStringLiteral(" に記録できません"));
    return stored->id;
}

platform::Result<QString> PgLedgerStore::takeNumber(documents::DocumentKind kind, const QDate& slipDate) {
    // Only the server's counter gives numbers: while it is away none is taken, never one
    // made up here that another computer could take too.
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    if (empty_)
        if (const platform::Result<> schema = ensureSchema(true); !schema)
            return platform::Failure{schema.reason()};
    const auto fail = [this] {
        const QString why = serverError(QStringLiteral(" で伝票番号を採番できません"));
        db_.run("ROLLBACK");
        return platform::Failure{why};
    };
    // The lock every append takes: programs on every computer take turns.
    if (!db_.run("BEGIN") ||
        !db_.exec("SELECT pg_advisory_xact_lock($1)", {PgValue::number(kAppendLock)}).ok())
        return fail();
    const platform::Result<QString> taken = DocumentNumbering(*this, recorder_).take(kind, slipDate);
    if (!taken) {
        db_.run("ROLLBACK");
        return taken;
    }
    if (!db_.run("COMMIT"))
        return fail();
    return taken;
}

platform::Result<std::vector<SqlRow>> PgLedgerStore::select(const QByteArray& sql,
                                                            const std::vector<SqlValue>& values) {
    const PgResult found = db_.exec(sql, valuesOf(values));
    if (!found.ok())
        return platform::Failure{serverError(QStringLiteral(" を読めません"))};
    std::vector<SqlRow> rows;
    rows.reserve(static_cast<size_t>(found.rows()));
    for (int row = 0; row < found.rows(); ++row) {
        SqlRow fields;
        fields.reserve(static_cast<size_t>(found.columns()));
        for (int column = 0; column < found.columns(); ++column)
            fields.push_back(found.raw(row, column, found.isBytea(column)));
        rows.push_back(std::move(fields));
    }
    return rows;
}

platform::Result<qint64> PgLedgerStore::change(const QByteArray& sql, const std::vector<SqlValue>& values) {
    const PgResult done = db_.exec(sql, valuesOf(values));
    if (!done.ok())
        return platform::Failure{serverError(QStringLiteral(" に記録できません"))};
    return done.affected();
}

platform::Result<QStringList> PgLedgerStore::partiesHolding(const QString& part) {
    QStringList parties;
    if (part.isEmpty())
        return parties;
    // Compared here, not by the server, so that the stored names and the searched-for
    // part go through one normalisation (partySearchForm); a plain part, no wildcard.
    PgResult rows =
        db_.exec(QByteArray(kCounterpartyNames) + " SELECT party FROM names WHERE party IS NOT NULL");
    if (!rows.ok())
        return platform::Failure{serverError(QStringLiteral(" を検索できません"))};
    const QString wanted = partySearchForm(part);
    for (int row = 0; row < rows.rows(); ++row) {
        const QString party = rows.text(row, 0);
        if (partySearchForm(party).contains(wanted))
            parties << party;
    }
    return parties;
}

platform::Result<SearchConditions> PgLedgerStore::conditionsFor(const LedgerFilter& filter) {
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    const platform::Result<QStringList> parties = partiesHolding(filter.party);
    if (!parties)
        return platform::Failure{parties.reason()};
    return conditionsOf(filter, *parties);
}

platform::Result<std::vector<LedgerEntry>> PgLedgerStore::query(const LedgerFilter& filter,
                                                                const LedgerOrder& order, qint64 offset,
                                                                qint64 limit, EntryDetail detail) {
    std::vector<LedgerEntry> entries;
    if (empty_)
        return entries;
    const platform::Result<SearchConditions> found = conditionsFor(filter);
    if (!found)
        return platform::Failure{found.reason()};
    const SearchConditions& conditions = *found;
    const int limitIndex = static_cast<int>(conditions.values.size()) + 1;
    std::vector<PgValue> values = valuesOf(conditions.values);
    values.push_back(limit < 0 ? PgValue::null() : PgValue::number(limit));
    values.push_back(PgValue::number(offset));
    PgResult rows = db_.exec(selectSearchColumns(detail, keepsRecorder_) + kSearchFrom + conditions.sql +
                                 orderOf(order) + " LIMIT $" + QByteArray::number(limitIndex) + " OFFSET $" +
                                 QByteArray::number(limitIndex + 1),
                             values);
    if (!rows.ok())
        return platform::Failure{location() + QStringLiteral(" を検索できません（") + rows.error() +
                                 QStringLiteral("）")};
    entries.reserve(static_cast<size_t>(rows.rows()));
    RepeatedTexts repeated;
    for (int row = 0; row < rows.rows(); ++row)
        entries.push_back(repeated.shared(searchedEntry(PgRow{rows, row}, detail)));
    return entries;
}

platform::Result<LedgerSummary> PgLedgerStore::summarise(const LedgerFilter& filter) {
    if (empty_)
        return LedgerSummary{};
    const platform::Result<SearchConditions> found = conditionsFor(filter);
    if (!found)
        return platform::Failure{found.reason()};
    const SearchConditions& conditions = *found;
    // The entries without a join, then the few voided ones taken out of the total: a
    // join for every row would cost more than the whole search.
    PgResult sum = db_.exec("SELECT count(*), coalesce(sum(e.total), 0),"
                            " (SELECT coalesce(sum(e.total), 0) FROM ledger_entries v"
                            " JOIN ledger_entries e ON e.id = v.voids" +
                                conditions.sql +
                                " AND v.voids IS NOT NULL)"
                                " FROM ledger_entries e" +
                                conditions.sql,
                            valuesOf(conditions.values));
    if (!sum.ok() || sum.rows() != 1)
        return platform::Failure{serverError(QStringLiteral(" を検索できません"))};
    return LedgerSummary{sum.integer(0, 0), sum.integer(0, 1) - sum.integer(0, 2)};
}

platform::Result<std::optional<LedgerEntry>> PgLedgerStore::entry(qint64 id) {
    if (empty_)
        return std::optional<LedgerEntry>();
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    PgResult rows = db_.exec(selectSearchColumns(EntryDetail::Whole, keepsRecorder_) + kSearchFrom +
                                 " WHERE e.id = $1 AND e.voids IS NULL",
                             {PgValue::number(id)});
    if (!rows.ok())
        return platform::Failure{serverError(QStringLiteral(" を読めません"))};
    if (rows.rows() != 1)
        return std::optional<LedgerEntry>();
    return std::optional<LedgerEntry>(searchedEntry(PgRow{rows, 0}));
}

platform::Result<std::optional<StoredDocument>> PgLedgerStore::document(qint64 id) {
    if (empty_)
        return std::optional<StoredDocument>();
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    return LedgerChain(*this).document(id);
}

platform::Result<std::vector<Counterparty>> PgLedgerStore::counterparties(int limit) {
    std::vector<Counterparty> parties;
    if (empty_)
        return parties;
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    // The honorific of the latest document to each party.
    PgResult rows = db_.exec(QByteArray(kCounterpartyNames) +
                                 " SELECT names.party, latest.honorific FROM names CROSS JOIN LATERAL"
                                 " (SELECT e.honorific, e.id FROM ledger_entries e WHERE e.voids IS NULL"
                                 " AND e.party = names.party ORDER BY e.id DESC LIMIT 1) latest"
                                 " WHERE names.party <> '' ORDER BY latest.id DESC LIMIT $1",
                             {PgValue::number(limit)});
    if (!rows.ok())
        return platform::Failure{serverError(QStringLiteral(" を読めません"))};
    for (int row = 0; row < rows.rows(); ++row)
        parties.push_back({rows.text(row, 0), rows.text(row, 1)});
    return parties;
}

platform::Result<ChainReport> PgLedgerStore::verify() {
    if (empty_)
        return ChainReport{};
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    return LedgerChain(*this).verify();
}

platform::Result<Copied> PgLedgerStore::copyFrom(LedgerRows& local) {
    if (const platform::Result<> readyNow = ready(); !readyNow)
        return platform::Failure{readyNow.reason()};
    const auto fail = [this](const QString& why) {
        db_.run("ROLLBACK");
        return platform::Failure{why};
    };
    // One transaction under the append lock: nobody appends in between, and a copy that
    // fails half way leaves the server ledger as it was.
    if (!db_.run("BEGIN") ||
        !db_.exec("SELECT pg_advisory_xact_lock($1)", {PgValue::number(kAppendLock)}).ok())
        return fail(serverError(QStringLiteral(" に記録できません")));
    Copied result;
    qint64 next = 1;
    for (;;) {
        const auto rows = LedgerChain(local).chainedRows(next, kFilesBatchForCopy);
        if (!rows)
            return fail(rows.reason());
        if (rows->empty())
            break;
        for (const ChainedRow& row : *rows) {
            const auto there = select(QByteArray("SELECT ") + entryColumnList(nullptr, keepsRecorder_) +
                                          " FROM ledger_entries WHERE id = $1",
                                      {next});
            if (!there)
                return fail(there.reason());
            if (there->size() == 1) {
                if (there->front() != row.fields)
                    return fail(QStringLiteral("サーバーの発行履歴の記録 ") + QString::number(next) +
                                QStringLiteral(" が手元の記録と異なります。空のサーバーか、同じ記録で始まる"
                                               "サーバーにだけ写せます。"));
                ++result.matched;
            } else {
                if (const auto added =
                        LedgerChain(*this).insert(row.fields, row.files ? &*row.files : nullptr);
                    !added)
                    return fail(added.reason());
                ++result.copied;
            }
            ++next;
        }
    }
    if (!db_.run("COMMIT"))
        return fail(serverError(QStringLiteral(" に記録できません")));
    return result;
}

} // namespace ledger
