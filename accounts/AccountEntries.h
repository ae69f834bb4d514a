#pragma once

#include "documents/DocumentKind.h"
#include "ledger/LedgerRows.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace accounts {

// An entry the money follows, not voided: a month's invoice, a payment, a single invoice
// or a receipt, with the stored record of the first two.
struct AccountEntry {
    qint64 id = 0;
    documents::DocumentKind kind = documents::DocumentKind::Invoice;
    QDate date; // the slip's date; the issue date where the slip's date was no date
    QString party;
    QString honorific;
    qint64 total = 0;
    QByteArray record; // a month's invoice's or a payment's stored record
};

// Every such entry of the ledger, oldest first, or those of one counterparty (its name
// as stored). One statement over the entries and their stored records, so that ten
// years of entries are read at once and not one by one.
platform::Result<std::vector<AccountEntry>> accountEntries(ledger::LedgerRows& rows,
                                                           const QString& party = QString());

} // namespace accounts
