// Searching the ledger: each condition, combinations, order and paging.
#include "tests/ledger/LedgerTestSupport.h"

using documents::DocumentKind;
using ledger::LedgerColumn;
using ledger::LedgerFilter;
using ledger::LedgerStore;
using ledgertest::issue;

namespace {

// Five entries appended in order, so their ids are 1 to 5; the expected id lists below rest on
// this order.
class LedgerFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Appending needs Record access; a Read store would refuse the adds.
        ASSERT_TRUE(store_.open(LedgerStore::Access::Record).ok());
        // id: party, slip date, total, issued (UTC), kind
        add(issue(QStringLiteral("喫茶ミモザ"), "2025-03-05", 5500, "2025-03-06T03:00:00Z"));
        add(issue(QStringLiteral("山田工務店"), "2025-03-20", 120000, "2025-03-21T03:00:00Z"));
        add(issue(QStringLiteral("喫茶ミモザ"), "2025-04-02", 8800, "2025-04-03T03:00:00Z",
                  DocumentKind::Receipt));
        add(issue(QStringLiteral("株式会社ミモザ商事"), "2025-05-10", 33000, "2025-05-11T03:00:00Z"));
        // Entry 5 has no slip date, only its unread text, and no total, so range conditions on
        // either never find it; its party holds % and _ for the wildcard cases.
        ledger::IssueRecord undated = issue(QStringLiteral("50%_OFF"), QString(), 0, "2025-06-01T03:00:00Z");
        undated.slipDate.reset();
        undated.slipDateText = QStringLiteral("R7年2月30日");
        undated.total.reset();
        add(undated);
    }
    // ASSERT inside a helper stops only this helper, but the fixture still fails the test.
    void add(const ledger::IssueRecord& record) { ASSERT_TRUE(store_.append(record).ok()); }
    // Queries with the default order, which gives the ids ascending as the expected lists are
    // written.
    std::vector<qint64> ids(const LedgerFilter& filter) {
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry : ledgertest::valueOf(store_.query(filter, {})))
            found.push_back(entry.id);
        return found;
    }

    // Declared before store_, so the folder's path exists when store_ is built from it.
    ledgertest::LedgerFolder folder_;
    ledger::SqliteLedgerStore store_{folder_.path()};
};

// The indexes, tables and triggers of a ledger file besides its own tables.
QStringList schemaNames(const QString& path) {
    // Opens the file read-only with SQLite directly and lists every schema name outside the listed
    // tables and SQLite's own, sorted; return codes are not checked here.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE name NOT IN ('meta', 'entries', 'documents',"
                       " 'shared_files', 'document_pages', 'items', 'customers',"
                       " 'number_patterns', 'number_counters')"
                       " AND name NOT LIKE 'sqlite_%' ORDER BY name",
                       -1, &statement, nullptr);
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

