// What one issued document puts into the ledger, from a slip computed as printing computes it.
#include "calc/SlipCalculator.h"
#include "documents/PageBuilder.h"
#include "files/SlipFile.h"
#include "ledger/IssueRecorder.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"
#include "slip/WindowVariables.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompter.h"

using documents::DocumentKind;
using slip::SlipField;

namespace {

slip::Slip computedSlip(bool taxInclusive) {
    slip::Slip slip;
    slip.setText(SlipField::年, QStringLiteral("R8"));
    slip.setText(SlipField::月, QStringLiteral("3"));
    slip.setText(SlipField::日, QStringLiteral("15"));
    slip.setText(SlipField::伝票番号, QStringLiteral("A-0042"));
    slip.setText(SlipField::発行先, QStringLiteral("喫茶ミモザ"));
    slip.setText(SlipField::敬称, QStringLiteral("様"));
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setTax1(taxInclusive);
    slip.setText(slip::名称(1), QStringLiteral("珈琲豆"));
    slip.setText(slip::数量(1), QStringLiteral("3"));
    slip.setText(slip::単価(1), QStringLiteral("1250"));
    slip.setText(slip::名称(2), QStringLiteral("保証金"));
    slip.setText(slip::数量(2), QStringLiteral("1"));
    slip.setText(slip::単価(2), QStringLiteral("500"));
    slip.setCheck(2, true);
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter;
    calc::SlipCalculator(slip, vars, prompter).計算開始処理();
    return slip;
}

// Exclusive: tax 3,750 × 10 % = 375, total 3,750 + 375 + 500 = 4,625. Inclusive: tax 3,750 × 10 /
// 110 ≈ 340.9, rounded to 341, total 3,750 + 500 = 4,250.
TEST(IssueRecord, HoldsTheSlipsAmountsPerRateItsFileAndThePdf) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    const slip::DocumentRules rules{slip::TaxRules::Current, QStringLiteral("T1234567890122"),
                                    QStringLiteral("ペリド商店")};
    // A fixed time, so issuedAt can be compared exactly.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-16T01:02:03Z"), Qt::ISODate);
    const struct {
        bool taxInclusive;
        qint64 total;
        qint64 taxable;
        qint64 tax;
    } cases[] = {
        // 3,750 taxable at 10 % plus 500 not taxed.
        {false, 4625, 3750, 375},
        {true, 4250, 3750, 341},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taxInclusive);
        const slip::Slip slip = computedSlip(c.taxInclusive);
        const documents::DocumentPage page = documents::buildItemisedPage(
            DocumentKind::Invoice, documents::Layout::Print, slip, settings, rules);
        // "%PDF" stands as the PDF's bytes and is expected in the record unchanged.
        const ledger::IssueRecord record = ledger::issueRecordOf(DocumentKind::Invoice, slip, rules, page,
                                                                 "%PDF", QStringLiteral("/w/a.prf"), now);

        EXPECT_EQ(record.issuedAt, now);
        // R8 in the Reiwa era is 2026; the record keeps both the date and the text as the slip
        // shows it.
        EXPECT_EQ(record.slipDate, QDate(2026, 3, 15));
        EXPECT_EQ(record.slipDateText, QStringLiteral("R8年3月15日"));
        EXPECT_EQ(record.slipNumber, QStringLiteral("A-0042"));
        EXPECT_EQ(record.party, QStringLiteral("喫茶ミモザ"));
        EXPECT_EQ(record.honorific, QStringLiteral("様"));
        EXPECT_EQ(record.total, c.total);
        ASSERT_EQ(record.rates.size(), 1u);
        EXPECT_EQ(record.rates[0], (ledger::RateTotal{QStringLiteral("10"), c.taxable, c.tax}));
        EXPECT_EQ(record.nonTaxable, 500);
        EXPECT_EQ(record.taxInclusive, c.taxInclusive);
        EXPECT_EQ(record.rules, QStringLiteral("current"));
        EXPECT_EQ(record.registrationNumber, QStringLiteral("T1234567890122"));
        EXPECT_EQ(record.pdf, QByteArray("%PDF"));
        // The slip opens again exactly as it was issued.
        const files::ReadSlipResult read = files::parseSlipFile(record.slipFile);
        ASSERT_EQ(read.status, files::ReadStatus::Ok);
        slip::Slip reopened;
        files::applyToSlip(read.content, reopened);
        EXPECT_EQ(files::slipFileBytes(QStringLiteral("/w/a.prf"), reopened), record.slipFile);
    }
}

