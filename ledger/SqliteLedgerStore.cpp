#include "ledger/SqliteLedgerStore.h"

#include "ledger/EntryHash.h"
#include "ledger/SqliteStatement.h"
#include "ledger/StoredEntryCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace ledger {

namespace {

constexpr int kSchemaVersion = 1;
const char* const kSchema[] = {
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    // An issue (voids NULL) or the void of an earlier issue; entries are numbered 1, 2, …
    // without gaps, so a missing one shows.
    "CREATE TABLE entries("
    " id INTEGER PRIMARY KEY,"
    " issued_at TEXT NOT NULL,"
    " issued_date TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " slip_date TEXT,"
    " slip_date_text TEXT NOT NULL,"
    " slip_number TEXT NOT NULL,"
    " party TEXT NOT NULL,"
    " honorific TEXT NOT NULL,"
    " total INTEGER,"
    " rates TEXT NOT NULL,"
    " non_taxable INTEGER NOT NULL,"
    " tax_inclusive INTEGER NOT NULL,"
    " rules TEXT NOT NULL,"
    " registration TEXT NOT NULL,"
    " voids INTEGER REFERENCES entries(id),"
    " reason TEXT NOT NULL,"
    " slip_sha256 BLOB,"
    " pdf_sha256 BLOB,"
    " prev_hash BLOB NOT NULL,"
    " hash BLOB NOT NULL)",
    // The files apart from the entries, so searching reads only the small rows.
    "CREATE TABLE documents(entry INTEGER PRIMARY KEY REFERENCES entries(id), slip BLOB NOT NULL,"
    " pdf BLOB NOT NULL)",
    "CREATE UNIQUE INDEX entries_voids ON entries(voids) WHERE voids IS NOT NULL",
};

// What makes a search of ten years of entries quick, made with a new ledger and made
// again whole in one made before (its version in meta, key 'search'). Each index leads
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
    // The single-column indexes of the first ledgers and the search indexes of an
    // earlier version go; those of this one are made again.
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
    "INSERT OR REPLACE INTO meta(key, value) VALUES('search', '4')",
};
// Whether a ledger has the search schema above, by the version its last statement writes.
const char kSearchSchemaMade[] = "SELECT count(*) FROM meta WHERE key = 'search' AND value = '4'";

// The entries and the voids that cancel them, as the search's columns name them.
const char kSearchFrom[] = " FROM entries e LEFT JOIN entries v ON v.voids = e.id";

// The search's conditions as fixed SQL with numbered parameters, and their values.
struct Conditions {
    QByteArray sql = " WHERE e.voids IS NULL";
    std::vector<std::variant<QString, qint64>> values;

    void add(const char* condition, std::variant<QString, qint64> value) {
        values.push_back(std::move(value));
        sql += " AND ";
        sql += QByteArray(condition).replace('?', "?" + QByteArray::number(values.size()));
    }
    void bind(SqliteStatement& statement) const {
        for (size_t i = 0; i < values.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            if (const auto* text = std::get_if<QString>(&values[i]))
                statement.bind(index, *text);
            else
                statement.bind(index, std::get<qint64>(values[i]));
        }
    }
};

