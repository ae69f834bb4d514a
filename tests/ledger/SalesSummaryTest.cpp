/*
 * Checks SalesSummary on the café sales the support code records. It covers counts of sales,
 * reprints and voids, taxable amounts and tax per rate, per-kind tallies, the summary text, and
 * grouping by month and year. The second test builds entries by hand to pin which pairs of
 * documents count as one sale. It also checks how rates are matched.
 */
#include "ledger/SalesSummary.h"

#include "tests/ledger/LedgerTestSupport.h"

#include <gtest/gtest.h>

using documents::DocumentKind;
using ledger::RateSales;
using ledger::SalesSummary;

namespace {

TEST(SalesSummary, EachSaleOnceByRateAsCountedByHand) {
    ledgertest::LedgerFolder folder;
    ledger::SqliteLedgerStore store(folder.path());
    ledgertest::recordCafeSales(store);
    // Empty filters return every entry in the ledger.
    const platform::Result<std::vector<ledger::LedgerEntry>> found = store.query({}, {});
    ASSERT_TRUE(found.ok());

    const SalesSummary all = SalesSummary::of((*found));
    EXPECT_EQ(all.sales, 3);
    EXPECT_EQ(all.reprints, 1);
    EXPECT_EQ(all.voided, 1);
    EXPECT_EQ(all.rate10, (RateSales{17000, 1700}));
    EXPECT_EQ(all.rate8, (RateSales{8000, 640}));
    EXPECT_EQ(all.otherRates, RateSales{});
    EXPECT_EQ(all.nonTaxable, 300);
    // 17,000 + 1,700 at 10%, plus 8,000 + 640 at 8%, plus 300 non-taxable gives 27,640.
    EXPECT_EQ(all.salesTotal, 27640);
    // Every kind's own count and total, the reprint among the invoices, the voided one not.
    EXPECT_EQ(all.of(DocumentKind::Invoice), (ledger::KindTally{3, 16700 + 16700 + 8780}));
    EXPECT_EQ(all.of(DocumentKind::DeliveryNote), (ledger::KindTally{1, 16700}));
    EXPECT_EQ(all.of(DocumentKind::Quotation), (ledger::KindTally{1, 22000}));
    EXPECT_EQ(all.of(DocumentKind::Receipt), (ledger::KindTally{1, 2160}));
    EXPECT_EQ(
        ledger::salesText(all),
        QStringLiteral("売上 3 件 27,640 円　10%対象 17,000 円（消費税 1,700 円）　8%対象 8,000 円（消費税 "
                       "640 円）　対象外 300 円　（再発行 1 件は数えていません）"));

    // Months come in ascending order. The two month totals, 16,700 and 10,940, add back to 27,640.
    const std::vector<ledger::PeriodSales> months =
        ledger::salesByPeriod((*found), ledger::SalesPeriod::Month);
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].period, QStringLiteral("2025-03"));
    EXPECT_EQ(months[0].summary.sales, 1);
    EXPECT_EQ(months[0].summary.rate10, (RateSales{10000, 1000}));
    EXPECT_EQ(months[0].summary.rate8, (RateSales{5000, 400}));
    EXPECT_EQ(months[0].summary.nonTaxable, 300);
    EXPECT_EQ(months[1].period, QStringLiteral("2025-04"));
    EXPECT_EQ(months[1].summary.sales, 2);
    EXPECT_EQ(months[1].summary.rate10, (RateSales{7000, 700}));
    EXPECT_EQ(months[1].summary.rate8, (RateSales{3000, 240}));
    // 7,000 + 700 + 3,000 + 240 = 10,940.
    EXPECT_EQ(months[1].summary.salesTotal, 10940);
    const std::vector<ledger::PeriodSales> years = ledger::salesByPeriod((*found), ledger::SalesPeriod::Year);
    ASSERT_EQ(years.size(), 1u);
    EXPECT_EQ(years[0].period, QStringLiteral("2025"));
    EXPECT_EQ(years[0].summary.salesTotal, 27640);
}

