/*
 * Builds and runs the SQL shared by the kept lists, with the table and column list given at
 * construction. Each statement is made once through sql() and then sent through LedgerRows.
 */
#include "ledger/KeptList.h"

#include <QDateTime>

namespace ledger {

KeptList::KeptList(LedgerRows& rows, QByteArray table, QByteArray columns, QString account)
    : rows_(rows), table_(std::move(table)), columns_(std::move(columns)), account_(std::move(account)) {}

// Fills {table} and {columns} first, then hands the text to the store's dialect. The same
// statement text therefore serves either store.
QByteArray KeptList::sql(const char* text) const {
    QByteArray statement(text);
    statement.replace("{table}", table_);
    statement.replace("{columns}", columns_);
    return rows_.dialect().numbered(statement, 1);
}

platform::Result<std::vector<SqlRow>> KeptList::list(bool withRetired) {
    // Ordering by name and then id keeps rows of the same name in a fixed order; this matters
    // mostly when retired rows are shown too.
    return rows_.select(sql(withRetired
                                ? "SELECT {columns} FROM {table} ORDER BY name, id"
                                : "SELECT {columns} FROM {table} WHERE retired = 0 ORDER BY name, id"),
                        {});
}

// Passing except = 0 excludes no row when ids start at 1, so the default looks at every active row
// of that name.
platform::Result<std::optional<SqlRow>> KeptList::activeNamed(const QString& name, qint64 except) {
    const auto found = rows_.select(
        sql("SELECT {columns} FROM {table} WHERE name = ? AND retired = 0 AND id <> ?"), {name, except});
    if (!found)
        return platform::Failure{found.reason()};
    if (found->empty())
        return std::optional<SqlRow>();
    return std::optional<SqlRow>(found->front());
}

// An aggregate always yields one row, so front() is present. COALESCE makes an empty table give 0,
// so the first row is 1. With ids up to 7 the next is 8.
platform::Result<qint64> KeptList::nextId() {
    const auto last = rows_.select(sql("SELECT COALESCE(MAX(id), 0) FROM {table}"), {});
    if (!last)
        return platform::Failure{last.reason()};
    return keptNumber(last->front()[0]) + 1;
}

// Sets the retired flag and the stamp together; the row stays, so documents that name it can still
// be read.
platform::Result<qint64> KeptList::retire(qint64 id) {
    return rows_.change(sql("UPDATE {table} SET retired = 1, changed_at = ?, changed_by = ? WHERE id = ?"),
                        {now(), account_, id});
}

// UTC with milliseconds, in ISO form, so stamps from different computers compare as text in time
// order.
QString KeptList::now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString keptText(const HashField& field) {
    return field ? QString::fromUtf8(*field) : QString();
}

// A null field reads as 0, and so does text that toLongLong cannot read.
qint64 keptNumber(const HashField& field) {
    return field ? field->toLongLong() : 0;
}

} // namespace ledger
