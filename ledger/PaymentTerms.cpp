/*
 * Reads 支払条件 text into months-later and day, or into a number of days, writes it back in the one
 * form parse reads, and turns it into the due date for a closing day.
 */
#include "ledger/PaymentTerms.h"

#include <QRegularExpression>

namespace ledger {

namespace {

const char16_t* const kMonths[] = {u"当月", u"翌月", u"翌々月"};

} // namespace

platform::Result<PaymentTerms> PaymentTerms::parse(const QString& text) {
    // NFKC turns full-width digits into ASCII ones, and both kinds of space are removed, so "翌月
    // １０日" reads as "翌月10日".
    const QString plain = text.normalized(QString::NormalizationForm_KC).remove(u' ').remove(u'\u3000');
    static const QRegularExpression daysLater(QStringLiteral("^(\\d{1,3})日後$"));
    if (const auto match = daysLater.match(plain); match.hasMatch()) {
        const int days = match.captured(1).toInt();
        // "0日後" matches the pattern but falls through to the failure.
        if (days >= 1)
            return daysAfter(days);
    }
    static const QRegularExpression inAMonth(
        QStringLiteral("^(当月|翌月|翌々月|翌翌月)(末|末日|(\\d{1,2})日)$"));
    if (const auto match = inAMonth.match(plain); match.hasMatch()) {
        const QString month = match.captured(1);
        // 翌翌月 and 翌々月 both mean two months later.
        const int months = month == u"当月" ? 0 : month == u"翌月" ? 1 : 2;
        // 末 and 末日 leave the day group empty: day 0, the month's end.
        if (match.captured(3).isEmpty())
            return inMonth(months, 0);
        const int day = match.captured(3).toInt();
        if (day >= 1 && day <= 31)
            return inMonth(months, day);
    }
    return platform::Failure{
        QStringLiteral(
            "支払条件「%1」が読めません。「翌月末」「翌々月10日」「30日後」のように入力してください。")
            .arg(text)};
}

QString PaymentTerms::text() const {
    if (days_ > 0)
        return QStringLiteral("%1日後").arg(days_);
    // months_ is 0 to 2 for every value inMonth makes, as kMonths needs.
    const QString month = QString::fromUtf16(kMonths[months_]);
    return day_ == 0 ? month + u'末' : QStringLiteral("%1%2日").arg(month, QString::number(day_));
}

QDate PaymentTerms::dueDate(const QDate& closing) const {
    if (days_ > 0)
        return closing.addDays(days_);
    // Starting from day 1 keeps addMonths from moving the day; e.g. closing 2026-01-31 with 翌月末
    // gives 2026-02-01, last day 28, due 2026-02-28.
    const QDate first = QDate(closing.year(), closing.month(), 1).addMonths(months_);
    const int last = first.daysInMonth();
    return QDate(first.year(), first.month(), day_ == 0 || day_ > last ? last : day_);
}

} // namespace ledger