// Two documents and how many sales they are: only a true reprint is one.
TEST(SalesSummary, WhatIsAReprintAndWhatIsAnotherSale) {
    // Builds an entry with a single rate row whose tax is the taxable amount divided by 10 with
    // integer division. For example, 1000 gives tax 100 and total 1100. The rate text defaults to
    // 10.
    const auto entry = [](DocumentKind kind, const QString& number, const QString& party, qint64 taxable,
                          const QString& rate = QStringLiteral("10")) {
        ledger::LedgerEntry entry;
        entry.kind = kind;
        entry.slipNumber = number;
        entry.slipDate = QDate(2025, 5, 1);
        entry.slipDateText = QStringLiteral("2025-05-01");
        entry.issuedDate = QDate(2025, 5, 1);
        entry.party = party;
        entry.rates = {{rate, taxable, taxable / 10}};
        entry.total = taxable + taxable / 10;
        return entry;
    };
    const QString mimosa = QStringLiteral("喫茶ミモザ");
    struct Case {
        const char* what;
        ledger::LedgerEntry second;
        qint64 sales;
    };
    const ledger::LedgerEntry first = entry(DocumentKind::Receipt, QStringLiteral("R-0001"), mimosa, 1000);
    ledger::LedgerEntry voidedFirst = first;
    // Setting `voidedBy` marks the copy as voided; the id 9 refers to no real entry.
    voidedFirst.voidedBy = 9;
    // Each case pairs `first` with a second document. Only an identical slip or a delivery note of
    // the same slip keeps the count at one sale.
    const Case cases[] = {
        {"the same slip again", first, 1},
        {"another amount", entry(DocumentKind::Receipt, QStringLiteral("R-0001"), mimosa, 2000), 2},
        {"another counterparty",
         entry(DocumentKind::Receipt, QStringLiteral("R-0001"), QStringLiteral("山田"), 1000), 2},
        {"an invoice of the same slip", entry(DocumentKind::Invoice, QStringLiteral("R-0001"), mimosa, 1000),
         2},
        {"a delivery note of the same slip",
         entry(DocumentKind::DeliveryNote, QStringLiteral("R-0001"), mimosa, 1000), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SalesSummary::of({first, c.second}).sales, c.sales) << c.what;

    // Slips without a number are each a sale; a reprint of a voided slip is the sale.
    const ledger::LedgerEntry unnumbered = entry(DocumentKind::Receipt, QString(), mimosa, 1000);
    // With no number there is nothing to match on, so two identical unnumbered slips count as two
    // sales.
    EXPECT_EQ(SalesSummary::of({unnumbered, unnumbered}).sales, 2);
    // The voided original does not count, so its later copy is the single sale and is not a
    // reprint.
    const SalesSummary afterVoid = SalesSummary::of({voidedFirst, first});
    EXPECT_EQ(afterVoid.sales, 1);
    EXPECT_EQ(afterVoid.reprints, 0);

    // A rate as typed with its sign is the same rate; an old rate is kept apart, not lost.
    const SalesSummary rates = SalesSummary::of(
        {entry(DocumentKind::Invoice, QStringLiteral("1"), mimosa, 1000, QStringLiteral("8%")),
         entry(DocumentKind::Invoice, QStringLiteral("2"), mimosa, 2000, QStringLiteral("5"))});
    // The rate text "8%" lands in the 8% bucket. Its tax is 100 because the helper divides by 10
    // whatever the rate.
    EXPECT_EQ(rates.rate8, (RateSales{1000, 100}));
    // A 5% rate goes to `otherRates`, and the summary text names it as the other-rates share.
    EXPECT_EQ(rates.otherRates, (RateSales{2000, 200}));
    EXPECT_TRUE(
        ledger::salesText(rates).contains(QStringLiteral("その他の税率の対象 2,000 円（消費税 200 円）")));
}

} // namespace