Conditions conditionsOf(const LedgerFilter& filter, bool withSearchSchema) {
    Conditions conditions;
    const auto date = [](const QDate& d) { return d.toString(Qt::ISODate); };
    if (filter.slipFrom)
        conditions.add("e.slip_date >= ?", date(*filter.slipFrom));
    if (filter.slipTo)
        conditions.add("e.slip_date <= ?", date(*filter.slipTo));
    if (filter.issuedFrom)
        conditions.add("e.issued_date >= ?", date(*filter.issuedFrom));
    if (filter.issuedTo)
        conditions.add("e.issued_date <= ?", date(*filter.issuedTo));
    if (filter.minTotal)
        conditions.add("e.total >= ?", *filter.minTotal);
    if (filter.maxTotal)
        conditions.add("e.total <= ?", *filter.maxTotal);
    // instr, not LIKE: no wildcard in the name can widen the search, and Japanese
    // text is compared exactly. A ledger that could not be given the search schema
    // (a read-only file made by an earlier version) is searched row by row.
    if (!filter.party.isEmpty() && withSearchSchema)
        conditions.add("e.party IN (SELECT name FROM parties WHERE instr(party_form(name), ?) > 0)",
                       partySearchForm(filter.party));
    else if (!filter.party.isEmpty())
        conditions.add("instr(party_form(e.party), ?) > 0", partySearchForm(filter.party));
    if (filter.kind)
        conditions.add("e.kind = ?", documents::asciiName(*filter.kind));
    return conditions;
}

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
        // As the join shows it, but looked up among the few voids instead of joined
        // to every entry before the sort.
        column = "e.id IN (SELECT voids FROM entries WHERE voids IS NOT NULL)";
        break;
    }
    const QByteArray direction = order.ascending ? " ASC" : " DESC";
    return " ORDER BY " + column + direction + ", e.id" + direction;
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
QByteArray pageIds(const Conditions& conditions, const LedgerOrder& order, int first) {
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

struct SqliteLedgerStore::Row {
    std::vector<HashField> fields; // id … pdf_sha256, in column order
};

SqliteLedgerStore::SqliteLedgerStore(QString path)
    : path_(std::move(path)), witness_(LedgerWitness::pathFor(path_, defaultPath())) {}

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

bool SqliteLedgerStore::execEach(std::span<const char* const> statements) {
    for (const char* statement : statements) {
        if (!exec(statement))
            return false;
    }
    return true;
}

OpenResult SqliteLedgerStore::open(Access access) {
    OpenResult result = openOnce(access);
    if (result.ok || access != Access::Record || !openDamaged_)
        return result;
    // Never written over: the damaged file goes aside and a new ledger starts.
    const QString aside = setAsideDamaged();
    if (aside.isEmpty())
        return result;
    result = openOnce(access);
    result.setAside = aside;
    return result;
}

OpenResult SqliteLedgerStore::openOnce(Access access) {
    close();
    empty_ = false;
    openDamaged_ = false;
    searchSchema_ = false;
    OpenResult result;
    const QFileInfo file(path_);
    if (access != Access::Record && !file.exists()) {
        // Nothing recorded yet: an empty ledger, made by the first record.
        empty_ = true;
        result.ok = true;
        return result;
    }
    if (access == Access::Record) {
        const QString folder = file.absolutePath();
        // Private from the start: only the owner may list or read what was issued.
        if (!QFileInfo(folder).isDir()) {
            QDir().mkpath(QFileInfo(folder).absolutePath());
            if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
                result.error = folder + QStringLiteral(" を作成できません（") +
                               QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("）");
                return result;
            }
        }
        if (!file.exists()) {
            const int fd =
                ::open(QFile::encodeName(path_).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST) {
                result.error = path_ + QStringLiteral(" を作成できません（") +
                               QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("）");
                return result;
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    // Anything but a regular file (a named pipe would hang the opening) is not a ledger.
    struct stat there {};
    if (::stat(QFile::encodeName(path_).constData(), &there) == 0) {
        if (!S_ISREG(there.st_mode)) {
            result.error = path_ + QStringLiteral(" は通常のファイルではないため、発行履歴として開けません");
            return result;
        }
        // What was issued is the owner's to read: a folder or file open to others is closed.
        for (const QString& path : {file.absolutePath(), path_}) {
            struct stat info {};
            const QByteArray name = QFile::encodeName(path);
            if (::stat(name.constData(), &info) == 0 && (info.st_mode & 077) != 0 &&
                info.st_uid == ::geteuid() && ::chmod(name.constData(), info.st_mode & 0700) == 0)
                result.madePrivate << path;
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
    QString error;
    if (status != SQLITE_OK || !configure(&error) || !ensureSchema(&error) || !onlyOwnObjects(&error)) {
        result.error = error.isEmpty() ? reason(path_ + QStringLiteral(" を開けません")) : error;
        openDamaged_ = damaged();
        close();
        return result;
    }
    searchSchema_ = ensureSearchSchema();
    result.ok = true;
    if (access != Access::Glance)
        result.brokenAt = firstBrokenLink();
    if (access != Access::Glance && !result.brokenAt)
        result.brokenAt = shorterThanWitness();
    return result;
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

bool SqliteLedgerStore::configure(QString* error) {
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
    if (!exec("SELECT count(*) FROM sqlite_master")) {
        *error = reason(path_ + QStringLiteral(" を開けません"));
        return false;
    }
    SqliteStatement mode(db_, "PRAGMA journal_mode=WAL");
    if (!mode.prepared() || mode.step() != SQLITE_ROW) {
        *error = reason(path_ + QStringLiteral(" を開けません"));
        return false;
    }
    // A committed entry survives a power failure, not only a killed program.
    return exec("PRAGMA synchronous=FULL") && exec("PRAGMA foreign_keys=ON");
}

bool SqliteLedgerStore::ensureSchema(QString* error) {
    SqliteStatement version(db_, "SELECT value FROM meta WHERE key = 'schema'");
    if (version.prepared()) {
        const int step = version.step();
        if (step == SQLITE_ROW && version.text(0) == QString::number(kSchemaVersion))
            return true;
        if (step == SQLITE_ROW) {
            *error = path_ + QStringLiteral(" は新しい版のペリドの発行履歴です（形式 ") + version.text(0) +
                     QStringLiteral("）");
            return false;
        }
    }
    if (damaged())
        return false;
    // A new ledger: made once, whoever gets there first.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    SqliteStatement again(db_, "SELECT value FROM meta WHERE key = 'schema'");
    const bool madeMeanwhile = again.prepared() && again.step() == SQLITE_ROW;
    again.reset();
    if (madeMeanwhile)
        return exec("COMMIT");
    SqliteStatement tables(db_, "SELECT count(*) FROM sqlite_master WHERE name IN ('meta', 'entries')");
    const bool otherTables = tables.prepared() && tables.step() == SQLITE_ROW && tables.integer(0) > 0;
    tables.reset();
    if (otherTables) {
        exec("ROLLBACK");
        *error = path_ + QStringLiteral(" はペリドの発行履歴ではありません");
        return false;
    }
    if (!execEach(kSchema) || !execEach(kSearchSchema)) {
        *error = reason(path_ + QStringLiteral(" に発行履歴を作成できません"));
        exec("ROLLBACK");
        return false;
    }
    SqliteStatement mark(db_, "INSERT INTO meta(key, value) VALUES('schema', ?1)");
    mark.bind(1, QString::number(kSchemaVersion));
    if (mark.step() != SQLITE_DONE || !exec("COMMIT")) {
        *error = reason(path_ + QStringLiteral(" に発行履歴を作成できません"));
        exec("ROLLBACK");
        return false;
    }
    return true;
}

bool SqliteLedgerStore::onlyOwnObjects(QString* error) {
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
    if (!objects.prepared() || step != SQLITE_DONE) {
        *error = reason(path_ + QStringLiteral(" を開けません"));
        return false;
    }
    // Ours, made again as they should be: a file's own version of them is not trusted.
    // SQLite keeps their text without "IF NOT EXISTS".
    QStringList made;
    for (const char* statement : kSearchSchema)
        if (QByteArray(statement).startsWith("CREATE TRIGGER"))
            made << QString::fromLatin1(statement).replace(QStringLiteral(" IF NOT EXISTS"), QString());
    SqliteStatement ours(db_, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name IN"
                              " ('parties_on_insert', 'parties_on_update') AND sql NOT IN (?1, ?2)");
    ours.bind(1, made.value(0));
    ours.bind(2, made.value(1));
    while (ours.prepared() && ours.step() == SQLITE_ROW)
        found << QStringLiteral("トリガー ") + ours.text(0);
    if (found.isEmpty())
        return true;
    *error = path_ + QStringLiteral(" には、ペリドが作成していない仕掛け（") +
             found.join(QStringLiteral("、")) +
             QStringLiteral("）があるため、使えません。発行履歴のファイルが書き換えられています。");
    return false;
}

bool SqliteLedgerStore::ensureSearchSchema() {
    SqliteStatement made(db_, kSearchSchemaMade);
    const bool ready = made.prepared() && made.step() == SQLITE_ROW && made.integer(0) == 1;
    made.reset();
    if (ready)
        return true;
    // A ledger made by an earlier version gets it once, whole or not at all. One that
    // cannot be written is still searched, only slower.
    if (sqlite3_db_readonly(db_, "main") != 0 || !exec("BEGIN IMMEDIATE"))
        return false;
    if (!execEach(kSearchSchema) || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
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

bool SqliteLedgerStore::reopenAfterDamage(AppendResult& result) {
    if (!damaged())
        return false;
    exec("ROLLBACK");
    const QString aside = setAsideDamaged();
    if (aside.isEmpty())
        return false;
    result.setAside = aside;
    return openOnce(Access::Record).ok;
}

AppendResult SqliteLedgerStore::append(const IssueRecord& record) {
    Row row{issueFields(record)};
    const StoredDocument files{record.slipFile, record.pdf};
    return appendRow(row, &files);
}

AppendResult SqliteLedgerStore::voidEntry(qint64 id, const QString& reason) {
    Row row{voidFields(id, reason, QDateTime::currentDateTimeUtc())};
    return appendRow(row, nullptr);
}

AppendResult SqliteLedgerStore::appendRow(Row& row, const StoredDocument* files) {
    AppendResult result;
    if (!db_ || empty_) {
        result.error = path_ + QStringLiteral(" が開かれていません");
        return result;
    }
    if (const std::optional<QString> problem = unstorableText(row.fields)) {
        result.error = *problem;
        return result;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!exec("BEGIN IMMEDIATE")) {
            if (attempt == 0 && reopenAfterDamage(result))
                continue;
            result.error = reason(path_ + QStringLiteral(" に記録できません"));
            return result;
        }
        const auto fail = [&](const QString& what) {
            result.error = reason(path_ + what);
            const bool wasDamaged = damaged();
            exec("ROLLBACK");
            return wasDamaged;
        };
        if (!files) {
            // A void names an issue that is there and not voided yet.
            const qint64 target = row.fields[cVoids]->toLongLong();
            SqliteStatement check(db_, "SELECT e.voids IS NULL, v.id FROM entries e"
                                       " LEFT JOIN entries v ON v.voids = e.id WHERE e.id = ?1");
            check.bind(1, target);
            const int step = check.step();
            const bool targetVoided = step == SQLITE_ROW && !check.isNull(1);
            const qint64 voidedBy = targetVoided ? check.integer(1) : 0;
            const bool targetIsIssue = step == SQLITE_ROW && check.integer(0) != 0;
            check.reset();
            QString refusal;
            if (step == SQLITE_DONE || (step == SQLITE_ROW && !targetIsIssue))
                refusal =
                    QStringLiteral("発行記録 ") + QString::number(target) + QStringLiteral(" はありません");
            else if (targetVoided)
                refusal = QStringLiteral("発行記録 ") + QString::number(target) +
                          QStringLiteral(" は既に取り消されています（取消記録 ") + QString::number(voidedBy) +
                          QStringLiteral("）");
            if (!refusal.isEmpty()) {
                exec("ROLLBACK");
                result.error = refusal;
                return result;
            }
            if (step != SQLITE_ROW) {
                if (fail(QStringLiteral(" を読めません")) && attempt == 0 && reopenAfterDamage(result))
                    continue;
                return result;
            }
        }
        SqliteStatement last(db_, "SELECT id, hash FROM entries ORDER BY id DESC LIMIT 1");
        const int step = last.prepared() ? last.step() : SQLITE_ERROR;
        if (step != SQLITE_ROW && step != SQLITE_DONE) {
            if (fail(QStringLiteral(" を読めません")) && attempt == 0 && reopenAfterDamage(result))
                continue;
            return result;
        }
        const qint64 id = step == SQLITE_ROW ? last.integer(0) + 1 : 1;
        const QByteArray previous = step == SQLITE_ROW ? last.blob(1) : kNoPreviousHash;
        // Done reading: a statement left open would hold its snapshot over the commit,
        // and the log could never be checkpointed and started over.
        last.reset();
        std::vector<HashField> fields = row.fields;
        fields[cId] = QByteArray::number(id);
        fields.push_back(previous);
        const QByteArray hash = entryHash(fields);
        fields.push_back(hash);

        SqliteStatement insert(db_, "INSERT INTO entries VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
                                    " ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)");
        for (int column = 0; column < kEntryColumnCount; ++column) {
            const HashField& field = fields[static_cast<size_t>(column)];
            if (!field)
                insert.bindNull(column + 1);
            else if (isBlobEntryColumn(column))
                insert.bindBlob(column + 1, *field);
            else if (isIntegerEntryColumn(column))
                insert.bind(column + 1, field->toLongLong());
            else
                insert.bind(column + 1, QString::fromUtf8(*field));
        }
        if (insert.step() != SQLITE_DONE) {
            if (fail(QStringLiteral(" に記録できません")) && attempt == 0 && reopenAfterDamage(result))
                continue;
            return result;
        }
        StoredEntryCheck stored{id, sqlite3_changes(db_), std::nullopt, std::nullopt, hash};
        if (files) {
            SqliteStatement storing(db_, "INSERT INTO documents(entry, slip, pdf) VALUES(?1, ?2, ?3)");
            storing.bind(1, id);
            storing.bindBlob(2, files->slipFile);
            storing.bindBlob(3, files->pdf);
            if (storing.step() != SQLITE_DONE) {
                if (fail(QStringLiteral(" に書類を保存できません")) && attempt == 0 &&
                    reopenAfterDamage(result))
                    continue;
                return result;
            }
            stored.fileRows = sqlite3_changes(db_);
        }
        SqliteStatement readBack(db_, "SELECT hash FROM entries WHERE id = ?1");
        readBack.bind(1, id);
        if (readBack.prepared() && readBack.step() == SQLITE_ROW)
            stored.hashReadBack = readBack.blob(0);
        readBack.reset();
        if (const std::optional<QString> problem = storedEntryProblem(path_, stored)) {
            exec("ROLLBACK");
            result.error = *problem;
            return result;
        }
        if (!exec("COMMIT")) {
            if (fail(QStringLiteral(" に記録できません")) && attempt == 0 && reopenAfterDamage(result))
                continue;
            return result;
        }
        // Kept outside the file too: a later cut of the newest entries shows at the next
        // opening. A witness that cannot be written keeps an older entry, which still holds.
        (void)witness_.write({id, hash});
        result.ok = true;
        result.id = id;
        result.error.clear();
        return result;
    }
    return result;
}

QueryResult SqliteLedgerStore::query(const LedgerFilter& filter, const LedgerOrder& order, qint64 offset,
                                     qint64 limit, EntryDetail detail) {
    QueryResult result;
    if (empty_) {
        result.ok = true;
        return result;
    }
    if (!db_) {
        result.error = path_ + QStringLiteral(" が開かれていません");
        return result;
    }
    const Conditions conditions = conditionsOf(filter, searchSchema_);
    const int limitIndex = static_cast<int>(conditions.values.size()) + 1;
    // What a list shows comes from the index the search reads; in issue order it is
    // sorted here by number, as SQLite's sort of tens of thousands of rows from that
    // index costs several times the search. Whole entries are fetched by id once the
    // page is known, from an index alone: read before the sort, every matching row
    // would be read to show two hundred.
    const bool sortHere = detail == EntryDetail::Listed && order.column == LedgerColumn::IssuedAt;
    QByteArray sql;
    if (sortHere)
        sql = selectSearchColumns(detail) + kSearchFrom + conditions.sql;
    else if (detail == EntryDetail::Listed)
        sql =
            selectSearchColumns(detail) + kSearchFrom + conditions.sql + orderOf(order) + pageOf(limitIndex);
    else
        sql = selectSearchColumns(detail) + kSearchFrom + " WHERE e.id IN (" +
              pageIds(conditions, order, limitIndex) + ")" + orderOf(order);
    SqliteStatement select(db_, sql);
    if (!select.prepared()) {
        result.error = reason(path_ + QStringLiteral(" を検索できません"));
        return result;
    }
    conditions.bind(select);
    if (!sortHere) {
        select.bind(limitIndex, limit);
        select.bind(limitIndex + 1, offset);
    }
    if (detail == EntryDetail::Whole && order.column == LedgerColumn::Voided)
        select.bind(limitIndex + 2, limit < 0 ? qint64(-1) : offset + limit);
    int step;
    RepeatedTexts repeated;
    while ((step = select.step()) == SQLITE_ROW)
        result.entries.push_back(repeated.shared(searchedEntry(select, detail)));
    if (step != SQLITE_DONE) {
        result.error = reason(path_ + QStringLiteral(" を検索できません"));
        result.entries.clear();
        return result;
    }
    if (sortHere)
        keepPage(result.entries, order.ascending, offset, limit);
    result.ok = true;
    return result;
}

std::optional<LedgerSummary> SqliteLedgerStore::summarise(const LedgerFilter& filter) {
    if (empty_)
        return LedgerSummary{};
    if (!db_)
        return std::nullopt;
    const Conditions conditions = conditionsOf(filter, searchSchema_);
    // One pass over the entries without a join, then the few voided ones taken out of
    // the total: the join for every row would cost more than the whole search. The
    // voids lead (CROSS JOIN keeps that order), as they are few and the matches many.
    SqliteStatement all(db_, "SELECT count(*), coalesce(sum(e.total), 0) FROM entries e" + conditions.sql);
    SqliteStatement voided(
        db_, "SELECT coalesce(sum(e.total), 0) FROM entries v CROSS JOIN entries e ON e.id = v.voids" +
                 conditions.sql + " AND v.voids IS NOT NULL");
    if (!all.prepared() || !voided.prepared())
        return std::nullopt;
    conditions.bind(all);
    conditions.bind(voided);
    if (all.step() != SQLITE_ROW || voided.step() != SQLITE_ROW)
        return std::nullopt;
    return LedgerSummary{all.integer(0), all.integer(1) - voided.integer(0)};
}

std::optional<LedgerEntry> SqliteLedgerStore::entry(qint64 id) {
    if (!db_ || empty_)
        return std::nullopt;
    SqliteStatement select(db_, selectSearchColumns(EntryDetail::Whole) + kSearchFrom +
                                    " WHERE e.id = ?1 AND e.voids IS NULL");
    select.bind(1, id);
    if (!select.prepared() || select.step() != SQLITE_ROW)
        return std::nullopt;
    return searchedEntry(select);
}

std::optional<StoredDocument> SqliteLedgerStore::document(qint64 id) {
    if (!db_ || empty_)
        return std::nullopt;
    SqliteStatement select(db_, "SELECT slip, pdf FROM documents WHERE entry = ?1");
    select.bind(1, id);
    if (!select.prepared() || select.step() != SQLITE_ROW)
        return std::nullopt;
    return StoredDocument{select.blob(0), select.blob(1)};
}

std::vector<Counterparty> SqliteLedgerStore::counterparties(int limit) {
    std::vector<Counterparty> parties;
    if (!db_ || empty_)
        return parties;
    // With max(), SQLite takes the other columns from the row that has the maximum:
    // the honorific of the latest document to that party.
    SqliteStatement select(db_, "SELECT party, honorific, max(id) AS latest FROM entries"
                                " WHERE voids IS NULL AND party <> '' GROUP BY party"
                                " ORDER BY latest DESC LIMIT ?1");
    select.bind(1, static_cast<qint64>(limit));
    while (select.prepared() && select.step() == SQLITE_ROW)
        parties.push_back({select.text(0), select.text(1)});
    return parties;
}

std::optional<qint64> SqliteLedgerStore::firstBrokenLink() {
    // Cheap enough for every opening of ten years of entries: the numbering and each
    // link to the hash before, then the newest entry's hash over its fields. A changed
    // field further back is found by verify, which recomputes every hash.
    SqliteStatement links(db_, "SELECT id, prev_hash, hash FROM entries ORDER BY id");
    QByteArray previous = kNoPreviousHash;
    qint64 expected = 1;
    while (links.prepared() && links.step() == SQLITE_ROW) {
        if (links.integer(0) != expected || links.blob(1) != previous)
            return expected;
        previous = links.blob(2);
        ++expected;
    }
    links.reset();
    SqliteStatement newest(db_, "SELECT * FROM entries ORDER BY id DESC LIMIT 1");
    if (newest.prepared() && newest.step() == SQLITE_ROW) {
        std::vector<HashField> fields;
        for (int column = 0; column < cHash; ++column)
            fields.push_back(newest.raw(column));
        if (entryHash(fields) != newest.blob(cHash))
            return newest.integer(cId);
    }
    return std::nullopt;
}

VerifyResult SqliteLedgerStore::verify() {
    VerifyResult result;
    if (empty_) {
        result.ok = true;
        return result;
    }
    if (!db_) {
        result.problem = path_ + QStringLiteral(" が開かれていません");
        return result;
    }
    SqliteStatement select(db_, "SELECT * FROM entries ORDER BY id");
    SqliteStatement files(db_, "SELECT slip, pdf FROM documents WHERE entry = ?1");
    QByteArray previous = kNoPreviousHash;
    qint64 expected = 1;
    const auto bad = [&](qint64 id, const QString& problem) {
        result.firstBad = id;
        result.problem = problem;
        return result;
    };
    int step;
    while (select.prepared() && (step = select.step()) == SQLITE_ROW) {
        const qint64 id = select.integer(cId);
        if (id != expected)
            return bad(expected, QStringLiteral("記録がありません（削除されたか番号が変更されています）"));
        std::vector<HashField> fields;
        for (int column = 0; column < cHash; ++column)
            fields.push_back(select.raw(column));
        if (fields[cPrevHash] != previous)
            return bad(id, QStringLiteral("前の記録とのつながりが合いません"));
        if (entryHash(fields) != select.blob(cHash))
            return bad(id, QStringLiteral("記録の内容がハッシュと一致しません（変更されています）"));
        // The hash reads a value's bytes whatever its type, but a search compares numbers
        // with numbers and texts with texts: a total stored as bytes is found by none.
        for (int column = 0; column <= cHash; ++column) {
            const int expected = isBlobEntryColumn(column)      ? SQLITE_BLOB
                                 : isIntegerEntryColumn(column) ? SQLITE_INTEGER
                                                                : SQLITE_TEXT;
            if (select.type(column) != expected && select.type(column) != SQLITE_NULL)
                return bad(
                    id, QStringLiteral("記録の %1 の値の型が変更されています（検索で見つからなくなります）")
                            .arg(select.columnName(column)));
        }
        if (select.isNull(cVoids)) {
            files.reset();
            files.bind(1, id);
            if (files.step() != SQLITE_ROW)
                return bad(id, QStringLiteral("保存された書類がありません"));
            if (sha256(files.blob(1)) != select.blob(cPdfSha256))
                return bad(id, QStringLiteral("保存された PDF がハッシュと一致しません（変更されています）"));
            if (sha256(files.blob(0)) != select.blob(cSlipSha256))
                return bad(
                    id, QStringLiteral("保存された伝票ファイルがハッシュと一致しません（変更されています）"));
        }
        previous = select.blob(cHash);
        result.entries = id;
        ++expected;
    }
    if (!select.prepared() || step != SQLITE_DONE) {
        result.problem = reason(path_ + QStringLiteral(" を読めません"));
        return result;
    }
    select.reset();
    files.reset();
    if (const std::optional<qint64> missing = shorterThanWitness())
        return bad(*missing, LedgerWitness::unmetProblem());
    if (const std::optional<QString> problem = searchProblem()) {
        result.problem = *problem;
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<QString> SqliteLedgerStore::searchProblem() {
    const QString repair = QStringLiteral("perido-ledger verify --repair で記録から作り直せます");
    if (searchSchema_) {
        SqliteStatement missing(db_,
                                "SELECT DISTINCT e.party FROM entries e"
                                " WHERE NOT EXISTS (SELECT 1 FROM parties p WHERE p.name = e.party) LIMIT 1");
        const int step = missing.prepared() ? missing.step() : SQLITE_ERROR;
        if (step == SQLITE_ROW)
            return QStringLiteral("検索用の発行先の一覧に「%"
                                  "1」がありません（その発行先の書類が検索で見つかりません。%2）")
                .arg(missing.text(0), repair);
        if (step != SQLITE_DONE)
            return reason(path_ + QStringLiteral(" を読めません"));
    }
    // Every index against its table: a search reads the indexes alone.
    SqliteStatement check(db_, "PRAGMA integrity_check(1)");
    if (!check.prepared() || check.step() != SQLITE_ROW)
        return reason(path_ + QStringLiteral(" を読めません"));
    if (check.text(0) != QLatin1String("ok"))
        return QStringLiteral("検索用の索引が記録と一致しません（%1。%2）").arg(check.text(0), repair);
    return std::nullopt;
}

RepairResult SqliteLedgerStore::repairSearch() {
    RepairResult result;
    if (empty_) {
        result.ok = true;
        return result;
    }
    if (!db_ || sqlite3_db_readonly(db_, "main") != 0 || !exec("BEGIN IMMEDIATE")) {
        result.error = reason(path_ + QStringLiteral(" に書き込めません"));
        return result;
    }
    if (!searchSchema_) {
        // A ledger of an earlier version gets the search's tables and indexes whole.
        exec("ROLLBACK");
        searchSchema_ = ensureSearchSchema();
        if (!searchSchema_ || !exec("BEGIN IMMEDIATE")) {
            result.error = reason(path_ + QStringLiteral(" の検索用の一覧を作り直せません"));
            return result;
        }
    }
    if (!exec("DELETE FROM parties") ||
        !exec("INSERT INTO parties(name) SELECT DISTINCT party FROM entries") || !exec("REINDEX") ||
        !exec("COMMIT")) {
        result.error = reason(path_ + QStringLiteral(" の検索用の一覧を作り直せません"));
        exec("ROLLBACK");
        return result;
    }
    searchSchema_ = true;
    result.ok = true;
    return result;
}

std::optional<std::vector<ChainedRow>> SqliteLedgerStore::chainedRows(qint64 from, int count) {
    std::vector<ChainedRow> rows;
    if (empty_)
        return rows;
    if (!db_)
        return std::nullopt;
    SqliteStatement select(db_, "SELECT * FROM entries WHERE id >= ?1 ORDER BY id LIMIT ?2");
    SqliteStatement files(db_, "SELECT slip, pdf FROM documents WHERE entry = ?1");
    select.bind(1, from);
    select.bind(2, static_cast<qint64>(count));
    int step;
    while (select.prepared() && (step = select.step()) == SQLITE_ROW) {
        ChainedRow row;
        for (int column = 0; column < kEntryColumnCount; ++column)
            row.fields.push_back(select.raw(column));
        files.reset();
        files.bind(1, select.integer(cId));
        if (files.step() == SQLITE_ROW)
            row.files = StoredDocument{files.blob(0), files.blob(1)};
        rows.push_back(std::move(row));
    }
    if (!select.prepared() || step != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

} // namespace ledger