// Parses a YYYY-MM-DD string into a QDate.
QDate day(const char* iso) {
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

struct FilterCase {
    const char* name;
    LedgerFilter filter;
    std::vector<qint64> expected;
};

// The fixture's entries each condition and some combinations find.
const std::vector<FilterCase>& filterCases() {
    // Built once and shared by three tests; the designated fields follow LedgerFilter's order, as
    // the positional "all" case does: slip dates, issued dates, totals, party, kind. Bounds
    // include their own day and amount: "slip from" 03-20 keeps entry 2 dated 03-20, "min" 8800
    // keeps entry 3 at 8800, and "issued to" 03-21 keeps entry 2 issued 2025-03-21T03:00Z. "issued
    // and kind" finds 1, 2, 4, 5, leaving out only the receipt, entry 3.
    static const std::vector<FilterCase> cases = {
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
    return cases;
}

// The count from summarise must match the number of entries the query returned.
TEST_F(LedgerFilterTest, EachConditionAndCombinationsFindExactlyTheirEntries) {
    for (const FilterCase& c : filterCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(c.filter), c.expected);
        EXPECT_EQ(store_.summarise(c.filter)->count, static_cast<qint64>(c.expected.size()));
    }
}

TEST_F(LedgerFilterTest, OrdersByEachColumnBothWaysAndPages) {
    // Lists the ids of the whole ledger in one column's order.
    const auto order = [&](LedgerColumn column, bool ascending) {
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry : ledgertest::valueOf(store_.query({}, {column, ascending})))
            found.push_back(entry.id);
        return found;
    };
    EXPECT_EQ(order(LedgerColumn::IssuedAt, false), (std::vector<qint64>{5, 4, 3, 2, 1}));
    // Entry 5 without a total comes first ascending: then 5500, 8800, 33000, 120000, which are
    // entries 1, 3, 4, 2.
    EXPECT_EQ(order(LedgerColumn::Total, true), (std::vector<qint64>{5, 1, 3, 4, 2}));
    EXPECT_EQ(order(LedgerColumn::Total, false), (std::vector<qint64>{2, 4, 3, 1, 5}));
    // Ascending slip date runs 1 to 4, with the undated entry 5 last.
    EXPECT_EQ(order(LedgerColumn::SlipDate, true), (std::vector<qint64>{1, 2, 3, 4, 5}));
    // Descending by kind puts the only receipt, entry 3, first.
    EXPECT_EQ(order(LedgerColumn::Kind, false).front(), 3);

    // Offset 2 and limit 2 in issued order skip entries 1 and 2 and return the next two.
    const platform::Result<std::vector<ledger::LedgerEntry>> page =
        store_.query({}, {LedgerColumn::IssuedAt, true}, 2, 2);
    ASSERT_EQ((*page).size(), 2u);
    EXPECT_EQ((*page)[0].id, 3);
    EXPECT_EQ((*page)[1].id, 4);
    // The total sums entries 1 to 4; entry 5 has no total and adds nothing.
    EXPECT_EQ(store_.summarise({})->total, 5500 + 120000 + 8800 + 33000);
}

// A list reads only what it shows, from the search's indexes, and puts it in order
// itself: the same entries in the same order as whole ones, the same fields shown.
TEST_F(LedgerFilterTest, AListShowsTheSameEntriesAndFieldsAsWholeEntries) {
    // Voids entry 3 so the voided column and the void reason are compared as well.
    ASSERT_TRUE(store_.voidEntry(3, QStringLiteral("金額の誤り")).ok());
    const struct {
        qint64 offset;
        qint64 limit;
    } pages[] = {{0, -1}, {1, 2}, {4, 10}};
    for (const FilterCase& c : filterCases()) {
        for (const LedgerColumn column :
             {LedgerColumn::IssuedAt, LedgerColumn::Party, LedgerColumn::Voided}) {
            for (const bool ascending : {true, false}) {
                for (const auto& page : pages) {
                    SCOPED_TRACE(testing::Message() << c.name << ", column " << int(column) << ", ascending "
                                                    << ascending << ", from " << page.offset);
                    const ledger::LedgerOrder order{column, ascending};
                    const platform::Result<std::vector<ledger::LedgerEntry>> listed =
                        store_.query(c.filter, order, page.offset, page.limit, ledger::EntryDetail::Listed);
                    ASSERT_TRUE(listed.ok());
                    // The Listed query must give the same entries, in the same order, with the
                    // same shown fields as the query for whole entries.
                    EXPECT_EQ(
                        ledgertest::listedFields(listed),
                        ledgertest::listedFields(store_.query(c.filter, order, page.offset, page.limit)));
                }
            }
        }
    }
    // Both the voided entry and the others are listed; entry 3 is third in the default order.
    const platform::Result<std::vector<ledger::LedgerEntry>> listed =
        store_.query({}, {}, 0, -1, ledger::EntryDetail::Listed);
    ASSERT_EQ((*listed).size(), 5u);
    EXPECT_EQ((*listed)[2].voidReason, QStringLiteral("金額の誤り"));
    // Listed entries leave out the rates and the PDF hash.
    EXPECT_TRUE((*listed)[0].rates.empty());
    EXPECT_TRUE((*listed)[0].pdfSha256.isEmpty());
}

