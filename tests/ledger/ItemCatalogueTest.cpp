// The items kept beside the ledger: added, changed, retired and imported, each change stamped.
#include "ledger/ItemCatalogue.h"
#include "ledger/SqliteLedgerStore.h"
#include "tests/ledger/LedgerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ledger::Item;
using ledger::ItemCatalogue;
using slip::LineTax;

// Builds an Item from a UTF-16 name and Latin-1 price and code; the code defaults to empty, so an
// item made without one has an empty code.
Item item(const char16_t* name, const char* price, LineTax tax, const char* code = "") {
    return Item{QString::fromUtf16(name), QString::fromLatin1(price), tax, QString::fromLatin1(code)};
}

// Turns each stored item into "name price taxcode", adding " retired" for retired ones, so a whole
// list compares as one QStringList in the order list() gave it.
QStringList namesOf(const std::vector<ledger::StoredItem>& items) {
    QStringList names;
    for (const ledger::StoredItem& stored : items)
        names << stored.item.name + QLatin1Char(' ') + stored.item.unitPrice + QLatin1Char(' ') +
                     ledger::itemTaxCode(stored.item.tax) +
                     (stored.item.retired ? QStringLiteral(" retired") : QString());
    return names;
}

// The store's statements, the n-th change failing: a disk that fills half way.
class FailingRows : public ledger::LedgerRows {
public:
    // Holds the wrapped rows by reference, so they must outlive this object; failAt counts INSERT
    // statements from 1, and only that one INSERT fails.
    FailingRows(ledger::LedgerRows& rows, int failAt) : rows_(rows), failAt_(failAt) {}
    const ledger::SqlDialect& dialect() const override { return rows_.dialect(); }
    platform::Result<std::vector<ledger::SqlRow>>
    select(const QByteArray& sql, const std::vector<ledger::SqlValue>& values) override {
        return rows_.select(sql, values);
    }
    platform::Result<qint64> change(const QByteArray& sql,
                                    const std::vector<ledger::SqlValue>& values) override {
        // The && stops the count for statements that are not INSERTs, so updates and selects pass
        // straight through and never move the count.
        if (sql.startsWith("INSERT") && ++inserts_ == failAt_)
            return platform::Failure{QStringLiteral("ディスクがいっぱいです")};
        return rows_.change(sql, values);
    }
    QString location() const override { return rows_.location(); }

private:
    ledger::LedgerRows& rows_;
    int failAt_;
    // INSERT statements seen so far.
    int inserts_ = 0;
};

