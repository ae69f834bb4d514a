#include "ledger/SqliteLedgerStore.h"

#include "ledger/CustomerList.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/EntryHash.h"
#include "ledger/ItemCatalogue.h"
#include "ledger/LedgerChain.h"
#include "ledger/LedgerNotices.h"
#include "ledger/SearchSql.h"
#include "ledger/SqliteStatement.h"
#include "ledger/StoredEntryCheck.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sqlite3.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace ledger {

namespace {

constexpr int kSchemaVersion = 1;
// The tables of a new ledger; the entries' is made from the column table (createEntriesTable).
std::vector<QByteArray> schema() {
    return {
        "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        createEntriesTable(kSqliteDialect),
        // The files apart from the entries, so searching reads only the small rows.
        "CREATE TABLE documents(entry INTEGER PRIMARY KEY REFERENCES entries(id), slip BLOB NOT NULL,"
        " pdf BLOB NOT NULL)",
        "CREATE UNIQUE INDEX entries_voids ON entries(voids) WHERE voids IS NOT NULL",
    };
}

// What makes a search of ten years of entries quick, made with a new ledger and made
// again whole in one made before (kSearchSchemaVersion in meta, key 'search'). Each index leads
// with one condition and holds every other one, the amount, what the list is ordered
// by and what it shows, so whichever the planner takes, a search, its count and total,
// its order and a list of what it found read only that index, never the rows; the page
// of the window, which shows every field of an entry, is then fetched by id.
// Where the id follows the leading column, a list ordered by that column (ties by id)
// comes in index order, and the first page is read without sorting every entry; two
// small indexes do the same for the slip number and date, which no condition uses,
// and the one by slip number, the narrowest with the amount, gives the count and total
// of everything.
// The counterparties are few beside the entries: a part of a name is looked for among
// them, and their entries found through the index, which also holds the honorific for
// the names offered as 発行先. Triggers keep the names in step with every insert,
// whoever writes.
const char* const kSearchSchema[] = {
    // Any index a ledger made with another search schema holds goes, so that a search is
    // planned over these alone; these are made again whole.
    "DROP INDEX IF EXISTS entries_issued_date",
    "DROP INDEX IF EXISTS entries_slip_date",
    "DROP INDEX IF EXISTS entries_total",
    "DROP INDEX IF EXISTS entries_kind",
    "DROP INDEX IF EXISTS search_party",
    "DROP INDEX IF EXISTS search_slip_date",
    "DROP INDEX IF EXISTS search_issued_date",
    "DROP INDEX IF EXISTS search_total",
    "DROP INDEX IF EXISTS search_kind",
    "DROP INDEX IF EXISTS search_by_party",
    "DROP INDEX IF EXISTS search_by_slip_date",
    "DROP INDEX IF EXISTS search_by_issued_date",
    "DROP INDEX IF EXISTS search_by_total",
    "DROP INDEX IF EXISTS search_by_kind",
    "DROP INDEX IF EXISTS order_by_slip_number",
    "DROP INDEX IF EXISTS order_by_slip_date",
    "CREATE TABLE IF NOT EXISTS parties(name TEXT PRIMARY KEY) WITHOUT ROWID",
    "CREATE TRIGGER IF NOT EXISTS parties_on_insert AFTER INSERT ON entries"
    " BEGIN INSERT OR IGNORE INTO parties(name) VALUES(new.party); END",
    "CREATE TRIGGER IF NOT EXISTS parties_on_update AFTER UPDATE OF party ON entries"
    " BEGIN INSERT OR IGNORE INTO parties(name) VALUES(new.party); END",
    "INSERT OR IGNORE INTO parties(name) SELECT DISTINCT party FROM entries",
    "CREATE INDEX search_by_party ON entries("
    "party, id, voids, total, slip_date, issued_date, kind, slip_number, slip_date_text, honorific)",
    "CREATE INDEX search_by_slip_date ON entries("
    "slip_date, voids, total, party, issued_date, kind, slip_number, slip_date_text, honorific)",
    "CREATE INDEX search_by_issued_date ON entries("
    "issued_date, voids, total, party, slip_date, kind, slip_number, slip_date_text, honorific)",
    "CREATE INDEX search_by_total ON entries("
    "total, id, voids, party, slip_date, issued_date, kind, slip_number, slip_date_text, honorific)",
    "CREATE INDEX search_by_kind ON entries("
    "kind, id, voids, total, party, slip_date, issued_date, slip_number, slip_date_text, honorific)",
    "CREATE INDEX order_by_slip_number ON entries(slip_number, id, voids, total)",
    "CREATE INDEX order_by_slip_date ON entries(coalesce(slip_date, slip_date_text), id, voids)",
};
// The version of the search schema above, in meta once it is made whole: a ledger with
// another one is given this one.
const char kSearchSchemaVersion[] = "4";

const std::vector<QByteArray>& searchSchema() {
    static const std::vector<QByteArray> statements(std::begin(kSearchSchema), std::end(kSearchSchema));
    return statements;
}

// The entries and the voids that cancel them, as the search's columns name them.
const char kSearchFrom[] = " FROM entries e LEFT JOIN entries v ON v.voids = e.id";

void bind(SqliteStatement& statement, const std::vector<SqlValue>& values, int first = 1) {
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i) + first;
        const SqlValue& value = values[i];
        if (const auto* number = std::get_if<qint64>(&value))
            statement.bind(index, *number);
        else if (const auto* text = std::get_if<QString>(&value))
            statement.bind(index, *text);
        else if (const auto* bytes = std::get_if<QByteArray>(&value))
            statement.bindBlob(index, *bytes);
        else
            statement.bindNull(index);
    }
}

