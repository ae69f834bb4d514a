#pragma once

#include "platform/Result.h"

#include <QDate>
#include <QString>

namespace ledger {

// The day of the month on which a customer's sales are totalled for one invoice (締日):
// a day from 1 to 28, or the month's last day (末日). Later days are not offered, so
// that every month has its closing.
class ClosingDay {
public:
    static ClosingDay monthEnd() { return ClosingDay(0); }
    // day 1 to 28.
    static ClosingDay onDay(int day) { return ClosingDay(day); }
    // "末日", or a day "20" / "20日" (full-width digits too).
    static platform::Result<ClosingDay> parse(const QString& text);

    bool isMonthEnd() const { return day_ == 0; }
    int day() const { return day_; }
    // "末日" or "20日".
    QString text() const;

    // The closing date of the period the date lies in: the first closing on or after it.
    QDate closingFor(const QDate& date) const;
    // The first day of the period that ends on closing (the day after the one before).
    QDate periodStart(const QDate& closing) const;

    bool operator==(const ClosingDay&) const = default;

private:
    explicit ClosingDay(int day) : day_(day) {}
    int day_; // 0 for the month's last day
};

} // namespace ledger
