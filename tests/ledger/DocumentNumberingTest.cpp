// The next 伝票番号 per document kind: patterns kept and stamped, counters per run that only
// go up, numbers already in the ledger passed over, two programs taking at once.
#include "ledger/DocumentNumbering.h"
#include "ledger/SqliteLedgerStore.h"
#include "tests/ledger/LedgerTestSupport.h"

#include <QSet>
#include <gtest/gtest.h>
#include <thread>

namespace {

using documents::DocumentKind;
using ledger::DocumentNumbering;
using ledgertest::valueOf;

class Numbering : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok()); }

    void setPattern(DocumentKind kind, const char16_t* pattern) {
        const auto set = numbering.setPattern(kind, QString::fromUtf16(pattern));
        ASSERT_TRUE(set.ok()) << set.reason().toStdString();
    }
    QString take(DocumentKind kind, const QDate& date) { return valueOf(store.takeNumber(kind, date)); }

    ledgertest::LedgerFolder folder;
    ledger::SqliteLedgerStore store{folder.path()};
    DocumentNumbering numbering{store.rows(), QStringLiteral("hanako")};
};

// Each kind counts on its own, per month, per year or for ever as its pattern's date parts
// say; a slip without a date counts in today's run.
TEST_F(Numbering, TheCounterRunsPerMonthPerYearOrNeverAsThePatternSays) {
    setPattern(DocumentKind::Invoice, u"INV-{YYYY}{MM}-{NNN}");
    setPattern(DocumentKind::Receipt, u"R{YY}-{NN}");
    setPattern(DocumentKind::Quotation, u"見{N}");
    setPattern(DocumentKind::DeliveryNote, u"D{YYYY}{MM}-{N}");
    const struct {
        DocumentKind kind;
        QDate date;
        QString number;
    } takes[] = {
        {DocumentKind::Invoice, QDate(2026, 11, 20), QString::fromUtf16(u"INV-202611-001")},
        {DocumentKind::Invoice, QDate(2026, 11, 21), QString::fromUtf16(u"INV-202611-002")},
        {DocumentKind::Invoice, QDate(2026, 12, 1), QString::fromUtf16(u"INV-202612-001")},
        {DocumentKind::Invoice, QDate(2026, 11, 30), QString::fromUtf16(u"INV-202611-003")},
        {DocumentKind::Receipt, QDate(2026, 3, 1), QString::fromUtf16(u"R26-01")},
        {DocumentKind::Receipt, QDate(2026, 12, 31), QString::fromUtf16(u"R26-02")},
        {DocumentKind::Receipt, QDate(2027, 1, 1), QString::fromUtf16(u"R27-01")},
        {DocumentKind::Quotation, QDate(2026, 1, 1), QString::fromUtf16(u"見1")},
        {DocumentKind::Quotation, QDate(2030, 6, 1), QString::fromUtf16(u"見2")},
        {DocumentKind::DeliveryNote, QDate(), QDate::currentDate().toString(QStringLiteral("'D'yyyyMM'-1'"))},
    };
    for (const auto& t : takes) {
        SCOPED_TRACE(t.number.toStdString());
        EXPECT_EQ(take(t.kind, t.date), t.number);
    }
    // Not one taken for a kind without a pattern; the next shown is not taken either.
    EXPECT_EQ(take(DocumentKind::FreeForm, QDate(2026, 11, 20)), QString());
    EXPECT_EQ(valueOf(numbering.upcoming(DocumentKind::Invoice, QDate(2026, 11, 1))),
              QStringLiteral("INV-202611-004"));
    EXPECT_EQ(take(DocumentKind::Invoice, QDate(2026, 11, 1)), QStringLiteral("INV-202611-004"));
}

