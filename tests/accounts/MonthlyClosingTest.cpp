/*
 * Drives monthly closing end to end on a SQLite ledger kept in a test folder. The fixture records
 * October's delivery, issues October's statement, then records the November payment and November's
 * eight deliveries; the tests read the ledger with MonthlyClosing::read, draft a statement for
 * 喫茶ミモザ, issue it through issueStatement and check the figures, the PDF's text, ledger
 * verification, repeated issuing, voids, and the balances derived from the ledger rows. The last
 * test exercises PaymentRecord on its own, with no store.
 */
#include "accounts/MonthlyClosing.h"
#include "accounts/AccountEntries.h"
#include "accounts/LedgerBalances.h"
#include "ledger/SqliteLedgerStore.h"
#include "tests/accounts/WorkedMonth.h"
#include "tests/documents/PdfTools.h"
#include "tests/ledger/LedgerTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace accountstest;
using accounts::MonthlyClosing;
using ledgertest::valueOf;

namespace {

// Current rules with a registration number; the issued PDF is expected to show that number.
slip::DocumentRules rules() {
    slip::DocumentRules rules;
    rules.rules = slip::TaxRules::Current;
    rules.registrationNumber = QStringLiteral("T1234567890122");
    rules.issuerCompany = QStringLiteral("ペリド製パン");
    return rules;
}

slip::IssuerInfo issuer() {
    slip::IssuerInfo issuer;
    issuer.company = QStringLiteral("ペリド製パン");
    issuer.address1 = QStringLiteral("東京都中央区1-2-3");
    return issuer;
}

// Only the first bank account slot is filled; its bank name is looked for in the PDF.
slip::BankAccounts bank() {
    slip::BankAccounts accounts;
    accounts[0] = {QStringLiteral("みどり銀行"), QStringLiteral("本店"), QStringLiteral("普通"),
                   QStringLiteral("1234567"), QStringLiteral("ペリドセイパン")};
    return accounts;
}

// Reads the ledger afresh for every draft, so notes taken by an issued statement or freed by a
// void are seen by the next one; rounding is half up throughout.
accounts::StatementDraft draftOf(ledger::LedgerStore& store, const QDate& closing) {
    const MonthlyClosing read = valueOf(MonthlyClosing::read(store, closing));
    return valueOf(read.draft(mimosa(), closing, slip::TaxRounding::HalfUp));
}

accounts::IssuedStatement issue(ledger::LedgerStore& store, const QDate& closing) {
    return valueOf(accounts::issueStatement(store, draftOf(store, closing), rules(), issuer(), bank()));
}

class WorkedMonth : public ::testing::Test {
protected:
    // Order matters: October's statement is issued before the payment and November's notes are
    // recorded, so November's draft finds it as the previous statement, billed 48,500 + 3,880 tax
    // = 52,380, and counts the 50,000 payment plus its 660 fee as received.
    void SetUp() override {
        ASSERT_TRUE(store_.open(ledger::LedgerStore::Access::Record).ok());
        recordDeliveries(store_, mimosa().name, october(), QStringLiteral("N10-"));
        october_ = issue(store_, QDate(2026, 10, 31)).recorded.id;
        record(store_, novemberPayment(mimosa().name).issueRecord());
        recordDeliveries(store_, mimosa().name, november(), QStringLiteral("N11-"));
    }

