/*
 * Computes a monthly invoice's figures from the period's delivery notes in two passes. The first
 * pass checks each note and takes the tax treatment from the first note. It adds the notes'
 * taxable amounts into one bucket per rate and their non-taxable amounts into one sum. The second
 * pass computes and rounds each rate's tax once, then adds up purchases, tax and the amount
 * billed. A missing total, a mixed tax treatment or an unreadable rate ends with a failure and no
 * figures.
 */
#include "accounts/ClosingFigures.h"

#include "calc/TaxBreakdown.h"

#include <algorithm>
#include <map>

namespace accounts {

platform::Result<ClosingFigures> closingFigures(qint64 previousBilled, qint64 received,
                                                const std::vector<ledger::LedgerEntry>& notes,
                                                slip::TaxRounding rounding) {
    ClosingFigures figures;
    figures.previousBilled = previousBilled;
    figures.received = received;
    // This is negative when more was received than billed, which lowers billed below this month's
    // purchases.
    figures.carriedForward = previousBilled - received;
    // Totals per rate, in the order of the rate's value.
    std::map<double, MonthRate, std::greater<>> byRate;
    for (size_t i = 0; i < notes.size(); ++i) {
        const ledger::LedgerEntry& note = notes[i];
        if (!note.total)
            return platform::Failure{QStringLiteral("納品書 %1（伝票番号「%2」）に金額がありません。")
                                         .arg(QString::number(note.id), note.slipNumber)};
        // An empty notes list leaves taxInclusive false and every sum 0, so billed equals
        // carriedForward.
        if (i == 0)
            figures.taxInclusive = note.taxInclusive;
        else if (note.taxInclusive != figures.taxInclusive)
            return platform::Failure{QStringLiteral("納品書 "
                                                    "%1（伝票番号「%"
                                                    "2」）は金額の税の扱い（税込・税抜）がほかの納品書と違う"
                                                    "ため、一枚の請求書にまとめられません。")
                                         .arg(QString::number(note.id), note.slipNumber)};
        for (const ledger::RateTotal& share : note.rates) {
            bool number = false;
            const double rate = share.rate.toDouble(&number);
            if (!number || rate < 0)
                return platform::Failure{
                    QStringLiteral("納品書 %1（伝票番号「%2」）の税率「%3」が読めません。")
                        .arg(QString::number(note.id), note.slipNumber, share.rate)};
            MonthRate& month = byRate[rate];
            month.rate = share.rate;
            month.taxable += share.taxable;
        }
        figures.nonTaxable += note.nonTaxable;
    }
    for (auto& [rate, month] : byRate) {
        const double total = static_cast<double>(month.taxable);
        // Inclusive: 11000 at rate 10 gives 11000 − 11000 / 1.1 = 1000; exclusive: 10000 at rate
        // 10 gives 10000 × 10 / 100 = 1000.
        const double tax = figures.taxInclusive ? total - total / (1 + rate / 100) : total * rate / 100;
        month.tax = static_cast<qint64>(calc::roundTax(tax, rounding));
        figures.tax += month.tax;
        // Inclusive amounts already hold the tax and exclusive ones get it added, so purchases is
        // tax-included either way.
        figures.purchases += figures.taxInclusive ? month.taxable : month.taxable + month.tax;
        figures.rates.push_back(month);
    }
    figures.purchases += figures.nonTaxable;
    figures.billed = figures.carriedForward + figures.purchases;
    return figures;
}

} // namespace accounts
