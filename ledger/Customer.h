#pragma once

#include "ledger/ClosingDay.h"
#include "ledger/PaymentTerms.h"

#include <QDate>
#include <QString>

namespace ledger {

// Someone the business sells to again and again (取引先), with the terms its invoices carry.
struct Customer {
    QString name;      // as 発行先 takes it
    QString honorific; // as 敬称 takes it
    ClosingDay closing = ClosingDay::monthEnd();
    PaymentTerms terms = PaymentTerms::inMonth(1, 0);
    QString email;
    QString note;
    bool retired = false;

    // When an invoice dated slipDate is due: the terms applied to the closing of its period.
    QDate dueDateFor(const QDate& slipDate) const { return terms.dueDate(closing.closingFor(slipDate)); }
};

} // namespace ledger