// A ledger recorded before the search had its indexes and its table of counterparties:
// the first opening adds them, and every search finds what it found before.
TEST_F(LedgerFilterTest, ALedgerMadeWithoutTheSearchIndexesGetsThemOnOpenAndFindsTheSame) {
    // Removes the search's meta key, the parties table with its triggers and the search indexes,
    // and puts back plain indexes on entries, as in a ledger made before them.
    folder_.tamper("DELETE FROM meta WHERE key = 'search'; DROP TRIGGER parties_on_insert; DROP TRIGGER "
                   "parties_on_update; DROP TABLE parties;"
                   " DROP INDEX search_by_party; DROP INDEX search_by_slip_date;"
                   " DROP INDEX search_by_issued_date; DROP INDEX search_by_total; DROP INDEX search_by_kind;"
                   " DROP INDEX order_by_slip_number; DROP INDEX order_by_slip_date;"
                   " CREATE INDEX entries_issued_date ON entries(issued_date);"
                   " CREATE INDEX entries_slip_date ON entries(slip_date);"
                   " CREATE INDEX entries_total ON entries(total);"
                   " CREATE INDEX entries_kind ON entries(kind)");
    // Even a Read opening rebuilds the search's schema, as the names checked below show.
    ledger::SqliteLedgerStore reopened(folder_.path());
    ASSERT_TRUE(reopened.open(LedgerStore::Access::Read).ok());
    const auto found = [&](const LedgerFilter& filter) {
        std::vector<qint64> ids;
        for (const ledger::LedgerEntry& entry : ledgertest::valueOf(reopened.query(filter, {})))
            ids.push_back(entry.id);
        return ids;
    };
    // The plain indexes are gone except entries_voids, and the parties table, its triggers and
    // every search and order index are back.
    EXPECT_EQ(schemaNames(folder_.path()),
              QStringList({QStringLiteral("entries_voids"), QStringLiteral("order_by_slip_date"),
                           QStringLiteral("order_by_slip_number"), QStringLiteral("parties"),
                           QStringLiteral("parties_on_insert"), QStringLiteral("parties_on_update"),
                           QStringLiteral("search_by_issued_date"), QStringLiteral("search_by_kind"),
                           QStringLiteral("search_by_party"), QStringLiteral("search_by_slip_date"),
                           QStringLiteral("search_by_total")}));
    for (const FilterCase& c : filterCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.filter), c.expected);
        EXPECT_EQ(reopened.summarise(c.filter)->count, static_cast<qint64>(c.expected.size()));
    }
    // Entries recorded from now on are found by a part of their name too.
    ASSERT_TRUE(reopened.open(LedgerStore::Access::Record).ok());
    // The new entry's name holds ミモザ, so the triggers must have filled parties for it.
    ASSERT_TRUE(reopened.append(issue(QStringLiteral("ミモザ書房"), "2025-07-01", 2200)).ok());
    EXPECT_EQ(found({.party = QStringLiteral("ミモザ")}), (std::vector<qint64>{1, 3, 4, 6}));
    EXPECT_TRUE(ledgertest::holds(reopened.verify()));
}

