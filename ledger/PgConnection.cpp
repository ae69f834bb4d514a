#include "ledger/PgConnection.h"

#include <libpq-fe.h>

namespace ledger {

PgResult::PgResult(pg_result* result) : result_(result) {}

PgResult::~PgResult() {
    if (result_)
        PQclear(result_);
}

PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
}

bool PgResult::ok() const {
    if (!result_)
        return false;
    const ExecStatusType status = PQresultStatus(result_);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString PgResult::error() const {
    return result_ ? QString::fromUtf8(PQresultErrorMessage(result_)).trimmed() : QString();
}

QByteArray PgResult::state() const {
    const char* code = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return code ? QByteArray(code) : QByteArray();
}

qint64 PgResult::affected() const {
    return result_ ? QByteArray(PQcmdTuples(result_)).toLongLong() : 0;
}

int PgResult::rows() const {
    return result_ ? PQntuples(result_) : 0;
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_, row, column) != 0;
}

QString PgResult::text(int row, int column) const {
    return QString::fromUtf8(view(row, column));
}

QByteArrayView PgResult::view(int row, int column) const {
    return QByteArrayView(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

qint64 PgResult::integer(int row, int column) const {
    return QByteArray(PQgetvalue(result_, row, column)).toLongLong();
}

QByteArray PgResult::bytes(int row, int column) const {
    // bytea comes as "\x" and hex digits.
    const char* value = PQgetvalue(result_, row, column);
    const int length = PQgetlength(result_, row, column);
    if (length >= 2 && value[0] == '\\' && value[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(value + 2, length - 2));
    size_t size = 0;
    unsigned char* unescaped = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
    QByteArray bytes(reinterpret_cast<const char*>(unescaped), static_cast<qsizetype>(size));
    PQfreemem(unescaped);
    return bytes;
}

std::optional<QByteArray> PgResult::raw(int row, int column, bool bytea) const {
    if (isNull(row, column))
        return std::nullopt;
    if (bytea)
        return bytes(row, column);
    return QByteArray(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

PgConnection::PgConnection() = default;

PgConnection::~PgConnection() {
    close();
}

bool PgConnection::connect(const std::vector<std::pair<QByteArray, QByteArray>>& parameters, QString* error) {
    close();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : parameters) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The first parameter is the user's connection string, expanded in place.
    conn_ = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (connected())
        return true;
    if (error)
        *error = lastError();
    close();
    return false;
}

bool PgConnection::serverAnswers(const std::vector<std::pair<QByteArray, QByteArray>>& parameters) {
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : parameters) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    const PGPing ping = PQpingParams(keywords.data(), values.data(), 1);
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

bool PgConnection::connected() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

bool PgConnection::reconnect() {
    if (!conn_)
        return false;
    PQreset(conn_);
    return connected();
}

void PgConnection::close() {
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
}

PgResult PgConnection::exec(const QByteArray& sql, const std::vector<PgValue>& values) {
    lastState_.clear();
    if (!conn_)
        return PgResult(nullptr);
    std::vector<const char*> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const PgValue& value : values) {
        data.push_back(value.bytes ? value.bytes->constData() : nullptr);
        lengths.push_back(value.bytes ? static_cast<int>(value.bytes->size()) : 0);
        formats.push_back(value.binary ? 1 : 0);
    }
    PgResult result(PQexecParams(conn_, sql.constData(), static_cast<int>(values.size()), nullptr,
                                 data.data(), lengths.data(), formats.data(), 0));
    lastState_ = result.state();
    return result;
}

QString PgConnection::lastError() const {
    return conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QString();
}

} // namespace ledger
