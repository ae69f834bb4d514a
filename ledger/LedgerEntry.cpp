/*
 * Shows an entry's slip date for lists and converts rate totals to and from the one text the
 * ledger stores and hashes.
 */
#include "ledger/LedgerEntry.h"

#include <QStringList>

namespace ledger {

QString LedgerEntry::slipDateShown() const {
    return slipDate ? slipDate->toString(Qt::ISODate) : slipDateText;
}

QString encodeRates(const std::vector<RateTotal>& rates) {
    QStringList parts;
    for (const RateTotal& rate : rates)
        parts << rate.rate + QLatin1Char(':') + QString::number(rate.taxable) + QLatin1Char(':') +
                     QString::number(rate.tax);
    return parts.join(QLatin1Char(';'));
}

std::vector<RateTotal> decodeRates(const QString& text) {
    std::vector<RateTotal> rates;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The rate as typed may itself hold a colon; the two amounts are the last fields.
        const qsizetype second = part.lastIndexOf(QLatin1Char(':'));
        const qsizetype first = second > 0 ? part.lastIndexOf(QLatin1Char(':'), second - 1) : -1;
        if (first < 0)
            continue;
        rates.push_back({part.left(first), part.mid(first + 1, second - first - 1).toLongLong(),
                         part.mid(second + 1).toLongLong()});
    }
    return rates;
}

} // namespace ledger