// A slip of another company prints without the number: its entry holds none either.
TEST(IssueRecord, HoldsTheNumberOnlyWhereTheDocumentPrintedIt) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    const slip::DocumentRules rules{slip::TaxRules::Current, QStringLiteral("T1234567890122"),
                                    QStringLiteral("ペリド商店")};
    slip::Slip slip = computedSlip(false);
    // Only the company matching the rules' own name prints 登録番号; for the other one neither the
    // page nor the record carries the number.
    for (const char* company : {"ペリド商店", "有限会社ほかの店"}) {
        SCOPED_TRACE(company);
        slip.setText(SlipField::発行会社, QString::fromUtf8(company));
        for (const DocumentKind kind : {DocumentKind::Invoice, DocumentKind::Receipt}) {
            // Receipts are built with the issuer in effect for the slip; other kinds use the
            // itemised page.
            const documents::DocumentPage page =
                kind == DocumentKind::Receipt
                    ? documents::buildReceiptPage(slip, QImage(), rules, slip::issuerInEffect(slip, settings))
                    : documents::buildItemisedPage(kind, documents::Layout::Print, slip, settings, rules);
            const ledger::IssueRecord record =
                ledger::issueRecordOf(kind, slip, rules, page, "%PDF", QString());
            // Whether the number was printed is judged by looking for its label on the built page.
            const bool printed = page.find(QStringLiteral("登録番号")) != nullptr;
            EXPECT_EQ(printed, QString::fromUtf8(company) == QStringLiteral("ペリド商店"));
            EXPECT_EQ(record.registrationNumber, printed ? rules.registrationNumber : QString());
        }
    }
}

// Under Seed rules the record carries no registration number although the rules give one, and
// "seed" is the rules' text.
TEST(IssueRecord, TheVouchersRecordTheAmountTheyPrintAndSeedRulesNoNumber) {
    testsupport::MemorySettingsStore settings;
    slip::Slip slip = computedSlip(false);
    const slip::DocumentRules rules{slip::TaxRules::Seed, QStringLiteral("T1234567890122")};
    const documents::DocumentPage page =
        documents::buildVoucherPage(DocumentKind::DepositSlip, slip, settings);
    const ledger::IssueRecord record =
        ledger::issueRecordOf(DocumentKind::DepositSlip, slip, rules, page, "%PDF", QString());
    EXPECT_EQ(record.total, 4250); // lines 1 to 5 without tax, as the voucher adds them
    EXPECT_EQ(record.rules, QStringLiteral("seed"));
    EXPECT_EQ(record.registrationNumber, QString());
}

// A plain file stands where the ledger's folder should go, so the store cannot open; record is
// called on a store never opened, and the failure comes back in outcome.id with the folder named
// in its reason.
TEST(IssueRecorder, AFailedOpenIsAnOutcomeWithTheReason) {
    ledgertest::LedgerFolder folder;
    // A plain file where the ledger's folder should be.
    QDir().mkpath(QFileInfo(folder.folder()).absolutePath());
    QFile blocker(folder.folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ledger::SqliteLedgerStore store(folder.path());
    ledger::IssueRecorder recorder(store);
    const ledger::RecordOutcome outcome =
        recorder.record(ledgertest::issue(QStringLiteral("甲"), "2026-03-01", 1));
    EXPECT_FALSE(outcome.id.ok());
    EXPECT_TRUE(outcome.id.reason().contains(folder.folder())) << outcome.id.reason().toStdString();
}

} // namespace
