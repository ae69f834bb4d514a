#pragma once

#include "ledger/Customer.h"
#include "ledger/KeptList.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace ledger {

// A customer as it is kept: its number, and when and by whom it was last changed.
struct StoredCustomer {
    qint64 id = 0;
    Customer customer;
    QDateTime changedAt; // UTC
    QString changedBy;   // the account that changed it
};

// What an import changed.
using ImportedCustomers = ImportedRows;

// The business's customers (取引先) with their closing day and payment terms, kept in the
// same store as the ledger so that an office shares them. A customer is never deleted, as
// documents name it: it is retired, and no longer offered.
class CustomerList {
public:
    // account: who makes the changes, stamped on each.
    CustomerList(LedgerRows& rows, QString account);

    // The table, for a store to make when it is missing.
    static std::vector<QByteArray> schema(const SqlDialect& dialect);

    // The customers by name; the retired ones too when asked.
    platform::Result<std::vector<StoredCustomer>> list(bool withRetired = false);
    // The customer of that name not retired, or nothing.
    platform::Result<std::optional<StoredCustomer>> named(const QString& name);
    // A new customer: its number. A customer of the same name not retired is refused.
    platform::Result<qint64> add(const Customer& customer);
    platform::Result<> update(qint64 id, const Customer& customer);
    platform::Result<> retire(qint64 id);
    // The rows of an import file, all or none: a name already kept (not retired) takes
    // the row's other fields; any other is added.
    platform::Result<ImportedCustomers> importCustomers(const std::vector<Customer>& customers);

private:
    KeptList list_;
};

} // namespace ledger
