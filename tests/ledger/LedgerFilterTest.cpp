// Searching the ledger: each condition, combinations, order and paging.
#include "tests/ledger/LedgerTestSupport.h"

using documents::DocumentKind;
using ledger::LedgerColumn;
using ledger::LedgerFilter;
using ledger::LedgerStore;
using ledgertest::issue;

namespace {

class LedgerFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store_.open(LedgerStore::Access::Record).ok);
        // id: party, slip date, total, issued (UTC), kind
        add(issue(QStringLiteral("喫茶ミモザ"), "2025-03-05", 5500, "2025-03-06T03:00:00Z"));
        add(issue(QStringLiteral("山田工務店"), "2025-03-20", 120000, "2025-03-21T03:00:00Z"));
        add(issue(QStringLiteral("喫茶ミモザ"), "2025-04-02", 8800, "2025-04-03T03:00:00Z",
                  DocumentKind::Receipt));
        add(issue(QStringLiteral("株式会社ミモザ商事"), "2025-05-10", 33000, "2025-05-11T03:00:00Z"));
        ledger::IssueRecord undated = issue(QStringLiteral("50%_OFF"), QString(), 0, "2025-06-01T03:00:00Z");
        undated.slipDate.reset();
        undated.slipDateText = QStringLiteral("R7年2月30日");
        undated.total.reset();
        add(undated);
    }
    void add(const ledger::IssueRecord& record) { ASSERT_TRUE(store_.append(record).ok); }
    std::vector<qint64> ids(const LedgerFilter& filter) {
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry : store_.query(filter, {}).entries)
            found.push_back(entry.id);
        return found;
    }

    ledgertest::LedgerFolder folder_;
    ledger::SqliteLedgerStore store_{folder_.path()};
};

QDate day(const char* iso) {
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

TEST_F(LedgerFilterTest, EachConditionAndCombinationsFindExactlyTheirEntries) {
    const struct {
        const char* name;
        LedgerFilter filter;
        std::vector<qint64> expected;
    } cases[] = {
        {"none", {}, {1, 2, 3, 4, 5}},
        {"slip from", {.slipFrom = day("2025-03-20")}, {2, 3, 4}},
        {"slip to", {.slipTo = day("2025-03-20")}, {1, 2}},
        {"slip range, one day", {.slipFrom = day("2025-04-02"), .slipTo = day("2025-04-02")}, {3}},
        {"issued from", {.issuedFrom = day("2025-04-03")}, {3, 4, 5}},
        {"issued to", {.issuedTo = day("2025-03-21")}, {1, 2}},
        {"min", {.minTotal = 8800}, {2, 3, 4}},
        {"max", {.maxTotal = 8800}, {1, 3}},
        {"amount range", {.minTotal = 5000, .maxTotal = 40000}, {1, 3, 4}},
        {"party part", {.party = QStringLiteral("ミモザ")}, {1, 3, 4}},
        {"party whole", {.party = QStringLiteral("喫茶ミモザ")}, {1, 3}},
        {"party wildcards are plain text", {.party = QStringLiteral("%")}, {5}},
        {"party underscore", {.party = QStringLiteral("_")}, {5}},
        {"party none", {.party = QStringLiteral("ミモザ珈琲")}, {}},
        {"kind", {.kind = DocumentKind::Receipt}, {3}},
        {"party and amount", {.minTotal = 6000, .party = QStringLiteral("ミモザ")}, {3, 4}},
        {"slip date and party", {.slipTo = day("2025-03-31"), .party = QStringLiteral("ミモザ")}, {1}},
        {"issued and kind", {.issuedFrom = day("2025-01-01"), .kind = DocumentKind::Invoice}, {1, 2, 4, 5}},
        {"all",
         {day("2025-01-01"), day("2025-12-31"), day("2025-01-01"), day("2025-12-31"), 1, 1000000,
          QStringLiteral("ミモザ"), DocumentKind::Invoice},
         {1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(c.filter), c.expected);
        EXPECT_EQ(store_.summarise(c.filter)->count, static_cast<qint64>(c.expected.size()));
    }
}

TEST_F(LedgerFilterTest, OrdersByEachColumnBothWaysAndPages) {
    const auto order = [&](LedgerColumn column, bool ascending) {
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry : store_.query({}, {column, ascending}).entries)
            found.push_back(entry.id);
        return found;
    };
    EXPECT_EQ(order(LedgerColumn::IssuedAt, false), (std::vector<qint64>{5, 4, 3, 2, 1}));
    EXPECT_EQ(order(LedgerColumn::Total, true), (std::vector<qint64>{5, 1, 3, 4, 2}));
    EXPECT_EQ(order(LedgerColumn::Total, false), (std::vector<qint64>{2, 4, 3, 1, 5}));
    EXPECT_EQ(order(LedgerColumn::SlipDate, true), (std::vector<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(order(LedgerColumn::Kind, false).front(), 3);

    const ledger::QueryResult page = store_.query({}, {LedgerColumn::IssuedAt, true}, 2, 2);
    ASSERT_EQ(page.entries.size(), 2u);
    EXPECT_EQ(page.entries[0].id, 3);
    EXPECT_EQ(page.entries[1].id, 4);
    EXPECT_EQ(store_.summarise({})->total, 5500 + 120000 + 8800 + 33000);
}

} // namespace
