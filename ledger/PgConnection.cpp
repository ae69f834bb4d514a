/*
 * Wraps libpq, reached through PgLibrary: PgResult owns one pg_result and clears it when
 * destroyed, and PgConnection owns one pg_conn, connecting from keyword and value pairs and
 * sending each statement with bound parameters. exec records the SQLSTATE of each statement for
 * lastState. Calls go through pq(), which takes the library as loaded; connect and serverAnswers
 * check PgLibrary::get() themselves first.
 */
#include "ledger/PgConnection.h"

#include "ledger/PgLibrary.h"

namespace ledger {

namespace {

// libpq's parameters as its two null-terminated arrays, valid as long as the pairs.
struct KeywordsAndValues {
    explicit KeywordsAndValues(const std::vector<std::pair<QByteArray, QByteArray>>& parameters) {
        for (const auto& [keyword, value] : parameters) {
            keywords.push_back(keyword.constData());
            values.push_back(value.constData());
        }
        // libpq finds the end of both arrays by these null entries.
        keywords.push_back(nullptr);
        values.push_back(nullptr);
    }
    std::vector<const char*> keywords;
    std::vector<const char*> values;
};

// Only reached once a connection was made, so the library is there.
const PgLibrary& pq() {
    return **PgLibrary::get();
}

} // namespace

// Takes ownership; a null result stands for a statement that could not be sent.
PgResult::PgResult(pg_result* result) : result_(result) {}

PgResult::~PgResult() {
    if (result_)
        pq().clear(result_);
}

// The moved-from result holds null, so only one destructor clears the result.
PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
}

bool PgResult::ok() const {
    if (!result_)
        return false;
    const ExecStatusType status = pq().resultStatus(result_);
    // Every other status, an error or an empty query among them, counts as failed.
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString PgResult::error() const {
    return result_ ? QString::fromUtf8(pq().resultErrorMessage(result_)).trimmed() : QString();
}

QByteArray PgResult::state() const {
    const char* code = result_ ? pq().resultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return code ? QByteArray(code) : QByteArray();
}

qint64 PgResult::affected() const {
    // cmdTuples gives an empty text for statements that count no rows, which reads as 0.
    return result_ ? QByteArray(pq().cmdTuples(result_)).toLongLong() : 0;
}

int PgResult::rows() const {
    return result_ ? pq().ntuples(result_) : 0;
}

bool PgResult::isNull(int row, int column) const {
    return pq().getisnull(result_, row, column) != 0;
}

QString PgResult::text(int row, int column) const {
    return QString::fromUtf8(view(row, column));
}

QByteArrayView PgResult::view(int row, int column) const {
    return QByteArrayView(pq().getvalue(result_, row, column), pq().getlength(result_, row, column));
}

qint64 PgResult::integer(int row, int column) const {
    return QByteArray(pq().getvalue(result_, row, column)).toLongLong();
}

QByteArray PgResult::bytes(int row, int column) const {
    // bytea comes as "\x" and hex digits.
    const char* value = pq().getvalue(result_, row, column);
    const int length = pq().getlength(result_, row, column);
    // The hex form "\x0a0b" becomes the bytes 0x0a 0x0b; any other form is unescaped by libpq,
    // whose buffer is copied and then freed with freemem.
    if (length >= 2 && value[0] == '\\' && value[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(value + 2, length - 2));
    size_t size = 0;
    unsigned char* unescaped = pq().unescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
    QByteArray bytes(reinterpret_cast<const char*>(unescaped), static_cast<qsizetype>(size));
    pq().freemem(unescaped);
    return bytes;
}

int PgResult::columns() const {
    return result_ ? pq().nfields(result_) : 0;
}

bool PgResult::isBytea(int column) const {
    // 17 is PostgreSQL's type OID for bytea.
    constexpr unsigned kByteaType = 17;
    return result_ && pq().ftype(result_, column) == kByteaType;
}

std::optional<QByteArray> PgResult::raw(int row, int column, bool bytea) const {
    if (isNull(row, column))
        return std::nullopt;
    if (bytea)
        return bytes(row, column);
    // A text value as received, its length taken from libpq rather than from a terminating zero.
    return QByteArray(pq().getvalue(result_, row, column), pq().getlength(result_, row, column));
}

PgConnection::PgConnection() = default;

PgConnection::~PgConnection() {
    close();
}

platform::Result<> PgConnection::connect(const std::vector<std::pair<QByteArray, QByteArray>>& parameters) {
    // Closing first keeps a second connect from leaving the earlier connection open.
    close();
    const platform::Result<const PgLibrary*> library = PgLibrary::get();
    if (!library)
        return platform::Failure{library.reason()};
    const KeywordsAndValues arrays(parameters);
    // The first parameter is the user's connection string, expanded in place.
    conn_ = (*library)->connectdbParams(arrays.keywords.data(), arrays.values.data(), 1);
    if (connected())
        return {};
    // The message is read before close, which frees the connection and the message with it.
    const QString why = lastError();
    close();
    return platform::Failure{why};
}

bool PgConnection::serverAnswers(const std::vector<std::pair<QByteArray, QByteArray>>& parameters) {
    const KeywordsAndValues arrays(parameters);
    const platform::Result<const PgLibrary*> library = PgLibrary::get();
    if (!library)
        return false;
    const PGPing ping = (*library)->pingParams(arrays.keywords.data(), arrays.values.data(), 1);
    // PQPING_NO_RESPONSE and PQPING_NO_ATTEMPT are the answers that count as no server.
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

bool PgConnection::connected() const {
    return conn_ && pq().status(conn_) == CONNECTION_OK;
}

bool PgConnection::reconnect() {
    if (!conn_)
        return false;
    // PQreset reconnects with the same parameters; settings made with SET in the session are lost,
    // so the caller has to make them again.
    pq().reset(conn_);
    return connected();
}

void PgConnection::close() {
    if (conn_)
        pq().finish(conn_);
    // Set to null so that closing again, as the destructor does, does nothing.
    conn_ = nullptr;
}

PgResult PgConnection::exec(const QByteArray& sql, const std::vector<PgValue>& values) {
    // Cleared first so lastState describes only this statement; without a connection the empty
    // result's ok() is false.
    lastState_.clear();
    if (!conn_)
        return PgResult(nullptr);
    std::vector<const char*> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const PgValue& value : values) {
        // A null pointer is how libpq receives SQL NULL; format 1 sends blobs as binary, format 0
        // sends the rest as text.
        data.push_back(value.bytes ? value.bytes->constData() : nullptr);
        lengths.push_back(value.bytes ? static_cast<int>(value.bytes->size()) : 0);
        formats.push_back(value.binary ? 1 : 0);
    }
    // Null parameter types let the server infer them; the last 0 asks for results in text form,
    // which is why bytes() decodes the hex escapes.
    PgResult result(pq().execParams(conn_, sql.constData(), static_cast<int>(values.size()), nullptr,
                                    data.data(), lengths.data(), formats.data(), 0));
    lastState_ = result.state();
    return result;
}

QString PgConnection::lastError() const {
    return conn_ ? QString::fromUtf8(pq().errorMessage(conn_)).trimmed() : QString();
}

} // namespace ledger