// instr, not LIKE: no wildcard in the name can widen the search, and Japanese text is
// compared exactly. A ledger that could not be given the search schema (a read-only
// file without it) is searched row by row.
SearchConditions conditionsOf(const LedgerFilter& filter, bool withSearchSchema) {
    return searchConditions(kSqliteDialect, filter,
                            withSearchSchema
                                ? "e.party IN (SELECT name FROM parties WHERE instr(party_form(name), ?) > 0)"
                                : "instr(party_form(e.party), ?) > 0",
                            partySearchForm(filter.party));
}

QByteArray orderOf(const LedgerOrder& order) {
    return searchOrder(kSqliteDialect, order);
}

// A page's limit and offset, parameters first and first + 1.
QByteArray pageOf(int first) {
    return " LIMIT ?" + QByteArray::number(first) + " OFFSET ?" + QByteArray::number(first + 1);
}

// Entries in issue order, then the page of them from offset, at most limit (negative: all).
void keepPage(std::vector<LedgerEntry>& entries, bool ascending, qint64 offset, qint64 limit) {
    // The numbers are sorted, then the entries put in their places by following each
    // cycle of the permutation, each entry moved once: sorting the entries themselves
    // would move each of them many times, and a second vector of them would cost as much
    // memory again.
    std::vector<std::pair<qint64, size_t>> order;
    order.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order.emplace_back(ascending ? entries[i].id : -entries[i].id, i);
    std::sort(order.begin(), order.end());
    // order[place].second is where the entry for that place is now; a place filled
    // points at itself.
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start].second == start)
            continue;
        LedgerEntry moving = std::move(entries[start]);
        size_t place = start;
        for (;;) {
            const size_t from = order[place].second;
            order[place].second = place;
            if (from == start) {
                entries[place] = std::move(moving);
                break;
            }
            entries[place] = std::move(entries[from]);
            place = from;
        }
    }
    const auto size = static_cast<qint64>(entries.size());
    const qint64 first = std::clamp<qint64>(offset, 0, size);
    const qint64 end = limit < 0 ? size : std::min(size, first + limit);
    entries.erase(entries.begin() + end, entries.end());
    entries.erase(entries.begin(), entries.begin() + first);
}

// The ids of one page of the search in the order asked; the page's limit and offset
// are parameters first and first + 1, and for the voided column first + 2 is how many
// entries the page reaches (limit + offset, or -1 for all).
QByteArray pageIds(const SearchConditions& conditions, const LedgerOrder& order, int first) {
    const QByteArray page = pageOf(first);
    if (order.column != LedgerColumn::Voided)
        return "SELECT e.id FROM entries e" + conditions.sql + orderOf(order) + page;
    // The voided are few: the entries not voided and the voided ones each taken in id
    // order as far as the page reaches, then merged, instead of every match sorted by
    // whether it is voided.
    const QByteArray direction = order.ascending ? " ASC" : " DESC";
    const QByteArray reach = " ORDER BY e.id" + direction + " LIMIT ?" + QByteArray::number(first + 2);
    const QByteArray voided = " e.id IN (SELECT voids FROM entries WHERE voids IS NOT NULL)";
    return "SELECT id FROM (SELECT * FROM (SELECT 0 AS voided, e.id FROM entries e" + conditions.sql +
           " AND NOT" + voided + reach + ") UNION ALL SELECT * FROM (SELECT 1, e.id FROM entries e" +
           conditions.sql + " AND" + voided + reach + ")) ORDER BY voided" + direction + ", id" + direction +
           page;
}

} // namespace

SqliteLedgerStore::SqliteLedgerStore(QString path)
    : path_(std::move(path)), witness_(LedgerWitness::pathFor(path_, defaultPath())),
      recorder_(platform::loginName()) {}

SqliteLedgerStore::~SqliteLedgerStore() {
    close();
}

QString SqliteLedgerStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/perido/ledger.sqlite3");
}