TEST(ItemCatalogue, KeepsItemsStampedRetiresInsteadOfDeletingAndCountsUses) {
    ledgertest::LedgerFolder folder;
    ledger::SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
    // Changes made through this catalogue are stamped with the user name given here, as checked
    // against changedBy below.
    ItemCatalogue items(store.rows(), QStringLiteral("hanako"));

    const auto bread = items.add(item(u"食パン", "420", LineTax::Reduced, "B01"));
    ASSERT_TRUE(bread.ok()) << bread.reason().toStdString();
    ASSERT_TRUE(items.add(item(u"ギフト箱", "330", LineTax::Standard)).ok());
    // Same name at another price is refused while the first item is not retired; the reason quotes
    // the name.
    const auto again = items.add(item(u"食パン", "400", LineTax::Reduced));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.reason(), QStringLiteral("品目「食パン」はすでにあります。"));

    // Updating keeps the id, so the later used() and retire() calls on *bread still reach the same
    // row.
    ASSERT_TRUE(items.update(*bread, item(u"食パン", "450", LineTax::Reduced, "B01")).ok());
    // Each used() adds one to the item's uses; two calls give the 2 checked below.
    ASSERT_TRUE(items.used(*bread).ok());
    ASSERT_TRUE(items.used(*bread).ok());
    // The expected order puts ギフト箱 first, so listed[1] is the bread.
    const auto listed = ledgertest::valueOf(items.list());
    EXPECT_EQ(namesOf(listed),
              (QStringList{QStringLiteral("ギフト箱 330 standard"), QStringLiteral("食パン 450 reduced")}));
    EXPECT_EQ(listed[1].item.uses, 2);
    EXPECT_EQ(listed[1].item.code, QStringLiteral("B01"));
    EXPECT_EQ(listed[1].changedBy, QStringLiteral("hanako"));
    // The change stamp is in UTC and must lie within a minute of now.
    EXPECT_LE(qAbs(listed[1].changedAt.secsTo(QDateTime::currentDateTimeUtc())), 60);

    // Retiring keeps the row: list() drops it, list(true) still shows it marked retired.
    ASSERT_TRUE(items.retire(*bread).ok());
    EXPECT_EQ(namesOf(ledgertest::valueOf(items.list())),
              QStringList{QStringLiteral("ギフト箱 330 standard")});
    EXPECT_EQ(
        namesOf(ledgertest::valueOf(items.list(true))),
        (QStringList{QStringLiteral("ギフト箱 330 standard"), QStringLiteral("食パン 450 reduced retired")}));
    // A retired name may be taken again by a new item.
    EXPECT_TRUE(items.add(item(u"食パン", "480", LineTax::Reduced)).ok());
    // No item has id 99, so retiring it fails.
    EXPECT_FALSE(items.retire(99).ok());

    // Kept in the ledger's file: another program sees them, and the chain is untouched.
    ledger::SqliteLedgerStore reader(folder.path());
    // A second store on the same file, opened for reading only, shows the items were written to
    // the ledger's file.
    ASSERT_TRUE(reader.open(ledger::LedgerStore::Access::Read).ok());
    // Two active items remain: the gift box and the new bread at 480; the retired one is not
    // listed.
    EXPECT_EQ(ledgertest::valueOf(ItemCatalogue(reader.rows(), QString()).list()).size(), 2u);
    EXPECT_TRUE(ledgertest::holds(reader.verify()));
}

// An import whose n-th insert fails must leave the catalogue exactly as before.
TEST(ItemCatalogue, AnImportTakesEveryRowOrNone) {
    ledgertest::LedgerFolder folder;
    ledger::SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
    ItemCatalogue items(store.rows(), QStringLiteral("hanako"));
    ASSERT_TRUE(items.add(item(u"食パン", "420", LineTax::Reduced)).ok());
    const std::vector<Item> file{
        item(u"食パン", "450", LineTax::Reduced), item(u"ギフト箱", "330", LineTax::Standard),
        item(u"配送料", "500", LineTax::Standard), item(u"印紙代", "200", LineTax::NonTaxable)};

    // The file holds three new names, so failAt 2 lets ギフト箱 in and fails 配送料.
    FailingRows failing(store.rows(), 2); // the second new item does not go in
    const auto broken = ItemCatalogue(failing, QStringLiteral("hanako")).importItems(file);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.reason(), QStringLiteral("ディスクがいっぱいです"));
    // After the failure only the bread at 420 remains: the gift box inserted before the failure
    // and any change to the bread are gone too.
    EXPECT_EQ(namesOf(ledgertest::valueOf(items.list())), QStringList{QStringLiteral("食パン 420 reduced")});

    // On the real rows the same file gives 3 added and 1 changed, the bread going from 420 to 450.
    const auto imported = items.importItems(file);
    ASSERT_TRUE(imported.ok()) << imported.reason().toStdString();
    EXPECT_EQ(imported->added, 3);
    EXPECT_EQ(imported->changed, 1);
    // NonTaxable is written as "outside" by itemTaxCode.
    EXPECT_EQ(namesOf(ledgertest::valueOf(items.list())),
              (QStringList{QStringLiteral("ギフト箱 330 standard"), QStringLiteral("印紙代 200 outside"),
                           QStringLiteral("配送料 500 standard"), QStringLiteral("食パン 450 reduced")}));
}

} // namespace