// A number voided, or taken for a document that was never printed, is never given again;
// one a document already carries (typed by hand) is passed over; a typed number takes none.
TEST_F(Numbering, ANumberTakenOrInTheLedgerIsNeverGivenAgain) {
    setPattern(DocumentKind::Receipt, u"R-{NNNN}");
    const auto record = [&](const QString& number) {
        ledger::IssueRecord receipt = ledgertest::issue(
            QStringLiteral("喫茶ミモザ"), QStringLiteral("2026-03-05"), 3300,
            QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), DocumentKind::Receipt);
        receipt.slipNumber = number;
        return valueOf(store.append(receipt)).id;
    };
    record(QStringLiteral("R-0002")); // typed by hand before the pattern was used
    const QDate day(2026, 3, 5);
    EXPECT_EQ(take(DocumentKind::Receipt, day), QStringLiteral("R-0001"));
    const qint64 first = record(QStringLiteral("R-0001"));
    EXPECT_EQ(take(DocumentKind::Receipt, day), QStringLiteral("R-0003"));
    // R-0003's print failed: nothing recorded, the number still gone.
    ASSERT_TRUE(store.voidEntry(first, QStringLiteral("書き損じ")).ok());
    EXPECT_EQ(take(DocumentKind::Receipt, day), QStringLiteral("R-0004"));

    // Read again by another program on the same file: the counter is in the file.
    ledger::SqliteLedgerStore other(folder.path());
    ASSERT_TRUE(other.open(ledger::LedgerStore::Access::Record).ok());
    EXPECT_EQ(valueOf(other.takeNumber(DocumentKind::Receipt, day)), QStringLiteral("R-0005"));
    // Another kind's numbers are another series.
    setPattern(DocumentKind::Invoice, u"R-{NNNN}");
    EXPECT_EQ(take(DocumentKind::Invoice, day), QStringLiteral("R-0001"));
}

// The patterns as the office keeps them: stamped, removed by an empty one, a bad one
// refused with the reason and nothing changed.
TEST_F(Numbering, PatternsAreStampedRemovedByAnEmptyOneAndABadOneIsRefused) {
    setPattern(DocumentKind::Invoice, u"INV-{YYYY}-{NNN}");
    setPattern(DocumentKind::Receipt, u"R-{NNNN}");
    const auto bad = numbering.setPattern(DocumentKind::Invoice, QStringLiteral("INV-{NNN}-{NN}"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.reason(),
              QStringLiteral(
                  "番号の形式「INV-{NNN}-{NN}」には連番（{N}、{NNN} など）をちょうど一つ入れてください。"));
    auto kept = valueOf(numbering.patterns());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].kind, DocumentKind::Invoice);
    EXPECT_EQ(kept[0].pattern, QStringLiteral("INV-{YYYY}-{NNN}"));
    EXPECT_EQ(kept[0].changedBy, QStringLiteral("hanako"));
    EXPECT_LE(qAbs(kept[0].changedAt.secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(kept[1].kind, DocumentKind::Receipt);

    setPattern(DocumentKind::Invoice, u"");
    kept = valueOf(numbering.patterns());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, DocumentKind::Receipt);
    EXPECT_FALSE(valueOf(numbering.pattern(DocumentKind::Invoice)).has_value());
    EXPECT_EQ(take(DocumentKind::Invoice, QDate(2026, 1, 1)), QString());

    // A counter grown past what 伝票番号 holds is refused, not cut.
    setPattern(DocumentKind::Quotation, u"QUOTATION-2026-{NNN}");
    folder.tamper("INSERT INTO number_counters(kind, pattern, run, taken)"
                  " VALUES('quotation', 'QUOTATION-2026-{NNN}', '', 99999)");
    const auto tooLong = store.takeNumber(DocumentKind::Quotation, QDate(2026, 1, 1));
    ASSERT_FALSE(tooLong.ok());
    EXPECT_TRUE(tooLong.reason().contains(QStringLiteral("QUOTATION-2026-100000")))
        << tooLong.reason().toStdString();
}

// Two programs on one ledger file taking numbers at once take turns: every number once.
TEST_F(Numbering, TwoProgramsTakingAtOnceNeverGetTheSameNumber) {
    setPattern(DocumentKind::Receipt, u"R-{NNNN}");
    std::vector<QString> taken[2];
    const auto takeMany = [this](std::vector<QString>& into) {
        ledger::SqliteLedgerStore own(folder.path());
        ASSERT_TRUE(own.open(ledger::LedgerStore::Access::Record).ok());
        for (int i = 0; i < 50; ++i) {
            const auto number = own.takeNumber(DocumentKind::Receipt, QDate(2026, 3, 5));
            ASSERT_TRUE(number.ok()) << number.reason().toStdString();
            into.push_back(*number);
        }
    };
    std::thread first(takeMany, std::ref(taken[0])), second(takeMany, std::ref(taken[1]));
    first.join();
    second.join();
    QSet<QString> all;
    for (const auto& one : taken)
        for (const QString& number : one)
            all.insert(number);
    EXPECT_EQ(all.size(), 100);
    for (int n = 1; n <= 100; ++n)
        EXPECT_TRUE(all.contains(QStringLiteral("R-%1").arg(n, 4, 10, QLatin1Char('0')))) << n;
}

} // namespace