void SqliteLedgerStore::close() {
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteLedgerStore::damaged() const {
    if (!db_)
        return false;
    const int code = sqlite3_errcode(db_);
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

QString SqliteLedgerStore::reason(const QString& what) const {
    if (!db_)
        return what;
    QString why;
    switch (sqlite3_errcode(db_)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        why = QStringLiteral("他のプログラムが使用中です");
        break;
    case SQLITE_FULL:
        why = QStringLiteral("ディスクがいっぱいです");
        break;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        why = QStringLiteral("書き込みが許可されていません");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        why = QStringLiteral("ファイルが壊れています");
        break;
    default:
        why = QStringLiteral("データベースのエラー");
        break;
    }
    return what + QStringLiteral("（") + why + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_)) +
           QStringLiteral("）");
}

bool SqliteLedgerStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteLedgerStore::exec(const QByteArray& sql) {
    return exec(sql.constData());
}

platform::Result<std::vector<SqlRow>> SqliteLedgerStore::select(const QByteArray& sql,
                                                                const std::vector<SqlValue>& values) {
    SqliteStatement statement(db_, sql);
    if (!statement.prepared())
        return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    bind(statement, values);
    std::vector<SqlRow> rows;
    int step;
    while ((step = statement.step()) == SQLITE_ROW) {
        SqlRow row;
        row.reserve(static_cast<size_t>(statement.columns()));
        for (int column = 0; column < statement.columns(); ++column)
            row.push_back(statement.raw(column));
        rows.push_back(std::move(row));
    }
    if (step != SQLITE_DONE)
        return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    return rows;
}

platform::Result<qint64> SqliteLedgerStore::change(const QByteArray& sql,
                                                   const std::vector<SqlValue>& values) {
    SqliteStatement statement(db_, sql);
    bind(statement, values);
    if (!statement.prepared() || statement.step() != SQLITE_DONE)
        return platform::Failure{reason(path_ + QStringLiteral(" に記録できません"))};
    return qint64(sqlite3_changes(db_));
}

bool SqliteLedgerStore::execEach(std::span<const QByteArray> statements) {
    for (const QByteArray& statement : statements) {
        if (!exec(statement))
            return false;
    }
    return true;
}

platform::Result<Opened> SqliteLedgerStore::open(Access access) {
    platform::Result<Opened> opened = openOnce(access);
    if (opened || access != Access::Record || !openDamaged_)
        return opened;
    // Never written over: the damaged file goes aside and a new ledger starts.
    const QString aside = setAsideDamaged();
    if (aside.isEmpty())
        return opened;
    opened = openOnce(access);
    if (!opened)
        return platform::Failure{opened.reason() + QStringLiteral("\n") + setAsideNotice(aside)};
    opened->setAside = aside;
    return opened;
}

