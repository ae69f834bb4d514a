/*
 * Works out what one customer owes on a day. balanceOf drops the invoices and payments dated after
 * that day and sorts both oldest first. It then applies each payment to its chosen invoice, and
 * the rest to the oldest open invoices through a cursor that carries over from one payment to the
 * next. Statuses, the overdue total and the balance are set only after every payment is applied.
 */
#include "accounts/Receivables.h"

#include <algorithm>
#include <unordered_map>

namespace accounts {

QString statusName(InvoiceStatus status) {
    switch (status) {
    case InvoiceStatus::PartlyPaid:
        return QStringLiteral("一部入金");
    case InvoiceStatus::Paid:
        return QStringLiteral("入金済");
    case InvoiceStatus::Overdue:
        return QStringLiteral("期限超過");
    case InvoiceStatus::Unpaid:
        break;
    }
    return QStringLiteral("未入金");
}

CustomerBalance balanceOf(std::vector<OpenInvoice> invoices, std::vector<Payment> payments,
                          const QDate& asOf) {
    std::erase_if(invoices, [&](const OpenInvoice& invoice) { return invoice.issued > asOf; });
    std::erase_if(payments, [&](const Payment& payment) { return payment.date > asOf; });
    const auto older = [](const auto& a, const auto& b) {
        return a.issued != b.issued ? a.issued < b.issued : a.id < b.id;
    };
    std::sort(invoices.begin(), invoices.end(), older);
    std::sort(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) {
        return a.date != b.date ? a.date < b.date : a.id < b.id;
    });

    CustomerBalance result;
    std::unordered_map<qint64, size_t> byId;
    for (const OpenInvoice& invoice : invoices) {
        byId.emplace(invoice.id, result.invoices.size());
        // An invalid due date becomes the issue date: an invoice issued on the 1st and checked on
        // the 2nd is already one day overdue.
        result.invoices.push_back({invoice.id, invoice.issued,
                                   invoice.due.isValid() ? invoice.due : invoice.issued, invoice.amount});
        result.invoiced += invoice.amount;
    }
    size_t oldestOpen = 0;
    for (const Payment& payment : payments) {
        qint64 left = payment.applied();
        result.received += left;
        if (payment.invoice) {
            if (const auto chosen = byId.find(*payment.invoice); chosen != byId.end()) {
                InvoiceBalance& invoice = result.invoices[chosen->second];
                // Clamping at zero gives a settled invoice, or one with a negative amount, a part
                // of 0. A chosen id that is not among the kept invoices leaves the whole payment
                // for the oldest open ones.
                const qint64 part = std::min(left, std::max<qint64>(invoice.open(), 0));
                invoice.paid += part;
                left -= part;
            }
        }
        // Example: 100 against open amounts of 60 and 70 pays the first in full, moves on, pays 40
        // and stops on the second with 30 still open. The next payment starts there.
        for (; left > 0 && oldestOpen < result.invoices.size(); ++oldestOpen) {
            InvoiceBalance& invoice = result.invoices[oldestOpen];
            const qint64 part = std::min(left, std::max<qint64>(invoice.open(), 0));
            invoice.paid += part;
            left -= part;
            if (invoice.open() > 0)
                break;
        }
        result.credit += left;
    }
    for (InvoiceBalance& invoice : result.invoices) {
        if (invoice.open() <= 0)
            invoice.status = InvoiceStatus::Paid;
        else if (invoice.due < asOf) {
            invoice.status = InvoiceStatus::Overdue;
            invoice.daysOverdue = invoice.due.daysTo(asOf);
            result.overdue += invoice.open();
        } else
            invoice.status = invoice.paid > 0 ? InvoiceStatus::PartlyPaid : InvoiceStatus::Unpaid;
    }
    // Since received counts credit too, balance is the invoices' open total less any credit.
    result.balance = result.invoiced - result.received;
    return result;
}

} // namespace accounts