    // folder_ is declared before store_ so it is constructed first; store_'s initializer uses its
    // path.
    ledgertest::LedgerFolder folder_;
    ledger::SqliteLedgerStore store_{folder_.path()};
    qint64 october_ = 0;
};

TEST_F(WorkedMonth, CarriesTheBalanceAndRoundsEachRateOnceOverTheMonth) {
    const accounts::StatementDraft draft = draftOf(store_, QDate(2026, 11, 30));
    const accounts::ClosingFigures& f = draft.figures;
    EXPECT_EQ(draft.previous, october_);
    // The period starts the day after October's month-end closing, and mimosa's terms put the due
    // date at the end of the following month.
    EXPECT_EQ(draft.periodStart, QDate(2026, 11, 1));
    EXPECT_EQ(draft.due, QDate(2026, 12, 31));
    EXPECT_EQ(draft.notes.size(), 8u);
    EXPECT_EQ(f.previousBilled, 52380);
    EXPECT_EQ(f.received, 50660);
    EXPECT_EQ(f.carriedForward, 1720);
    ASSERT_EQ(f.rates.size(), 2u);
    EXPECT_EQ(f.rates[0].rate, QStringLiteral("10"));
    // Bread 24,325 × 8 % = 1,946.0 and rentals 8,114 × 10 % = 811.4, each rounded once; purchases
    // 24,325 + 1,946 + 8,114 + 811 = 35,196, and billed 1,720 + 35,196 = 36,916.
    EXPECT_EQ(f.rates[0].taxable, 8114);
    EXPECT_EQ(f.rates[0].tax, 811);
    EXPECT_EQ(f.rates[1].rate, QStringLiteral("8"));
    EXPECT_EQ(f.rates[1].taxable, 24325);
    EXPECT_EQ(f.rates[1].tax, 1946);
    EXPECT_EQ(f.purchases, 35196);
    EXPECT_EQ(f.billed, 36916);
    // The notes' own taxes add up to other figures: the month's are not their sum.
    qint64 notesTax8 = 0, notesTax10 = 0;
    // Any share not at 8 % is counted as 10 %, the only other rate the deliveries use.
    for (const ledger::LedgerEntry& note : draft.notes)
        for (const ledger::RateTotal& share : note.rates)
            (share.rate == QStringLiteral("8") ? notesTax8 : notesTax10) += share.tax;
    // Rounded half up on each note, e.g. 2,645 × 8 % = 211.6 → 212 and 1,154 × 10 % = 115.4 → 115,
    // the notes come to one less than the month at each rate.
    EXPECT_EQ(notesTax8, 1945);
    EXPECT_EQ(notesTax10, 810);

    const accounts::IssuedStatement issued =
        valueOf(accounts::issueStatement(store_, draft, rules(), issuer(), bank()));
    // The PDF bytes go into the test folder because pdfText reads from a path.
    const QString pdfPath = folder_.folder() + QStringLiteral("/november.pdf");
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(issued.pdf);
    file.close();
    const QString text = documentstest::pdfText(pdfPath);
    // Among the texts: previous bill, amount received, carry-forward, per-rate figures, due and
    // closing dates, the bank, and the eighth November note's slip number.
    for (const char* shown : {"合計請求書", "喫茶ミモザ", "御中", "T1234567890122", "52,380", "50,660",
                              "1,720", "24,325", "1,946", "8,114", "811", "35,196", "36,916",
                              "2026年12月31日", "2026年11月30日", "みどり銀行", "N11-8"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();

    // Recorded as its own kind over the month's purchases, named notes and all in the chain.
    const std::optional<ledger::LedgerEntry> entry = valueOf(store_.entry(issued.recorded.id));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->kind, documents::DocumentKind::MonthlyInvoice);
    // The entry's total is the month's purchases, not the 36,916 billed, which includes the 1,720
    // carried forward.
    EXPECT_EQ(entry->total, 35196);
    EXPECT_EQ(entry->slipDate, QDate(2026, 11, 30));
    EXPECT_TRUE(ledgertest::holds(store_.verify()));
    // Rewriting the stored slip of the latest entry, the statement just issued, so that 36916
    // reads 30000 makes verification fail.
    folder_.tamper("UPDATE documents SET slip = CAST(replace(CAST(slip AS TEXT), '36916', '30000') AS BLOB)"
                   " WHERE entry = (SELECT max(id) FROM entries)");
    EXPECT_FALSE(ledgertest::holds(store_.verify()));
}

TEST_F(WorkedMonth, IssuedTwiceTheSecondFindsNoNotesUntilAVoidFreesThem) {
    // Beside the month's notes: a voided one, one of December, one to another café.
    const platform::Result<ledger::Recorded> voided =
        store_.append(deliveryNote(mimosa().name, {QDate(2026, 11, 20), 1000, 0}, QStringLiteral("X-1")));
    ASSERT_TRUE(voided.ok());
    ASSERT_TRUE(store_.voidEntry(voided->id, QStringLiteral("書き損じ")).ok());
    record(store_, deliveryNote(mimosa().name, {QDate(2026, 12, 1), 1000, 0}, QStringLiteral("X-2")));
    record(store_, deliveryNote(QStringLiteral("喫茶ミモザ本店"), {QDate(2026, 11, 3), 1000, 0},
                                QStringLiteral("X-3")));

    const accounts::IssuedStatement first = issue(store_, QDate(2026, 11, 30));
    const std::optional<ledger::LedgerEntry> firstEntry = valueOf(store_.entry(first.recorded.id));
    ASSERT_TRUE(firstEntry.has_value());
    // 35,196 shows that all three extra notes were left out: X-1 is voided, X-2 falls after the
    // period and X-3 is for another party.
    EXPECT_EQ(firstEntry->total, 35196);

    const MonthlyClosing again = valueOf(MonthlyClosing::read(store_, QDate(2026, 11, 30)));
    const platform::Result<accounts::StatementDraft> second =
        again.draft(mimosa(), QDate(2026, 11, 30), slip::TaxRounding::HalfUp);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.reason(),
              QStringLiteral("喫茶ミモザ の 2026年11月1日～2026年11月30日 の納品書で、まだ合計請求書に"
                             "載っていないものはありません。"));
    // Only X-3's party still has an open note in the period; neither the voided X-1 nor the notes
    // already billed bring 喫茶ミモザ into the list.
    EXPECT_EQ(again.partiesWithOpenNotes(), QStringList{QStringLiteral("喫茶ミモザ本店")});

    // Voiding the statement frees its notes: the next draft finds the eight again, still without
    // X-1.
    ASSERT_TRUE(store_.voidEntry(first.recorded.id, QStringLiteral("金額の誤り")).ok());
    EXPECT_EQ(draftOf(store_, QDate(2026, 11, 30)).notes.size(), 8u);

    // A day that is not the customer's closing day is no period.
    const MonthlyClosing read = valueOf(MonthlyClosing::read(store_, QDate(2026, 11, 29)));
    const platform::Result<accounts::StatementDraft> notClosing =
        read.draft(mimosa(), QDate(2026, 11, 29), slip::TaxRounding::HalfUp);
    ASSERT_FALSE(notClosing.ok());
    EXPECT_EQ(notClosing.reason(),
              QStringLiteral("2026年11月29日 は 喫茶ミモザ の締日（末日）ではありません。"));
}

TEST_F(WorkedMonth, BalanceIsOverdueUntilPaidAndAVoidedPaymentCountsForNothing) {
    issue(store_, QDate(2026, 11, 30));
    // Rebuilt from store_.rows() on every call, so later appends and voids are seen; an empty
    // result returns a default balance instead of reading past the end.
    const auto balanceAsOf = [&](const QDate& day) {
        const std::vector<accounts::PartyBalance> all =
            valueOf(accounts::balancesOf(valueOf(accounts::accountEntries(store_.rows())), {mimosa()}, day));
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? accounts::CustomerBalance{} : all.front().balance;
    };
    // The payment goes to October first: on 1/5 its open 1,720 is 36 days past its 11/30 due date
    // and November's 35,196 is five days past 12/31, so all 36,916 is overdue.
    accounts::CustomerBalance unpaid = balanceAsOf(QDate(2027, 1, 5));
    ASSERT_EQ(unpaid.invoices.size(), 2u);
    EXPECT_EQ(unpaid.invoiced, 52380 + 35196);
    EXPECT_EQ(unpaid.received, 50660);
    EXPECT_EQ(unpaid.balance, 36916);
    EXPECT_EQ(unpaid.overdue, 36916);
    EXPECT_EQ(unpaid.invoices[0].status, accounts::InvoiceStatus::Overdue);
    EXPECT_EQ(unpaid.invoices[0].open(), 1720);
    EXPECT_EQ(unpaid.invoices[0].daysOverdue, 36);
    EXPECT_EQ(unpaid.invoices[1].status, accounts::InvoiceStatus::Overdue);
    EXPECT_EQ(unpaid.invoices[1].daysOverdue, 5);
    // Before the due date the November invoice is only unpaid.
    EXPECT_EQ(balanceAsOf(QDate(2026, 12, 10)).invoices[1].status, accounts::InvoiceStatus::Unpaid);

    // The rest paid on 1/4, one day before the balance date, with no fee deducted.
    accounts::PaymentRecord rest = novemberPayment(mimosa().name);
    rest.date = QDate(2027, 1, 4);
    rest.amount = 36916;
    rest.fee = 0;
    const platform::Result<ledger::Recorded> paid = store_.append(rest.issueRecord());
    ASSERT_TRUE(paid.ok());
    accounts::CustomerBalance settled = balanceAsOf(QDate(2027, 1, 5));
    EXPECT_EQ(settled.balance, 0);
    EXPECT_EQ(settled.overdue, 0);
    for (const accounts::InvoiceBalance& invoice : settled.invoices)
        EXPECT_EQ(invoice.status, accounts::InvoiceStatus::Paid);

    // The voided payment is dropped, and the balance returns to 36,916.
    ASSERT_TRUE(store_.voidEntry(paid->id, QStringLiteral("別の取引先の入金")).ok());
    EXPECT_EQ(balanceAsOf(QDate(2027, 1, 5)).balance, 36916);
}

TEST(PaymentRecord, KeepsFeeWayNoteAndChosenInvoiceAndRefusesWhatIsNoPayment) {
    accounts::PaymentRecord payment = novemberPayment(QStringLiteral("喫茶ミモザ"));
    payment.how = QStringLiteral("手形");
    payment.note = QStringLiteral("11月分\n一部");
    payment.invoice = 7;
    // The record's total is the 50,000 received; fee, way, note and chosen invoice come back from
    // the slip file alone, read against an entry that carries only date, party and total.
    const ledger::IssueRecord record = payment.issueRecord();
    EXPECT_EQ(record.kind, documents::DocumentKind::PaymentReceived);
    EXPECT_EQ(record.total, 50000);
    ledger::LedgerEntry entry;
    entry.id = 3;
    entry.slipDate = record.slipDate;
    entry.party = record.party;
    entry.total = record.total;
    const accounts::PaymentRecord read = valueOf(accounts::PaymentRecord::of(entry, record.slipFile));
    EXPECT_EQ(read.fee, 660);
    EXPECT_EQ(read.how, payment.how);
    EXPECT_EQ(read.note, payment.note);
    EXPECT_EQ(read.invoice, 7);
    // The bytes of a PDF, in place of a payment's slip file, are refused.
    EXPECT_FALSE(accounts::PaymentRecord::of(entry, "%PDF-1.4").ok());

    // Each case changes one field of the valid payment and gives the refusal expected; a party of
    // a single space counts as none, and an amount of 0 is refused.
    const struct {
        void (*change)(accounts::PaymentRecord&);
        const char16_t* refusal;
    } cases[] = {
        {[](accounts::PaymentRecord& p) { p.party = QStringLiteral(" "); },
         u"入金した取引先を指定してください。"},
        {[](accounts::PaymentRecord& p) { p.date = QDate(); }, u"入金の日付を指定してください。"},
        {[](accounts::PaymentRecord& p) { p.amount = 0; }, u"入金額は 1 円以上です。"},
        {[](accounts::PaymentRecord& p) { p.fee = -1; }, u"振込手数料は 0 円以上です。"},
        {[](accounts::PaymentRecord& p) { p.how = QStringLiteral("小切手"); },
         u"入金の方法「小切手」はありません。振込、現金、手形、相殺、その他のいずれかです。"},
    };
    EXPECT_FALSE(payment.refusal().has_value());
    for (const auto& c : cases) {
        // Copied so that each case starts from the unchanged, valid payment.
        accounts::PaymentRecord changed = payment;
        c.change(changed);
        EXPECT_EQ(changed.refusal(), QString::fromUtf16(c.refusal));
    }
}

} // namespace
