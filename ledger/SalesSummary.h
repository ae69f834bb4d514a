#pragma once

#include "documents/DocumentKind.h"
#include "ledger/LedgerEntry.h"

#include <QString>
#include <array>
#include <vector>

namespace ledger {

// A rate's taxable amount and its tax, in yen.
struct RateSales {
    qint64 taxable = 0;
    qint64 tax = 0;

    bool operator==(const RateSales&) const = default;
};

// How many documents of one kind, not voided, and their amounts added.
struct KindTally {
    qint64 count = 0;
    qint64 total = 0;

    bool operator==(const KindTally&) const = default;
};

// One entry's rates in the three places the figures keep them.
struct EntryRates {
    RateSales rate8;
    RateSales rate10;
    RateSales otherRates;
};
EntryRates ratesOf(const LedgerEntry& entry);

// What a list of entries comes to for the accountant: every kind's count and total, and
// 売上, where each sale counts once (see salesRule()).
struct SalesSummary {
    std::array<KindTally, documents::kLedgerKinds.size()> kinds{};
    qint64 voided = 0;   // entries voided, left out of every figure
    qint64 sales = 0;    // the sales documents counted
    qint64 reprints = 0; // left out as a reprint of one counted
    qint64 salesTotal = 0;
    RateSales rate8;
    RateSales rate10;
    // A rate typed on a slip that is neither 8 % nor 10 % (an old 5 %, say).
    RateSales otherRates;
    qint64 nonTaxable = 0;

    const KindTally& of(documents::DocumentKind kind) const { return kinds[size_t(kind)]; }
    // The kinds of documents that are sales: invoices and receipts.
    static bool isSale(documents::DocumentKind kind);
    // The entries, whole (their rates read).
    static SalesSummary of(const std::vector<LedgerEntry>& entries);
};

// The period a sale falls in: its slip date, or the issue date when the slip's date is no date.
enum class SalesPeriod { Month, Year };
QString salesPeriodOf(const LedgerEntry& entry, SalesPeriod period);

struct PeriodSales {
    QString period; // "2025-03" or "2025"
    SalesSummary summary;
};
// The entries' figures per period, earliest first. A reprint is found across the whole
// list, so a slip counts in its own period once whichever copy comes first.
std::vector<PeriodSales> salesByPeriod(const std::vector<LedgerEntry>& entries, SalesPeriod period);

// How 売上 is counted, in the words a tool tip and the help show.
QString salesRule();

// The window's lines: each kind with its count and total, and 売上 per rate.
QString kindTalliesText(const SalesSummary& summary);
QString salesText(const SalesSummary& summary);

} // namespace ledger