platform::Result<Opened> SqliteLedgerStore::openOnce(Access access) {
    close();
    empty_ = false;
    openDamaged_ = false;
    searchSchema_ = false;
    Opened opened;
    const QFileInfo file(path_);
    if (access != Access::Record && !file.exists()) {
        // Nothing recorded yet: an empty ledger, made by the first record.
        empty_ = true;
        return opened;
    }
    if (access == Access::Record) {
        // Private from the start: only the owner may list or read what was issued.
        if (const platform::Result<> made = platform::createPrivateFile(path_); !made)
            return platform::Failure{made.reason()};
    }
    // Anything but a regular file (a named pipe would hang the opening) is not a ledger.
    struct stat there {};
    if (::stat(QFile::encodeName(path_).constData(), &there) == 0) {
        if (!S_ISREG(there.st_mode))
            return platform::Failure{
                path_ + QStringLiteral(" は通常のファイルではないため、発行履歴として開けません")};
        // What was issued is the owner's to read: a folder or file open to others is closed.
        for (const QString& path : {file.absolutePath(), path_}) {
            struct stat info {};
            const QByteArray name = QFile::encodeName(path);
            if (::stat(name.constData(), &info) == 0 && (info.st_mode & 077) != 0 &&
                info.st_uid == ::geteuid() && ::chmod(name.constData(), info.st_mode & 0700) == 0)
                opened.madePrivate << path;
        }
    }
    // A store and its connection are used by one thread at a time, so the connection
    // goes without its own lock, which every column read of a long list would take.
    int status = sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK && access != Access::Record) {
        close();
        status = sqlite3_open_v2(QFile::encodeName(path_).constData(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    platform::Result<> usable = platform::Failure{reason(path_ + QStringLiteral(" を開けません"))};
    if (status == SQLITE_OK)
        if ((usable = configure()))
            if ((usable = ensureSchema()))
                usable = onlyOwnObjects();
    if (!usable) {
        openDamaged_ = damaged();
        close();
        return platform::Failure{usable.reason()};
    }
    keepsRecorder_ = ensureRecorderColumn();
    searchSchema_ = ensureSearchSchema();
    if (const platform::Result<> shared = ensureSideTables(); !shared) {
        close();
        return platform::Failure{shared.reason()};
    }
    if (access != Access::ReadUnchecked) {
        opened.chain = LedgerChain(*this).firstBrokenLink();
        if (opened.chain && !*opened.chain)
            if (const std::optional<qint64> missing = shorterThanWitness())
                opened.chain = std::optional<qint64>(*missing);
    }
    return opened;
}

namespace {

// party_form(name): the name as the search compares it (partySearchForm), so the
// stored names and the searched-for part go through one normalisation.
void partyForm(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const QByteArray form =
        partySearchForm(QString::fromUtf8(text ? text : "", sqlite3_value_bytes(values[0]))).toUtf8();
    sqlite3_result_text(context, form.constData(), int(form.size()), SQLITE_TRANSIENT);
}

} // namespace

platform::Result<> SqliteLedgerStore::configure() {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_create_function_v2(db_, "party_form", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, partyForm,
                               nullptr, nullptr, nullptr);
    sqlite3_extended_result_codes(db_, 0);
    // The file may come from anyone who could write it: no SQL of its schema may reach
    // beyond the file (defensive), nor call functions with side effects (schema not trusted).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Reading the schema is the first touch of the file: a file that is no database
    // says so here.
    const auto cannotOpen = [this] {
        return platform::Failure{reason(path_ + QStringLiteral(" を開けません"))};
    };
    if (!exec("SELECT count(*) FROM sqlite_master"))
        return cannotOpen();
    SqliteStatement mode(db_, "PRAGMA journal_mode=WAL");
    if (!mode.prepared() || mode.step() != SQLITE_ROW)
        return cannotOpen();
    // A committed entry survives a power failure, not only a killed program.
    if (!exec("PRAGMA synchronous=FULL") || !exec("PRAGMA foreign_keys=ON"))
        return cannotOpen();
    return {};
}

platform::Result<> SqliteLedgerStore::ensureSchema() {
    const auto cannotOpen = [this] {
        return platform::Failure{reason(path_ + QStringLiteral(" を開けません"))};
    };
    SqliteStatement version(db_, "SELECT value FROM meta WHERE key = 'schema'");
    if (version.prepared()) {
        const int step = version.step();
        if (step == SQLITE_ROW && version.text(0) == QString::number(kSchemaVersion))
            return {};
        if (step == SQLITE_ROW)
            return platform::Failure{path_ + QStringLiteral(" は新しい版のペリドの発行履歴です（形式 ") +
                                     version.text(0) + QStringLiteral("）")};
    }
    if (damaged())
        return cannotOpen();
    // A new ledger: made once, whoever gets there first.
    if (!exec("BEGIN IMMEDIATE"))
        return cannotOpen();
    SqliteStatement again(db_, "SELECT value FROM meta WHERE key = 'schema'");
    const bool madeMeanwhile = again.prepared() && again.step() == SQLITE_ROW;
    again.reset();
    if (madeMeanwhile)
        return exec("COMMIT") ? platform::Result<>() : cannotOpen();
    SqliteStatement tables(db_, "SELECT count(*) FROM sqlite_master WHERE name IN ('meta', 'entries')");
    const bool otherTables = tables.prepared() && tables.step() == SQLITE_ROW && tables.integer(0) > 0;
    tables.reset();
    if (otherTables) {
        exec("ROLLBACK");
        return platform::Failure{path_ + QStringLiteral(" はペリドの発行履歴ではありません")};
    }
    const auto cannotMake = [this] {
        const QString why = reason(path_ + QStringLiteral(" に発行履歴を作成できません"));
        exec("ROLLBACK");
        return platform::Failure{why};
    };
    if (!execEach(schema()) || !execEach(searchSchema()) || !markSearchSchema())
        return cannotMake();
    SqliteStatement mark(db_, "INSERT INTO meta(key, value) VALUES('schema', ?1)");
    mark.bind(1, QString::number(kSchemaVersion));
    if (mark.step() != SQLITE_DONE || !exec("COMMIT"))
        return cannotMake();
    return {};
}

platform::Result<> SqliteLedgerStore::onlyOwnObjects() {
    // A trigger can drop or change an entry as it goes in, a view can stand for what a
    // search reads: a ledger holding one the program did not make is not used at all.
    SqliteStatement objects(db_, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view')"
                                 " AND name NOT IN ('parties_on_insert', 'parties_on_update') ORDER BY name");
    QStringList found;
    int step;
    while (objects.prepared() && (step = objects.step()) == SQLITE_ROW)
        found << (objects.text(0) == QLatin1String("view") ? QStringLiteral("ビュー ")
                                                           : QStringLiteral("トリガー ")) +
                     objects.text(1);
    if (!objects.prepared() || step != SQLITE_DONE)
        return platform::Failure{reason(path_ + QStringLiteral(" を開けません"))};
    // Ours, made again as they should be: a file's own version of them is not trusted.
    // SQLite keeps their text without "IF NOT EXISTS".
    QStringList made;
    for (const QByteArray& statement : searchSchema())
        if (statement.startsWith("CREATE TRIGGER"))
            made << QString::fromLatin1(statement).replace(QStringLiteral(" IF NOT EXISTS"), QString());
    SqliteStatement ours(db_, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name IN"
                              " ('parties_on_insert', 'parties_on_update') AND sql NOT IN (?1, ?2)");
    ours.bind(1, made.value(0));
    ours.bind(2, made.value(1));
    while (ours.prepared() && ours.step() == SQLITE_ROW)
        found << QStringLiteral("トリガー ") + ours.text(0);
    if (found.isEmpty())
        return {};
    return platform::Failure{
        path_ + QStringLiteral(" には、ペリドが作成していない仕掛け（") + found.join(QStringLiteral("、")) +
        QStringLiteral("）があるため、使えません。発行履歴のファイルが書き換えられています。")};
}

bool SqliteLedgerStore::markSearchSchema() {
    SqliteStatement mark(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES('search', ?1)");
    mark.bind(1, QString::fromLatin1(kSearchSchemaVersion));
    return mark.prepared() && mark.step() == SQLITE_DONE;
}

bool SqliteLedgerStore::ensureRecorderColumn() {
    SqliteStatement column(db_,
                           "SELECT count(*) FROM pragma_table_info('entries') WHERE name = 'recorded_by'");
    const bool there = column.prepared() && column.step() == SQLITE_ROW && column.integer(0) == 1;
    column.reset();
    if (there)
        return true;
    // Added empty: the entries before it hash as they did without it.
    return sqlite3_db_readonly(db_, "main") == 0 && exec("ALTER TABLE entries ADD COLUMN recorded_by TEXT");
}

bool SqliteLedgerStore::ensureSearchSchema() {
    SqliteStatement made(db_, "SELECT count(*) FROM meta WHERE key = 'search' AND value = ?1");
    made.bind(1, QString::fromLatin1(kSearchSchemaVersion));
    const bool ready = made.prepared() && made.step() == SQLITE_ROW && made.integer(0) == 1;
    made.reset();
    if (ready)
        return true;
    // A ledger without it gets it once, whole or not at all. One that
    // cannot be written is still searched, only slower.
    if (sqlite3_db_readonly(db_, "main") != 0 || !exec("BEGIN IMMEDIATE"))
        return false;
    if (!execEach(searchSchema()) || !markSearchSchema() || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

platform::Result<> SqliteLedgerStore::ensureSideTables() {
    SqliteStatement made(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN"
                              " ('shared_files', 'document_pages', 'items', 'customers', 'number_patterns',"
                              " 'number_counters')");
    if (!made.prepared() || made.step() != SQLITE_ROW)
        return platform::Failure{reason(path_ + QStringLiteral(" を開けません"))};
    const bool there = made.integer(0) == 6;
    made.reset();
    if (there)
        return {};
    // A ledger made before them gets the tables; one that cannot be written holds nothing
    // of theirs and reads them empty, as tables of this connection only.
    const bool writable = sqlite3_db_readonly(db_, "main") == 0;
    std::vector<QByteArray> statements = LedgerChain::sharedFilesSchema(kSqliteDialect);
    for (QByteArray& statement : ItemCatalogue::schema(kSqliteDialect))
        statements.push_back(std::move(statement));
    for (QByteArray& statement : CustomerList::schema(kSqliteDialect))
        statements.push_back(std::move(statement));
    for (QByteArray& statement : DocumentNumbering::schema(kSqliteDialect))
        statements.push_back(std::move(statement));
    for (QByteArray statement : statements) {
        if (!writable)
            statement.replace("CREATE TABLE IF NOT EXISTS ", "CREATE TEMP TABLE IF NOT EXISTS ");
        if (!exec(statement))
            return platform::Failure{reason(path_ + QStringLiteral(" を開けません"))};
    }
    return {};
}

std::optional<qint64> SqliteLedgerStore::shorterThanWitness() {
    if (!db_)
        return std::nullopt;
    return witness_.unmet([this](qint64 id) -> std::optional<QByteArray> {
        SqliteStatement select(db_, "SELECT hash FROM entries WHERE id = ?1");
        select.bind(1, id);
        if (select.prepared() && select.step() == SQLITE_ROW)
            return select.blob(0);
        return std::nullopt;
    });
}

QString SqliteLedgerStore::setAsideDamaged() {
    // The ledger that starts over is not the one witnessed.
    witness_.remove();
    close();
    const QFileInfo file(path_);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside;
    for (int n = 1; n < 100; ++n) {
        const QString name = QStringLiteral("ledger-damaged-") + stamp +
                             (n > 1 ? QStringLiteral("-") + QString::number(n) : QString()) +
                             QStringLiteral(".sqlite3");
        aside = file.absoluteDir().filePath(name);
        if (!QFileInfo::exists(aside))
            break;
    }
    if (!QFile::rename(path_, aside))
        return QString();
    // Its log goes with it: it may hold the last entries.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString part = path_ + QLatin1String(suffix);
        if (QFileInfo::exists(part))
            QFile::rename(part, aside + QLatin1String(suffix));
    }
    return aside;
}

bool SqliteLedgerStore::reopenAfterDamage(QString& setAside) {
    if (!damaged())
        return false;
    exec("ROLLBACK");
    const QString aside = setAsideDamaged();
    if (aside.isEmpty())
        return false;
    setAside = aside;
    return openOnce(Access::Record).ok();
}

platform::Result<Recorded> SqliteLedgerStore::append(const IssueRecord& record) {
    const StoredDocument files = storedFiles(record);
    return appendRow(issueFields(record), &files);
}

platform::Result<Recorded> SqliteLedgerStore::voidEntry(qint64 id, const QString& reason) {
    return appendRow(voidFields(id, reason, QDateTime::currentDateTimeUtc()), nullptr);
}

platform::Result<Recorded> SqliteLedgerStore::appendRow(const std::vector<HashField>& unlinked,
                                                        const StoredDocument* files) {
    if (!db_ || empty_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    if (const std::optional<QString> problem = unstorableText(unlinked))
        return platform::Failure{*problem};
    // A damaged file found on the way is set aside and the entry tried once more in a new
    // one; the failure then says where the damaged one went.
    QString setAside;
    const auto failure = [&](const QString& why) {
        return platform::Failure{setAside.isEmpty() ? why
                                                    : why + QStringLiteral("\n") + setAsideNotice(setAside)};
    };
    LedgerChain chain(*this);
    QString lastWhy;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!exec("BEGIN IMMEDIATE")) {
            lastWhy = reason(path_ + QStringLiteral(" に記録できません"));
            if (attempt == 0 && reopenAfterDamage(setAside))
                continue;
            return failure(lastWhy);
        }
        // True when the entry is to be tried again in a new file.
        const auto failed = [&](const QString& why) {
            lastWhy = why;
            const bool wasDamaged = damaged();
            exec("ROLLBACK");
            return wasDamaged && attempt == 0 && reopenAfterDamage(setAside);
        };
        if (!files) {
            const auto refusal = chain.voidRefusal(unlinked[cVoids]->toLongLong());
            if (!refusal) {
                if (failed(refusal.reason()))
                    continue;
                return failure(lastWhy);
            }
            if (*refusal) {
                exec("ROLLBACK");
                return failure(**refusal);
            }
        }
        // Read and done before the insert: a statement left open would hold its snapshot
        // over the commit, and the log could never be checkpointed and started over.
        const auto newest = chain.newest();
        if (!newest) {
            if (failed(newest.reason()))
                continue;
            return failure(lastWhy);
        }
        const std::vector<HashField> fields = LedgerChain::linked(unlinked, *newest, recorder_);
        const auto stored = chain.insert(fields, files);
        if (!stored) {
            if (failed(stored.reason()))
                continue;
            return failure(lastWhy);
        }
        if (const std::optional<QString> problem = storedEntryProblem(path_, *stored)) {
            exec("ROLLBACK");
            return failure(*problem);
        }
        if (!exec("COMMIT")) {
            if (failed(reason(path_ + QStringLiteral(" に記録できません"))))
                continue;
            return failure(lastWhy);
        }
        // Kept outside the file too: a later cut of the newest entries shows at the next
        // opening. A witness that cannot be written keeps an older entry, which still holds.
        (void)witness_.write({stored->id, stored->hash});
        return Recorded{.id = stored->id, .setAside = setAside};
    }
    return failure(lastWhy);
}

platform::Result<QString> SqliteLedgerStore::takeNumber(documents::DocumentKind kind, const QDate& slipDate) {
    if (!db_ || empty_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    // A ledger that cannot be written has its tables of this connection only: a counter
    // there would hand out the same numbers again.
    if (sqlite3_db_readonly(db_, "main") != 0)
        return platform::Failure{path_ + QStringLiteral(" に書き込めないため、伝票番号を採番できません")};
    // The write transaction every append takes: two programs take turns.
    if (!exec("BEGIN IMMEDIATE"))
        return platform::Failure{reason(path_ + QStringLiteral(" で伝票番号を採番できません"))};
    const platform::Result<QString> taken = DocumentNumbering(*this, recorder_).take(kind, slipDate);
    if (!taken) {
        exec("ROLLBACK");
        return taken;
    }
    if (!exec("COMMIT")) {
        const QString why = reason(path_ + QStringLiteral(" で伝票番号を採番できません"));
        exec("ROLLBACK");
        return platform::Failure{why};
    }
    return taken;
}

platform::Result<std::vector<LedgerEntry>> SqliteLedgerStore::query(const LedgerFilter& filter,
                                                                    const LedgerOrder& order, qint64 offset,
                                                                    qint64 limit, EntryDetail detail) {
    std::vector<LedgerEntry> entries;
    if (empty_)
        return entries;
    if (!db_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    const SearchConditions conditions = conditionsOf(filter, searchSchema_);
    const int limitIndex = static_cast<int>(conditions.values.size()) + 1;
    // What a list shows comes from the index the search reads; in issue order it is
    // sorted here by number, as SQLite's sort of tens of thousands of rows from that
    // index costs several times the search. Whole entries are fetched by id once the
    // page is known, from an index alone: read before the sort, every matching row
    // would be read to show two hundred.
    const bool sortHere = detail == EntryDetail::Listed && order.column == LedgerColumn::IssuedAt;
    QByteArray sql;
    if (sortHere)
        sql = selectSearchColumns(detail, keepsRecorder_) + kSearchFrom + conditions.sql;
    else if (detail == EntryDetail::Listed)
        sql = selectSearchColumns(detail, keepsRecorder_) + kSearchFrom + conditions.sql + orderOf(order) +
              pageOf(limitIndex);
    else
        sql = selectSearchColumns(detail, keepsRecorder_) + kSearchFrom + " WHERE e.id IN (" +
              pageIds(conditions, order, limitIndex) + ")" + orderOf(order);
    SqliteStatement select(db_, sql);
    if (!select.prepared())
        return platform::Failure{reason(path_ + QStringLiteral(" を検索できません"))};
    bind(select, conditions.values);
    if (!sortHere) {
        select.bind(limitIndex, limit);
        select.bind(limitIndex + 1, offset);
    }
    if (detail == EntryDetail::Whole && order.column == LedgerColumn::Voided)
        select.bind(limitIndex + 2, limit < 0 ? qint64(-1) : offset + limit);
    int step;
    RepeatedTexts repeated;
    while ((step = select.step()) == SQLITE_ROW)
        entries.push_back(repeated.shared(searchedEntry(select, detail)));
    if (step != SQLITE_DONE)
        return platform::Failure{reason(path_ + QStringLiteral(" を検索できません"))};
    if (sortHere)
        keepPage(entries, order.ascending, offset, limit);
    return entries;
}

platform::Result<LedgerSummary> SqliteLedgerStore::summarise(const LedgerFilter& filter) {
    if (empty_)
        return LedgerSummary{};
    if (!db_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    const auto cannotSearch = [this] {
        return platform::Failure{reason(path_ + QStringLiteral(" を検索できません"))};
    };
    const SearchConditions conditions = conditionsOf(filter, searchSchema_);
    // One pass over the entries without a join, then the few voided ones taken out of
    // the total: the join for every row would cost more than the whole search. The
    // voids lead (CROSS JOIN keeps that order), as they are few and the matches many.
    SqliteStatement all(db_, "SELECT count(*), coalesce(sum(e.total), 0) FROM entries e" + conditions.sql);
    SqliteStatement voided(
        db_, "SELECT coalesce(sum(e.total), 0) FROM entries v CROSS JOIN entries e ON e.id = v.voids" +
                 conditions.sql + " AND v.voids IS NOT NULL");
    if (!all.prepared() || !voided.prepared())
        return cannotSearch();
    bind(all, conditions.values);
    bind(voided, conditions.values);
    if (all.step() != SQLITE_ROW || voided.step() != SQLITE_ROW)
        return cannotSearch();
    return LedgerSummary{all.integer(0), all.integer(1) - voided.integer(0)};
}

platform::Result<std::optional<LedgerEntry>> SqliteLedgerStore::entry(qint64 id) {
    if (empty_)
        return std::optional<LedgerEntry>();
    if (!db_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    SqliteStatement select(db_, selectSearchColumns(EntryDetail::Whole, keepsRecorder_) + kSearchFrom +
                                    " WHERE e.id = ?1 AND e.voids IS NULL");
    select.bind(1, id);
    const int step = select.prepared() ? select.step() : SQLITE_ERROR;
    if (step == SQLITE_DONE)
        return std::optional<LedgerEntry>();
    if (step != SQLITE_ROW)
        return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    return std::optional<LedgerEntry>(searchedEntry(select));
}

platform::Result<std::optional<StoredDocument>> SqliteLedgerStore::document(qint64 id) {
    if (empty_)
        return std::optional<StoredDocument>();
    if (!db_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    return LedgerChain(*this).document(id);
}

platform::Result<std::vector<Counterparty>> SqliteLedgerStore::counterparties(int limit) {
    std::vector<Counterparty> parties;
    if (empty_)
        return parties;
    if (!db_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    // With max(), SQLite takes the other columns from the row that has the maximum:
    // the honorific of the latest document to that party.
    SqliteStatement select(db_, "SELECT party, honorific, max(id) AS latest FROM entries"
                                " WHERE voids IS NULL AND party <> '' GROUP BY party"
                                " ORDER BY latest DESC LIMIT ?1");
    select.bind(1, static_cast<qint64>(limit));
    int step = SQLITE_ERROR;
    while (select.prepared() && (step = select.step()) == SQLITE_ROW)
        parties.push_back({select.text(0), select.text(1)});
    if (step != SQLITE_DONE)
        return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    return parties;
}

platform::Result<ChainReport> SqliteLedgerStore::verify() {
    if (empty_)
        return ChainReport{};
    if (!db_)
        return platform::Failure{path_ + QStringLiteral(" が開かれていません")};
    platform::Result<ChainReport> report = LedgerChain(*this).verify();
    if (!report || report->broken)
        return report;
    const auto changed = changedType();
    if (!changed)
        return platform::Failure{changed.reason()};
    if (*changed) {
        report->broken = *changed;
        return report;
    }
    if (const std::optional<qint64> missing = shorterThanWitness()) {
        report->broken = ChainBreak{*missing, LedgerWitness::unmetProblem()};
        return report;
    }
    const platform::Result<std::optional<QString>> search = searchProblem();
    if (!search)
        return platform::Failure{search.reason()};
    if (*search)
        report->broken = ChainBreak{0, **search};
    return report;
}

platform::Result<std::optional<ChainBreak>> SqliteLedgerStore::changedType() {
    // The hash reads a value's bytes whatever its type, but a search compares numbers
    // with numbers and texts with texts: a total stored as bytes is found by none.
    std::optional<ChainBreak> first;
    for (int column = 0; column < kEntryColumnCount; ++column) {
        if (column == cRecordedBy && !keepsRecorder_)
            continue;
        const EntryColumnSpec& spec = kEntryColumns[static_cast<size_t>(column)];
        const char* type = spec.type == ColumnType::Blob      ? "'blob'"
                           : spec.type == ColumnType::Integer ? "'integer'"
                                                              : "'text'";
        const auto found = select(QByteArray("SELECT min(id) FROM entries WHERE typeof(") + spec.name +
                                      ") NOT IN (" + type + ", 'null')",
                                  {});
        if (!found)
            return platform::Failure{found.reason()};
        const HashField& id = found->front()[0];
        if (id && (!first || id->toLongLong() < first->at))
            first = ChainBreak{
                id->toLongLong(),
                QStringLiteral("記録の %1 の値の型が変更されています（検索で見つからなくなります）")
                    .arg(QString::fromLatin1(spec.name))};
    }
    return first;
}

platform::Result<std::optional<QString>> SqliteLedgerStore::searchProblem() {
    const QString repair = QStringLiteral("perido-ledger verify --repair で記録から作り直せます");
    if (searchSchema_) {
        SqliteStatement missing(db_,
                                "SELECT DISTINCT e.party FROM entries e"
                                " WHERE NOT EXISTS (SELECT 1 FROM parties p WHERE p.name = e.party) LIMIT 1");
        const int step = missing.prepared() ? missing.step() : SQLITE_ERROR;
        if (step == SQLITE_ROW)
            return std::optional<QString>(
                QStringLiteral("検索用の発行先の一覧に「%"
                               "1」がありません（その発行先の書類が検索で見つかりません。%2）")
                    .arg(missing.text(0), repair));
        if (step != SQLITE_DONE)
            return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    }
    // Every index against its table: a search reads the indexes alone.
    SqliteStatement check(db_, "PRAGMA integrity_check(1)");
    if (!check.prepared() || check.step() != SQLITE_ROW)
        return platform::Failure{reason(path_ + QStringLiteral(" を読めません"))};
    if (check.text(0) != QLatin1String("ok"))
        return std::optional<QString>(
            QStringLiteral("検索用の索引が記録と一致しません（%1。%2）").arg(check.text(0), repair));
    return std::optional<QString>();
}

platform::Result<> SqliteLedgerStore::repairSearch() {
    if (empty_)
        return {};
    if (!db_ || sqlite3_db_readonly(db_, "main") != 0 || !exec("BEGIN IMMEDIATE"))
        return platform::Failure{reason(path_ + QStringLiteral(" に書き込めません"))};
    const auto cannotRebuild = [this] {
        return platform::Failure{reason(path_ + QStringLiteral(" の検索用の一覧を作り直せません"))};
    };
    if (!searchSchema_) {
        // A ledger without them gets the search's tables and indexes whole.
        exec("ROLLBACK");
        searchSchema_ = ensureSearchSchema();
        if (!searchSchema_ || !exec("BEGIN IMMEDIATE"))
            return cannotRebuild();
    }
    if (!exec("DELETE FROM parties") ||
        !exec("INSERT INTO parties(name) SELECT DISTINCT party FROM entries") || !exec("REINDEX") ||
        !exec("COMMIT")) {
        const platform::Failure failed = cannotRebuild();
        exec("ROLLBACK");
        return failed;
    }
    searchSchema_ = true;
    return {};
}

} // namespace ledger
