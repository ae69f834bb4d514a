#pragma once

#include "platform/Result.h"

#include <QDate>
#include <QString>

namespace ledger {

// When a customer pays for a closing period (支払条件): in the month of the closing or
// one or two months later, on a day or at the month's end (当月末, 翌月末, 翌々月10日),
// or a number of days after the closing (30日後).
class PaymentTerms {
public:
    // months 0 (当月) to 2 (翌々月); day 0 for the month's end, else 1 to 31 (a month
    // without that day pays on its last).
    static PaymentTerms inMonth(int monthsLater, int day) { return PaymentTerms(monthsLater, day, 0); }
    static PaymentTerms daysAfter(int days) { return PaymentTerms(0, 0, days); }
    // "翌月末", "翌々月10日", "当月25日", "30日後" (full-width digits too).
    static platform::Result<PaymentTerms> parse(const QString& text);

    // The form parse reads back: "翌月末", "翌々月10日", "30日後".
    QString text() const;
    // The day payment is due for the period that closes on closing.
    QDate dueDate(const QDate& closing) const;

    bool operator==(const PaymentTerms&) const = default;

private:
    PaymentTerms(int months, int day, int days) : months_(months), day_(day), days_(days) {}
    int months_;
    int day_;
    int days_; // above 0 for "N日後"
};

} // namespace ledger
