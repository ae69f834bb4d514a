/*
 * Turns a closing-day setting into text and back, and maps a date to its period, with day 0
 * standing for each month's last day.
 */
#include "ledger/ClosingDay.h"

namespace ledger {

namespace {

QDate closingInMonth(int year, int month, int day) {
    const QDate first(year, month, 1);
    return day == 0 ? QDate(year, month, first.daysInMonth()) : QDate(year, month, day);
}

} // namespace

platform::Result<ClosingDay> ClosingDay::parse(const QString& text) {
    // NFKC turns full-width digits into plain ones before the number is read.
    QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (plain == u"末日" || plain == u"末")
        return monthEnd();
    if (plain.endsWith(u'日'))
        plain.chop(1);
    bool number = false;
    const int day = plain.toInt(&number);
    if (!number || day < 1 || day > 28)
        return platform::Failure{
            QStringLiteral("締日「%1」は 1 から 28 までの日か「末日」で入力してください。").arg(text)};
    return onDay(day);
}

QString ClosingDay::text() const {
    return isMonthEnd() ? QStringLiteral("末日") : QStringLiteral("%1日").arg(day_);
}

QDate ClosingDay::closingFor(const QDate& date) const {
    const QDate thisMonth = closingInMonth(date.year(), date.month(), day_);
    // With day 20, the 20th and any earlier day close that month, while the 21st closes on the
    // next month's 20th.
    if (date <= thisMonth)
        return thisMonth;
    const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
    return closingInMonth(next.year(), next.month(), day_);
}

QDate ClosingDay::periodStart(const QDate& closing) const {
    const QDate before = QDate(closing.year(), closing.month(), 1).addMonths(-1);
    // With day 20, a period closing on the 20th starts on the 21st of the month before; at month
    // end it starts on the 1st of the same month.
    return closingInMonth(before.year(), before.month(), day_).addDays(1);
}

} // namespace ledger
