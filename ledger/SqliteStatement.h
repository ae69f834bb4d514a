#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace ledger {

// One prepared statement of the SQLite ledger. Values only ever reach SQL as bound
// parameters; the statement texts are fixed in the code.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QByteArray& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when the statement could not be prepared; the connection says why.
    bool prepared() const { return statement_ != nullptr; }

    // Parameters count from 1.
    void bind(int index, const QString& text);
    void bind(int index, qint64 value);
    void bind(int index, const std::optional<qint64>& value);
    void bindText(int index, const std::optional<QString>& text);
    void bindBlob(int index, const QByteArray& bytes);
    void bindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or the error code.
    int step();
    void reset();

    // Columns count from 0.
    int columns() const;
    bool isNull(int column) const;
    // SQLITE_INTEGER, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL …: what the file holds, whatever the schema says.
    int type(int column) const;
    QString columnName(int column) const;
    QString text(int column) const;
    // The column's text as stored, valid until the next step.
    QByteArrayView view(int column) const;
    qint64 integer(int column) const;
    QByteArray blob(int column) const;
    // The column as it takes part in an entry's hash: text or number as stored text,
    // a blob as its bytes, NULL as none.
    std::optional<QByteArray> raw(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace ledger