TEST_F(LedgerFilterTest, TheCountTotalAndPagesOfASearchLeaveOutWhatWasVoided) {
    ASSERT_TRUE(store_.voidEntry(3, QStringLiteral("金額の誤り")).ok());
    const LedgerFilter mimosa{.party = QStringLiteral("ミモザ")};
    // The count of 3 includes the voided entry 3, while the total below leaves out its 8800.
    EXPECT_EQ(store_.summarise(mimosa)->count, 3);
    EXPECT_EQ(store_.summarise(mimosa)->total, 5500 + 33000);
    // The only receipt is voided, so its total is 0.
    EXPECT_EQ(store_.summarise({.kind = DocumentKind::Receipt})->total, 0);
    // Entries 2 and 4 are at least 30000; entry 5 has no total.
    EXPECT_EQ(store_.summarise({.minTotal = 30000})->total, 120000 + 33000);

    // Lists the ミモザ entries in one column's order, from offset, at most limit of them.
    const auto page = [&](LedgerColumn column, bool ascending, qint64 offset, qint64 limit) {
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry :
             ledgertest::valueOf(store_.query(mimosa, {column, ascending}, offset, limit)))
            found.push_back(entry.id);
        return found;
    };
    // Descending by voided puts voided entries first: entry 3 alone on a page of one.
    EXPECT_EQ(page(LedgerColumn::Voided, false, 0, 1), (std::vector<qint64>{3}));
    EXPECT_EQ(page(LedgerColumn::Voided, true, 0, 2), (std::vector<qint64>{1, 4}));
    // Descending issued order is 4, 3, 1; offset 1 skips entry 4.
    EXPECT_EQ(page(LedgerColumn::IssuedAt, false, 1, 5), (std::vector<qint64>{3, 1}));
    // Descending by total: 33000 (entry 4), then 8800 (entry 3) even though voided.
    EXPECT_EQ(page(LedgerColumn::Total, false, 0, 2), (std::vector<qint64>{4, 3}));
    const platform::Result<std::vector<ledger::LedgerEntry>> voided =
        store_.query(mimosa, {LedgerColumn::Voided, false}, 0, 1);
    ASSERT_EQ((*voided).size(), 1u);
    EXPECT_EQ((*voided)[0].voidReason, QStringLiteral("金額の誤り"));

    // Ordered by whether voided, then by number: pages on either side and across.
    ASSERT_TRUE(store_.voidEntry(2, QStringLiteral("宛先の誤り")).ok());
    const struct {
        const char* name;
        LedgerFilter filter;
        bool ascending;
        qint64 offset;
        qint64 limit;
        std::vector<qint64> expected;
    } voidedOrder[] = {
        {"all, not voided first", {}, true, 0, -1, {1, 4, 5, 2, 3}},
        {"all, voided first", {}, false, 0, -1, {3, 2, 5, 4, 1}},
        {"across, not voided first", {}, true, 2, 2, {5, 2}},
        {"across, voided first", {}, false, 1, 3, {2, 5, 4}},
        {"voided side only", {}, true, 3, 10, {2, 3}},
        {"beyond", {}, true, 5, 10, {}},
        {"with a condition", mimosa, true, 1, -1, {4, 3}},
        {"with a condition, voided first", mimosa, false, 0, 2, {3, 4}},
    };
    // Every case orders by the voided column and must return exactly its ids in order.
    for (const auto& c : voidedOrder) {
        SCOPED_TRACE(c.name);
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry : ledgertest::valueOf(
                 store_.query(c.filter, {LedgerColumn::Voided, c.ascending}, c.offset, c.limit)))
            found.push_back(entry.id);
        EXPECT_EQ(found, c.expected);
    }
}

// ＡＢＣ商事 and ABC商事 are one customer typed two ways: either spelling of a part finds both.
TEST(LedgerPartySearch, FullAndHalfWidthLettersAreAlike) {
    // One store with six entries, ids 1 to 6 in the order the names are listed.
    ledgertest::LedgerFolder folder;
    ledger::SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
    // Full-width letters, half-width letters, lowercase letters, half-width and full-width
    // katakana, and full-width letters, dash and digits.
    for (const char16_t* name : {u"ＡＢＣ商事", u"ABC商事", u"abc商事", u"ｱｲｳ", u"アイウ", u"Ｘ－１０"})
        ASSERT_TRUE(store.append(issue(QString::fromUtf16(name), "2026-03-01", 1000)).ok());
    // Full-width and half-width letters match each other, but case still counts: "ABC" finds 1 and
    // 2, not 3, and "x" finds nothing. "ア" finds only 5, so half-width katakana are not matched to
    // full-width ones.
    const struct {
        const char16_t* part;
        std::vector<qint64> expected;
    } cases[] = {
        {u"ABC", {1, 2}}, {u"ＡＢＣ", {1, 2}}, {u"Ｃ商", {1, 2}}, {u"ｂ", {3}},
        {u"ア", {5}},     {u"X-10", {6}},      {u"x", {}},
    };
    for (const auto& c : cases) {
        const QString part = QString::fromUtf16(c.part);
        SCOPED_TRACE(part.toStdString());
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry : ledgertest::valueOf(store.query({.party = part}, {})))
            found.push_back(entry.id);
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(store.summarise({.party = part})->count, static_cast<qint64>(c.expected.size()));
    }
}

