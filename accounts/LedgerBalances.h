#pragma once

#include "accounts/AccountEntries.h"
#include "accounts/Receivables.h"
#include "ledger/Customer.h"
#include "platform/Result.h"

#include <QDate>
#include <QString>
#include <vector>

namespace accounts {

// What one counterparty owes on a day.
struct PartyBalance {
    QString party;
    CustomerBalance balance;
};

// Every counterparty's account over the ledger's entries, as of a day, in the order of
// their names: the months' invoices (this month's purchases, due as they say), single
// invoices (due as the customer's terms say for the period of the slip's date, or when
// issued for one not in the list), receipts (paid when issued) and payments. The
// customers give the terms; a stored record that cannot be read is a failure.
platform::Result<std::vector<PartyBalance>> balancesOf(const std::vector<AccountEntry>& entries,
                                                       const std::vector<ledger::Customer>& customers,
                                                       const QDate& asOf);

// The balances as a CSV for the accountant (UTF-8 with a byte-order mark, CR LF): one
// row an invoice with its status, and a row for a credit left over.
QByteArray balancesCsv(const std::vector<PartyBalance>& balances);

} // namespace accounts
