#pragma once

#include "ledger/LedgerEntry.h"
#include "platform/Result.h"
#include "slip/TaxRules.h"

#include <QString>
#include <vector>

namespace accounts {

// One rate's share of a month's sales: the delivery notes' amounts at that rate added up,
// and the tax on that total, brought to whole yen once.
struct MonthRate {
    QString rate; // as the slips hold it ("10", "8")
    qint64 taxable = 0;
    qint64 tax = 0;
};

// The figures of a month's invoice (合計請求書) for one customer.
struct ClosingFigures {
    qint64 previousBilled = 0;    // 前回御請求額
    qint64 received = 0;          // 御入金額: payments and the bank fees they came less
    qint64 carriedForward = 0;    // 繰越金額
    std::vector<MonthRate> rates; // 今回御買上額 per rate, highest rate first
    qint64 nonTaxable = 0;        // 対象外
    bool taxInclusive = false;    // the notes' amounts include tax
    qint64 purchases = 0;         // 今回御買上額, tax included
    qint64 tax = 0;               // the rates' taxes
    qint64 billed = 0;            // 今回御請求額: carried forward and this month's purchases
};

// The invoice's figures over the period's delivery notes. Each rate's tax is computed
// once over the month's total at that rate (tax-exclusive: the total × the rate;
// tax-inclusive: the total less the total divided by 1 + the rate), not added up from the
// notes' own taxes, as a monthly invoice that stands as the qualified invoice must.
// Notes of which some include tax and some do not cannot share one invoice: that is a
// failure naming the first note that differs, as is a note without amounts.
platform::Result<ClosingFigures> closingFigures(qint64 previousBilled, qint64 received,
                                                const std::vector<ledger::LedgerEntry>& notes,
                                                slip::TaxRounding rounding);

} // namespace accounts
