/*
 * Wraps one prepared statement of a SQLite connection: the constructor prepares it, the bind calls
 * fill its parameters, step runs it a row at a time, and the column readers copy values out of the
 * current row. A failed prepare leaves the handle null, which prepared() reports. reset clears the
 * bindings so the same statement can run again.
 */
#include "ledger/SqliteStatement.h"

#include <sqlite3.h>

namespace ledger {

SqliteStatement::SqliteStatement(sqlite3* db, const QByteArray& sql) {
    // Passing the byte length lets SQLite read exactly sql.size() bytes, so no terminating zero is
    // needed.
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK) {
        // Finalizing whatever the failed prepare left and then nulling the handle makes prepared()
        // report the failure.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::bind(int index, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, because bytes is a local that is gone once bind
    // returns.
    sqlite3_bind_text(statement_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, qint64 value) {
    sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::bind(int index, const std::optional<qint64>& value) {
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

void SqliteStatement::bindText(int index, const std::optional<QString>& text) {
    if (text)
        bind(index, *text);
    else
        bindNull(index);
}

void SqliteStatement::bindBlob(int index, const QByteArray& bytes) {
    // A zero-length blob is still a blob, never NULL.
    if (bytes.isEmpty())
        sqlite3_bind_zeroblob(statement_, index, 0);
    else
        sqlite3_bind_blob64(statement_, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                            SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
}

int SqliteStatement::step() {
    return sqlite3_step(statement_);
}

void SqliteStatement::reset() {
    if (!statement_)
        return;
    // sqlite3_reset on its own keeps the earlier values; clearing them makes any parameter not
    // bound again on the next run NULL instead.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int SqliteStatement::columns() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

int SqliteStatement::type(int column) const {
    return sqlite3_column_type(statement_, column);
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const {
    return QString::fromUtf8(view(column));
}

QByteArrayView SqliteStatement::view(int column) const {
    // The byte count is read after sqlite3_column_text, so it is the length of that UTF-8 text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArrayView(data, sqlite3_column_bytes(statement_, column));
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QByteArray SqliteStatement::blob(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(statement_, column));
}

std::optional<QByteArray> SqliteStatement::raw(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_BLOB:
        return blob(column);
    // Integers and floats are read through SQLite's text conversion, so the hash sees the number
    // as text and not as its binary value.
    default: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QByteArray(data, sqlite3_column_bytes(statement_, column));
    }
    }
}

} // namespace ledger
