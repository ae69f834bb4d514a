// The customers kept beside the ledger: their terms stored and read back, found by name,
// retired instead of deleted, each change stamped.
#include "ledger/CustomerList.h"
#include "ledger/SqliteLedgerStore.h"
#include "tests/ledger/LedgerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ledger::ClosingDay;
using ledger::Customer;
using ledger::CustomerList;
using ledger::PaymentTerms;

// Builds a customer with the given name, closing day and terms and 御中 as its honorific; email and
// note keep their defaults.
Customer customer(const char16_t* name, ClosingDay closing, PaymentTerms terms) {
    Customer made;
    made.name = QString::fromUtf16(name);
    made.honorific = QStringLiteral("御中");
    made.closing = closing;
    made.terms = terms;
    return made;
}

TEST(CustomerList, KeepsTermsFindsByNameAndRetiresInsteadOfDeleting) {
    ledgertest::LedgerFolder folder;
    ledger::SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
    // Every add, update and retire made through this list is stamped with "hanako".
    CustomerList customers(store.rows(), QStringLiteral("hanako"));

    const auto mimosa =
        customers.add(customer(u"喫茶ミモザ", ClosingDay::monthEnd(), PaymentTerms::inMonth(1, 0)));
    ASSERT_TRUE(mimosa.ok()) << mimosa.reason().toStdString();
    Customer kusu = customer(u"カフェ楠", ClosingDay::onDay(20), PaymentTerms::inMonth(2, 10));
    kusu.email = QStringLiteral("kusu@example.jp");
    kusu.note = QStringLiteral("月曜定休");
    const auto kusuId = customers.add(kusu);
    ASSERT_TRUE(kusuId.ok());
    // A second add under a name already kept is refused with that name quoted, even though its
    // terms differ.
    EXPECT_EQ(
        customers.add(customer(u"喫茶ミモザ", ClosingDay::monthEnd(), PaymentTerms::daysAfter(30))).reason(),
        QStringLiteral("取引先「喫茶ミモザ」はすでにあります。"));

    // named gives an optional that stays empty when no current customer has that name.
    const auto found = ledgertest::valueOf(customers.named(QStringLiteral("カフェ楠")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->customer.closing, ClosingDay::onDay(20));
    EXPECT_EQ(found->customer.terms, PaymentTerms::inMonth(2, 10));
    EXPECT_EQ(found->customer.email, QStringLiteral("kusu@example.jp"));
    EXPECT_EQ(found->customer.note, QStringLiteral("月曜定休"));
    EXPECT_EQ(found->changedBy, QStringLiteral("hanako"));
    // The lookup is by the whole name: "カフェ" does not find "カフェ楠".
    EXPECT_FALSE(ledgertest::valueOf(customers.named(QStringLiteral("カフェ"))).has_value());

    kusu.terms = PaymentTerms::daysAfter(30);
    // update takes the id returned by add and replaces the kept fields, here the terms.
    ASSERT_TRUE(customers.update(*kusuId, kusu).ok());
    EXPECT_EQ(ledgertest::valueOf(customers.named(QStringLiteral("カフェ楠")))->customer.terms,
              PaymentTerms::daysAfter(30));

    // Once retired, a customer is not found by named and is left out of list(), while list(true)
    // still includes it, marked retired.
    ASSERT_TRUE(customers.retire(*mimosa).ok());
    EXPECT_FALSE(ledgertest::valueOf(customers.named(QStringLiteral("喫茶ミモザ"))).has_value());
    EXPECT_EQ(ledgertest::valueOf(customers.list()).size(), 1u);
    const auto all = ledgertest::valueOf(customers.list(true));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[1].customer.retired);
    // 99 was never returned by add, so retiring it fails.
    EXPECT_FALSE(customers.retire(99).ok());

    // Kept in the ledger's file, the chain untouched.
    ledger::SqliteLedgerStore reader(folder.path());
    // A second store opened read-only on the same folder sees the one current customer, and verify
    // still holds, so the customer rows did not disturb the chain.
    ASSERT_TRUE(reader.open(ledger::LedgerStore::Access::Read).ok());
    EXPECT_EQ(ledgertest::valueOf(CustomerList(reader.rows(), QString()).list()).size(), 1u);
    EXPECT_TRUE(ledgertest::holds(reader.verify()));
}

} // namespace
