#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace accounts {

// An invoice a customer is to pay (a month's invoice, or a single invoice).
struct OpenInvoice {
    qint64 id = 0; // its ledger entry
    QDate issued;
    QDate due; // invalid: due when issued
    qint64 amount = 0;
};

// Money received from the customer. The bank's fee the customer deducted counts as paid
// along with the amount, as customers who deduct it mean it.
struct Payment {
    qint64 id = 0;
    QDate date;
    qint64 amount = 0;
    qint64 fee = 0;
    // The invoice the user chose it for; otherwise the oldest open invoice first.
    std::optional<qint64> invoice;

    qint64 applied() const { return amount + fee; }
};

enum class InvoiceStatus { Unpaid, PartlyPaid, Paid, Overdue };

// "未入金", "一部入金", "入金済" or "期限超過".
QString statusName(InvoiceStatus status);

struct InvoiceBalance {
    qint64 id = 0;
    QDate issued;
    QDate due;
    qint64 amount = 0;
    qint64 paid = 0;
    InvoiceStatus status = InvoiceStatus::Unpaid;
    qint64 daysOverdue = 0; // past the due date, when overdue

    qint64 open() const { return amount - paid; }
};

// What one customer owes on a day.
struct CustomerBalance {
    qint64 invoiced = 0;
    qint64 received = 0;                  // payments and fees
    qint64 balance = 0;                   // invoiced less received; below zero when the customer paid ahead
    qint64 overdue = 0;                   // the open amounts of the invoices past their due date
    qint64 credit = 0;                    // received beyond every invoice, for the next one
    std::vector<InvoiceBalance> invoices; // oldest first
};

// The customer's account as of a day: the invoices issued and payments received by then,
// each payment applied to the invoice chosen for it, the rest to the oldest open invoices
// first; what is left over stays as credit.
CustomerBalance balanceOf(std::vector<OpenInvoice> invoices, std::vector<Payment> payments,
                          const QDate& asOf);

} // namespace accounts
