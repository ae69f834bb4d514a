/*
 * Builds the WHERE and ORDER BY parts of a ledger search for the SQL dialect it is given.
 * searchConditions starts from the condition that leaves out rows whose voids is set. It then
 * appends one fixed condition for each filter field that is set, keeping each value apart as a
 * numbered parameter. searchOrder picks the sort column and always breaks ties by entry id.
 */
#include "ledger/SearchSql.h"

namespace ledger {

void SearchConditions::add(const SqlDialect& dialect, const char* condition, SqlValue value) {
    // The value is pushed first, so values.size() is this condition's parameter number, and the
    // first condition added becomes parameter 1.
    values.push_back(std::move(value));
    sql += " AND ";
    sql += dialect.numbered(condition, static_cast<int>(values.size()));
}

SearchConditions searchConditions(const SqlDialect& dialect, const LedgerFilter& filter,
                                  const char* partyCondition, SqlValue partyValue) {
    SearchConditions conditions;
    // Dates are passed as ISO text such as 2025-03-31, which compares in date order.
    const auto date = [](const QDate& d) { return SqlValue(d.toString(Qt::ISODate)); };
    if (filter.slipFrom)
        conditions.add(dialect, "e.slip_date >= ?", date(*filter.slipFrom));
    if (filter.slipTo)
        conditions.add(dialect, "e.slip_date <= ?", date(*filter.slipTo));
    if (filter.issuedFrom)
        conditions.add(dialect, "e.issued_date >= ?", date(*filter.issuedFrom));
    if (filter.issuedTo)
        conditions.add(dialect, "e.issued_date <= ?", date(*filter.issuedTo));
    if (filter.minTotal)
        conditions.add(dialect, "e.total >= ?", *filter.minTotal);
    if (filter.maxTotal)
        conditions.add(dialect, "e.total <= ?", *filter.maxTotal);
    // Only a non-empty party adds the store's condition; otherwise partyValue is not used.
    if (!filter.party.isEmpty())
        conditions.add(dialect, partyCondition, std::move(partyValue));
    if (filter.kind)
        conditions.add(dialect, "e.kind = ?", documents::asciiName(*filter.kind));
    return conditions;
}

QByteArray searchOrder(const SqlDialect& dialect, const LedgerOrder& order) {
    QByteArray column;
    switch (order.column) {
    case LedgerColumn::IssuedAt:
        column = "e.id";
        break;
    case LedgerColumn::SlipDate:
        // When slip_date is NULL, the row sorts by slip_date_text instead.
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
        column = dialect.voidedOrder;
        break;
    }
    const QByteArray direction = order.ascending ? " ASC" : " DESC";
    // Only the total can be missing: the other columns are ordered without a NULLS
    // clause, so an index in that order serves the first page instead of sorting every row.
    QByteArray nulls;
    if (order.column == LedgerColumn::Total && dialect.orderNullsExplicitly)
        nulls = order.ascending ? " NULLS FIRST" : " NULLS LAST";
    // The id tie-break uses the same direction, so rows with equal keys keep one fixed order from
    // page to page.
    return " ORDER BY " + column + direction + nulls + ", e.id" + direction;
}

} // namespace ledger
