#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace ledger {

// One value sent with a statement: text (a number in decimal) or bytes, or NULL.
struct PgValue {
    std::optional<QByteArray> bytes;
    bool binary = false;

    static PgValue text(const QString& value) { return {value.toUtf8(), false}; }
    static PgValue number(qint64 value) { return {QByteArray::number(value), false}; }
    static PgValue blob(const QByteArray& value) { return {value, true}; }
    static PgValue null() { return {}; }
};

// The rows of one statement, in text form.
class PgResult {
public:
    explicit PgResult(pg_result* result);
    ~PgResult();
    PgResult(PgResult&&) noexcept;
    PgResult& operator=(PgResult&&) = delete;
    PgResult(const PgResult&) = delete;

    bool ok() const;
    QString error() const;
    // The server's five-character code for why the statement failed (empty: no answer).
    QByteArray state() const;
    int rows() const;
    int columns() const;
    // Whether a column holds bytes (bytea), which come hex-escaped in text form.
    bool isBytea(int column) const;
    // The rows an INSERT, UPDATE or DELETE touched.
    qint64 affected() const;
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    // The value's text as received, valid as long as the result.
    QByteArrayView view(int row, int column) const;
    qint64 integer(int row, int column) const;
    // A bytea column's bytes.
    QByteArray bytes(int row, int column) const;
    // As the column takes part in an entry's hash: bytes of a bytea, text as sent, NULL as none.
    std::optional<QByteArray> raw(int row, int column, bool bytea) const;

private:
    pg_result* result_;
};

// A connection to the ledger's server through libpq. Statements are fixed texts and
// every value goes as a bound parameter, never into the SQL.
class PgConnection {
public:
    PgConnection();
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects with libpq's parameters (keywords and values), or says why not.
    platform::Result<> connect(const std::vector<std::pair<QByteArray, QByteArray>>& parameters);
    bool connected() const;
    // Whether a server answers at these parameters, even one that refuses to let this
    // program in (no such role or database, not allowed from here).
    static bool serverAnswers(const std::vector<std::pair<QByteArray, QByteArray>>& parameters);
    // Tries again after the connection was lost.
    bool reconnect();
    void close();

    PgResult exec(const QByteArray& sql, const std::vector<PgValue>& values = {});
    bool run(const QByteArray& sql) { return exec(sql).ok(); }
    QString lastError() const;
    // The code of the last statement that failed on the server, until the next statement.
    QByteArray lastState() const { return lastState_; }

private:
    pg_conn* conn_ = nullptr;
    QByteArray lastState_;
};

} // namespace ledger
