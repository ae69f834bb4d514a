#pragma once

#include "documents/DocumentPage.h"
#include "slip/BankAccount.h"
#include "slip/IssuerInfo.h"

#include <QDate>
#include <QString>
#include <vector>

namespace documents {

// One delivery note on the month's invoice: its date, number and amount, and the part of
// the amount at the reduced rate (marked ※), if any.
struct StatementLine {
    QDate date;
    QString slipNumber;
    qint64 amount = 0;
    qint64 reducedAmount = 0;
};

// One rate's line of the month's sales: the taxable amount and the tax, rounded once.
struct StatementRate {
    QString rate; // "10", "8"
    qint64 taxable = 0;
    qint64 tax = 0;
    bool reduced = false;
};

// What the month's invoice (合計請求書) says, in yen.
struct StatementContent {
    slip::IssuerInfo issuer;
    QString registrationNumber;
    slip::BankAccounts accounts;
    QString customer;
    QString honorific;
    QDate periodStart;
    QDate closing;
    QDate due;
    qint64 previousBilled = 0; // 前回御請求額
    qint64 received = 0;       // 御入金額
    qint64 carriedForward = 0; // 繰越金額
    qint64 purchases = 0;      // 今回御買上額, tax included
    qint64 tax = 0;
    qint64 nonTaxable = 0;
    bool taxInclusive = false;
    qint64 billed = 0; // 今回御請求額
    std::vector<StatementRate> rates;
    std::vector<StatementLine> lines;
};

// The month's invoice on A4 pages: each page with the title, the customer, the issuer
// block and its number of pages, the delivery notes in order over as many pages as they
// need, and the figures, the due date and the accounts on the last.
std::vector<DocumentPage> buildStatementPages(const StatementContent& content);

// "¥52,380" as the figures are printed.
QString yenText(qint64 yen);

} // namespace documents
