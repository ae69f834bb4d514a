/*
 * Keeps customers as rows of one table through a KeptList, converting between Customer values and
 * the columns in kColumns. Reads turn each row into a StoredCustomer. add and update first ask for
 * an active customer of the same name and refuse on a match, then write with a stamp of the time
 * and the list's account. Retiring only marks a row, and an import runs each row through add or
 * update.
 */
#include "ledger/CustomerList.h"

namespace ledger {

namespace {

// storedCustomer reads rows by index in this order, and the INSERT in add lists its values in this
// order, so a column moved here must move in both.
const char kColumns[] = "id, name, honorific, closing, terms, email, note, retired, changed_at, changed_by";

// Builds the value from a row read by position. retired is true for any non-zero number, and a
// changed_at that is not ISO text with milliseconds leaves an invalid date.
StoredCustomer storedCustomer(const SqlRow& row) {
    StoredCustomer stored;
    stored.id = keptNumber(row[0]);
    Customer& customer = stored.customer;
    customer.name = keptText(row[1]);
    customer.honorific = keptText(row[2]);
    // Stored as the forms parse reads; a value another program wrote wrongly leaves the default.
    if (const auto closing = ClosingDay::parse(keptText(row[3])))
        customer.closing = *closing;
    if (const auto terms = PaymentTerms::parse(keptText(row[4])))
        customer.terms = *terms;
    customer.email = keptText(row[5]);
    customer.note = keptText(row[6]);
    customer.retired = keptNumber(row[7]) != 0;
    stored.changedAt = QDateTime::fromString(keptText(row[8]), Qt::ISODateWithMs);
    stored.changedBy = keptText(row[9]);
    return stored;
}

} // namespace

CustomerList::CustomerList(LedgerRows& rows, QString account)
    : list_(rows, rows.dialect().customers, kColumns, std::move(account)) {}

std::vector<QByteArray> CustomerList::schema(const SqlDialect& d) {
    const QByteArray integer(d.integer), text(d.text);
    return {QByteArray("CREATE TABLE IF NOT EXISTS ") + d.customers + "(id " + integer +
            " PRIMARY KEY, name " + text + " NOT NULL, honorific " + text + " NOT NULL, closing " + text +
            " NOT NULL, terms " + text + " NOT NULL, email " + text + " NOT NULL, note " + text +
            " NOT NULL, retired " + integer + " NOT NULL, changed_at " + text + " NOT NULL, changed_by " +
            text + " NOT NULL)"};
}

platform::Result<std::vector<StoredCustomer>> CustomerList::list(bool withRetired) {
    const auto found = list_.list(withRetired);
    if (!found)
        return platform::Failure{found.reason()};
    std::vector<StoredCustomer> customers;
    customers.reserve(found->size());
    for (const SqlRow& row : *found)
        customers.push_back(storedCustomer(row));
    return customers;
}

platform::Result<std::optional<StoredCustomer>> CustomerList::named(const QString& name) {
    const auto found = list_.activeNamed(name);
    if (!found)
        return platform::Failure{found.reason()};
    if (!*found)
        return std::optional<StoredCustomer>();
    return std::optional<StoredCustomer>(storedCustomer(**found));
}

// The name check comes before a number is taken, so a refused duplicate uses no id. Only customers
// not retired count, so a retired customer's name can be used again. retired is written as the
// literal 0, which leaves nine bound values for ten columns.
platform::Result<qint64> CustomerList::add(const Customer& customer) {
    const auto same = list_.activeNamed(customer.name);
    if (!same)
        return platform::Failure{same.reason()};
    if (*same)
        return platform::Failure{QStringLiteral("取引先「%1」はすでにあります。").arg(customer.name)};
    const auto id = list_.nextId();
    if (!id)
        return id;
    const auto added = list_.rows().change(
        list_.sql("INSERT INTO {table}({columns}) VALUES(?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
        {*id, customer.name, customer.honorific, customer.closing.text(), customer.terms.text(),
         customer.email, customer.note, KeptList::now(), list_.account()});
    if (!added)
        return platform::Failure{added.reason()};
    return id;
}

// activeNamed is given the id as well as the name. The SQL sets every field except retired and
// matches only on id, so a retired customer changed here stays retired.
platform::Result<> CustomerList::update(qint64 id, const Customer& customer) {
    const auto same = list_.activeNamed(customer.name, id);
    if (!same)
        return platform::Failure{same.reason()};
    if (*same)
        return platform::Failure{QStringLiteral("取引先「%1」はすでにあります。").arg(customer.name)};
    const auto changed = list_.rows().change(
        list_.sql("UPDATE {table} SET name = ?, honorific = ?, closing = ?, terms = ?, email = ?, note = ?,"
                  " changed_at = ?, changed_by = ? WHERE id = ?"),
        {customer.name, customer.honorific, customer.closing.text(), customer.terms.text(), customer.email,
         customer.note, KeptList::now(), list_.account(), id});
    if (!changed)
        return platform::Failure{changed.reason()};
    // When no row changes, no customer has that id, and the message says so.
    if (*changed != 1)
        return platform::Failure{QStringLiteral("取引先 %1 はありません。").arg(id)};
    return {};
}

platform::Result<> CustomerList::retire(qint64 id) {
    const auto retired = list_.retire(id);
    if (!retired)
        return platform::Failure{retired.reason()};
    if (*retired != 1)
        return platform::Failure{QStringLiteral("取引先 %1 はありません。").arg(id)};
    return {};
}

// Each row goes through add or update, so the same-name refusal and the change stamp apply to
// imported rows just as they do to typed ones.
platform::Result<ImportedCustomers> CustomerList::importCustomers(const std::vector<Customer>& customers) {
    return list_.importAll(
        customers, [this](const Customer& row) { return add(row); },
        [this](qint64 id, const Customer& row) { return update(id, row); });
}

} // namespace ledger