// A part of the counterparty's name is matched as plain text, case and all, whatever
// characters it holds: the same entries a row-by-row instr() over every name gives.
TEST(LedgerPartySearch, APartOfTheNameFindsExactlyTheNamesHoldingIt) {
    // Ids follow this list from 1; id 15 has an empty name and id 16 repeats the name of 11.
    ledgertest::LedgerFolder folder;
    ledger::SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
    const QStringList names = {
        QStringLiteral("A"),
        QStringLiteral("a"),
        QStringLiteral("ab"),
        QStringLiteral("AB商店"),
        QStringLiteral("50%_OFF"),
        QStringLiteral("100%"),
        QStringLiteral("a_b"),
        QStringLiteral("\"引用\"商事"),
        QStringLiteral("O'Brien"),
        QStringLiteral("星*印"),
        QStringLiteral("喫茶ミモザ"),
        QStringLiteral("ミ"),
        QStringLiteral("ｱｲｳ"),
        QStringLiteral("アイウ"),
        QString(),
        QStringLiteral("喫茶ミモザ"),
    };
    for (const QString& name : names)
        ASSERT_TRUE(store.append(issue(name, "2026-03-01", 1000)).ok());
    // Entry 2 is voided but is still found, as the "a" case expects.
    ASSERT_TRUE(store.voidEntry(2, QStringLiteral("誤り")).ok());

    // Each part's expected ids; % and _ are matched as plain characters, and case is kept: "A"
    // finds 1 and 4 only.
    const struct {
        const char16_t* part;
        std::vector<qint64> expected;
    } cases[] = {
        {u"A", {1, 4}},
        {u"a", {2, 3, 7}},
        {u"ab", {3}},
        {u"AB", {4}},
        {u"b", {3, 7}},
        {u"%", {5, 6}},
        {u"_", {5, 7}},
        {u"%_", {5}},
        {u"\"", {8}},
        {u"'", {9}},
        {u"O'B", {9}},
        {u"*", {10}},
        {u"*印", {10}},
        {u"ミ", {11, 12, 16}},
        {u"ミモ", {11, 16}},
        {u"喫茶ミモザ", {11, 16}},
        {u"喫茶ミモザ様", {}},
        {u"ｱ", {13}},
        {u"ア", {14}},
        {u" ", {}},
        {u"z", {}},
    };
    // A second, read-only connection to the same file gives the reference answer from SQLite's own
    // instr().
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(folder.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* rowByRow = nullptr;
    // instr() is case-sensitive and gives % and _ no special meaning; rows with voids set are left
    // out of the reference, as the store's search leaves them out.
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "SELECT id FROM entries WHERE voids IS NULL AND instr(party, ?1) > 0 ORDER BY id", -1,
                  &rowByRow, nullptr),
              SQLITE_OK);
    // Each part is checked three ways: the expected ids, the summary's count and the instr()
    // reference.
    for (const auto& c : cases) {
        const QString part = QString::fromUtf16(c.part);
        SCOPED_TRACE(part.toStdString());
        std::vector<qint64> found;
        for (const ledger::LedgerEntry& entry : ledgertest::valueOf(store.query({.party = part}, {})))
            found.push_back(entry.id);
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(store.summarise({.party = part})->count, static_cast<qint64>(c.expected.size()));

        const QByteArray text = part.toUtf8();
        // Resetting lets the same prepared statement run again with the next part bound.
        sqlite3_reset(rowByRow);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the QByteArray holding it is gone at
        // the end of this iteration.
        sqlite3_bind_text(rowByRow, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        std::vector<qint64> instrFinds;
        while (sqlite3_step(rowByRow) == SQLITE_ROW)
            instrFinds.push_back(sqlite3_column_int64(rowByRow, 0));
        EXPECT_EQ(found, instrFinds);
    }
    // The statement is finalised before the connection is closed.
    sqlite3_finalize(rowByRow);
    sqlite3_close(db);
}

} // namespace
