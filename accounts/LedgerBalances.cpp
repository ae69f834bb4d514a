/*
 * Builds each counterparty's receivables from the ledger's account entries and writes them out as
 * CSV. balancesOf sorts the entries into one Account per party name and turns each kind into open
 * invoices, payments or both. It then hands each Account with the day to balanceOf. The std::map
 * keeps the parties in name order. balancesCsv writes one row per invoice of each party and one
 * more for any credit left over.
 */
#include "accounts/LedgerBalances.h"

#include "accounts/PaymentRecord.h"
#include "accounts/StatementRecord.h"
#include "ledger/LedgerCsv.h"

#include <QHash>
#include <QStringList>
#include <map>

namespace accounts {

namespace {

// A party's invoices and payments, in the order the entries come, until balanceOf takes them.
struct Account {
    std::vector<OpenInvoice> invoices;
    std::vector<Payment> payments;
};

} // namespace

platform::Result<std::vector<PartyBalance>> balancesOf(const std::vector<AccountEntry>& entries,
                                                       const std::vector<ledger::Customer>& customers,
                                                       const QDate& asOf) {
    using documents::DocumentKind;
    // These are pointers into customers, which must outlive the call; for two customers with one
    // name, QHash::insert keeps the later one.
    QHash<QString, const ledger::Customer*> byName;
    for (const ledger::Customer& customer : customers)
        byName.insert(customer.name, &customer);
    std::map<QString, Account> accounts;
    for (const AccountEntry& entry : entries) {
        // operator[] creates an empty account for a new name, so an entry of any other kind still
        // gives its party a (possibly empty) balance.
        Account& account = accounts[entry.party];
        switch (entry.kind) {
        case DocumentKind::MonthlyInvoice: {
            const platform::Result<StatementRecord> record = StatementRecord::read(entry.id, entry.record);
            if (!record)
                return platform::Failure{record.reason()};
            account.invoices.push_back({entry.id, entry.date, record->due, entry.total});
            break;
        }
        case DocumentKind::PaymentReceived: {
            // PaymentRecord::of needs a slip date and a total in its entry, so only those columns
            // and the id are filled.
            ledger::LedgerEntry columns;
            columns.id = entry.id;
            columns.slipDate = entry.date;
            columns.total = entry.total;
            const platform::Result<PaymentRecord> payment = PaymentRecord::of(columns, entry.record);
            if (!payment)
                return platform::Failure{payment.reason()};
            account.payments.push_back({entry.id, entry.date, entry.total, payment->fee, payment->invoice});
            break;
        }
        case DocumentKind::Invoice: {
            // A party not among the customers gets a null due date.
            const ledger::Customer* customer = byName.value(entry.party);
            const QDate due =
                customer ? customer->terms.dueDate(customer->closing.closingFor(entry.date)) : QDate();
            account.invoices.push_back({entry.id, entry.date, due, entry.total});
            break;
        }
        case DocumentKind::Receipt:
            // Paid as it was issued: invoiced and received at once.
            account.invoices.push_back({entry.id, entry.date, QDate(), entry.total});
            account.payments.push_back({entry.id, entry.date, entry.total, 0, entry.id});
            break;
        default:
            break;
        }
    }
    std::vector<PartyBalance> balances;
    balances.reserve(accounts.size());
    // The vectors are moved out of accounts, which is not read again.
    for (auto& [party, account] : accounts)
        balances.push_back(
            {party, balanceOf(std::move(account.invoices), std::move(account.payments), asOf)});
    return balances;
}

QByteArray balancesCsv(const std::vector<PartyBalance>& balances) {
    QStringList lines;
    lines << QStringLiteral("取引先,発行記録,請求日,支払期限,請求額,入金額,残額,状態,超過日数");
    for (const PartyBalance& party : balances) {
        for (const InvoiceBalance& invoice : party.balance.invoices)
            lines << QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                         .arg(ledger::csvField(party.party), QString::number(invoice.id),
                              invoice.issued.toString(Qt::ISODate), invoice.due.toString(Qt::ISODate),
                              QString::number(invoice.amount), QString::number(invoice.paid),
                              QString::number(invoice.open()), statusName(invoice.status),
                              QString::number(invoice.daysOverdue));
        // The credit row has amount 0, paid equal to the credit and open equal to its negative: a
        // credit of 5000 gives 0,5000,-5000.
        if (party.balance.credit > 0)
            lines << QStringLiteral("%1,,,,0,%2,%3,前受,0")
                         .arg(ledger::csvField(party.party), QString::number(party.balance.credit),
                              QString::number(-party.balance.credit));
    }
    // Every row ends in CR LF, the last one included, before the text is encoded as UTF-8.
    return QByteArray("\xEF\xBB\xBF") +
           (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace accounts
