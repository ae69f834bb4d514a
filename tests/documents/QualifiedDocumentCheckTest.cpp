// What is checked before a document that may stand as a qualified invoice is shown or
// written under today's rules, and how the user is asked.
#include "documents/QualifiedDocumentCheck.h"
#include "documents/QualifiedInvoice.h"

#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

using documents::DocumentKind;
using documents::QualifiedDocumentCheck;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::SlipField;
using slip::TaxRules;

// The issuer's company, shared by the rules and by the issuer info so that the two match unless a
// case changes one of them.
const QString kCompany = QStringLiteral("ペリド商店");
// Today's tax rules, with a registration number that passes the check-digit test below, and the
// company it belongs to.
const slip::DocumentRules kToday{TaxRules::Current, QStringLiteral("T1234567890122"), kCompany};

// A slip that passes every check: a real date, a recipient, the 10 % rate and a proviso that names
// what was paid for.
slip::Slip completeSlip() {
    slip::Slip slip;
    slip.setText(SlipField::年, QStringLiteral("2026"));
    slip.setText(SlipField::月, QStringLiteral("5"));
    slip.setText(SlipField::日, QStringLiteral("4"));
    slip.setText(SlipField::発行先, QStringLiteral("株式会社東和商事"));
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setText(SlipField::但し, QStringLiteral("但し、お品代として"));
    return slip;
}

// Years may be western or an era letter with a number, the letter in either case and digits full-
// or half-width. Leap days are real only in leap years (2024 yes, 2026 no). R0, an unknown era, a
// two-digit year, a blank part and a day with 日 after it are all refused.
TEST(QualifiedDocumentCheck, RealDates) {
    const struct {
        const char* year;
        const char* month;
        const char* day;
        bool real;
    } cases[] = {
        {"2026", "5", "4", true},     {"R8", "2", "28", true},    {"r8", "02", "28", true},
        {"Ｒ８", "２", "２８", true}, {"H31", "4", "30", true},   {"2024", "2", "29", true},
        {"R8", "2", "30", false},     {"2026", "2", "29", false}, {"2026", "13", "1", false},
        {"2026", "4", "31", false},   {"2026", "0", "1", false},  {"R0", "1", "1", false},
        {"X8", "1", "1", false},      {"26", "1", "1", false},    {"2026", "", "1", false},
        {"2026", "5", "4日", false},  {"", "", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documents::isRealDate(QString::fromUtf8(c.year), QString::fromUtf8(c.month),
                                        QString::fromUtf8(c.day)),
                  c.real)
            << c.year << "/" << c.month << "/" << c.day;
}

// Each case changes the complete slip or its issuer, then compares the exact list of messages, in
// order, for one document kind.
TEST(QualifiedDocumentCheck, EachFailingPointIsNamed) {
    const struct {
        const char* label;
        DocumentKind kind;
        void (*change)(slip::Slip&, slip::IssuerInfo&);
        QStringList problems;
    } cases[] = {
        {"complete", DocumentKind::Invoice, [](slip::Slip&, slip::IssuerInfo&) {}, {}},
        {"blanks around the company",
         DocumentKind::Invoice,
         [](slip::Slip&, slip::IssuerInfo& issuer) { issuer.company = QStringLiteral(" ペリド商店　"); },
         {}},
        {"impossible date",
         DocumentKind::Invoice,
         [](slip::Slip& slip, slip::IssuerInfo&) {
             // 30 February in R8 does not exist; the message quotes the date as it was typed.
             slip.setText(SlipField::年, QStringLiteral("R8"));
             slip.setText(SlipField::月, QStringLiteral("2"));
             slip.setText(SlipField::日, QStringLiteral("30"));
         },
         {QStringLiteral("日付（R8年2月30日）が暦にない日付です。")}},
        {"every point at once",
         DocumentKind::DeliveryNote,
         [](slip::Slip& slip, slip::IssuerInfo& issuer) {
             // Blank date parts, a recipient of spaces only, no issuer company and an old rate
             // give four messages. They come in the order date, recipient, company, rate.
             slip.setText(SlipField::年, QString());
             slip.setText(SlipField::月, QString());
             slip.setText(SlipField::日, QString());
             slip.setText(SlipField::発行先, QStringLiteral("  "));
             slip.setText(SlipField::税率, QStringLiteral("5"));
             issuer.company.clear();
         },
         {QStringLiteral("日付が入力されていません。"), QStringLiteral("発行先が入力されていません。"),
          QStringLiteral("発行会社が入力されていません（発行者情報）。"),
          QStringLiteral("税率が5%です。現行の標準税率は10%です。")}},
        {"another company",
         DocumentKind::FreeForm,
         [](slip::Slip&, slip::IssuerInfo& issuer) { issuer.company = QStringLiteral("有限会社ほかの店"); },
         {QStringLiteral(
             "発行会社「有限会社ほかの店」が、発行者情報に記録された会社「ペリド商店」と異なります。"
             "登録番号は印字されません。")}},
        {"a receipt needs no recipient",
         DocumentKind::Receipt,
         [](slip::Slip& slip, slip::IssuerInfo&) { slip.setText(SlipField::発行先, QString()); },
         {}},
        {"a quotation is not checked",
         DocumentKind::Quotation,
         [](slip::Slip& slip, slip::IssuerInfo&) { slip.setText(SlipField::税率, QStringLiteral("5")); },
         {}},
        {"nor a voucher",
         DocumentKind::DepositSlip,
         [](slip::Slip& slip, slip::IssuerInfo&) { slip.setText(SlipField::発行先, QString()); },
         {}},
        {"a receipt that does not say what was sold",
         DocumentKind::Receipt,
         [](slip::Slip& slip, slip::IssuerInfo&) {
             // A proviso of "但し、" alone names nothing. The amount on a nameless line gives no
             // proposal from the items either, so the receipt is reported.
             slip.setText(SlipField::但し, QStringLiteral("但し、"));
             slip.setText(slip::合計(1), QStringLiteral("1,000")); // a line without a name proposes nothing
         },
         {QStringLiteral(
             "但し書き（何の代金か）がありません。領収証の「但し」に品名などを入力してください。")}},
        {"a receipt whose items say it",
         DocumentKind::Receipt,
         [](slip::Slip& slip, slip::IssuerInfo&) {
             // With no proviso typed, a named line with an amount lets the proposal from the items
             // satisfy the check.
             slip.setText(SlipField::但し, QString());
             slip.setText(slip::名称(1), QStringLiteral("食パン"));
             slip.setText(slip::合計(1), QStringLiteral("1,000"));
         },
         {}},
        {"lines with an amount and no name",
         DocumentKind::Invoice,
         [](slip::Slip& slip, slip::IssuerInfo&) {
             slip.setText(slip::名称(1), QStringLiteral("機械"));
             slip.setText(slip::合計(1), QStringLiteral("1,000"));
             slip.setText(slip::名称(3), QStringLiteral("　"));
             slip.setText(slip::合計(3), QStringLiteral("500"));
             slip.setText(slip::合計(4), QStringLiteral("*")); // no amount, no name needed
             slip.setText(slip::合計(10), QStringLiteral("0"));
         },
         {QStringLiteral("3行目に金額がありますが、商品名がありません。"),
          QStringLiteral("10行目に金額がありますが、商品名がありません。")}},
        {"a reduced rate that is no longer today's",
         DocumentKind::Invoice,
         [](slip::Slip& slip, slip::IssuerInfo&) {
             slip.setReduced(1, true);
             slip.setReducedRate(QStringLiteral("6"));
         },
         {QStringLiteral("軽減税率が6%です。現行の軽減税率は8%です。")}},
    };
    // Each case starts from a fresh complete slip. The same slip under default rules must give no
    // problems at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        slip::Slip slip = completeSlip();
        slip::IssuerInfo issuer{kCompany};
        c.change(slip, issuer);
        EXPECT_EQ(QualifiedDocumentCheck(c.kind, slip, kToday, issuer).problems(), c.problems);
        // The program's own rules ask nothing.
        EXPECT_TRUE(QualifiedDocumentCheck(c.kind, slip, slip::DocumentRules{}, issuer).problems().isEmpty());
    }
}

// The number's first digit checks the other twelve: one mistyped cannot exist.
TEST(QualifiedDocumentCheck, ARegistrationNumberThatCannotExist) {
    const slip::IssuerInfo issuer{kCompany};
    // Each number is T and 13 digits. The first three fail the check digit and give the message
    // below; the last three pass and give none.
    for (const char* number : {"T1234567890123", "T0000000000000", "T7010001234567"}) {
        SCOPED_TRACE(number);
        const slip::DocumentRules rules{TaxRules::Current, QString::fromLatin1(number), kCompany};
        EXPECT_EQ(QualifiedDocumentCheck(DocumentKind::Invoice, completeSlip(), rules, issuer).problems(),
                  QStringList{QStringLiteral("登録番号「%1」は、T の次の1桁（チェック用の数字）が残りの12桁と"
                                             "合わないため、実在しない番号です。入力に誤りがないか確かめて"
                                             "ください。")
                                  .arg(QString::fromLatin1(number))});
    }
    for (const char* number : {"T1234567890122", "T7000012050002", "T9000000000000"}) {
        SCOPED_TRACE(number);
        const slip::DocumentRules rules{TaxRules::Current, QString::fromLatin1(number), kCompany};
        EXPECT_TRUE(QualifiedDocumentCheck(DocumentKind::Invoice, completeSlip(), rules, issuer)
                        .problems()
                        .isEmpty());
    }
}

// The points found are asked about once, in a single warning with Yes and No. run returns true
// only when the answer is Yes.
TEST(QualifiedDocumentCheck, OneQuestionListsThePointsAndNoStops) {
    slip::Slip slip = completeSlip();
    slip.setText(SlipField::発行先, QString());
    slip.setText(SlipField::税率, QStringLiteral("5"));
    const slip::IssuerInfo issuer{kCompany};
    const QString question =
        QStringLiteral("この書類は、適格請求書（インボイス）として次の点を満たしていません。\n\n"
                       "・発行先が入力されていません。\n"
                       "・税率が5%です。現行の標準税率は10%です。\n\n"
                       "このまま続行しますか？");
    for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
        testsupport::ScriptedPrompter prompter;
        prompter.expect(question, MessageIcon::Warning, MessageButtons::YesNo, answer,
                        QStringLiteral("適格請求書の確認"));
        EXPECT_EQ(QualifiedDocumentCheck(DocumentKind::Invoice, slip, kToday, issuer).run(prompter),
                  answer == MessageAnswer::Yes);
    }
    // The prompter expects nothing, so a complete slip must pass without any question being asked.
    testsupport::ScriptedPrompter silent; // nothing to ask
    EXPECT_TRUE(QualifiedDocumentCheck(DocumentKind::Invoice, completeSlip(), kToday, issuer).run(silent));
}

} // namespace

// The two lists agree: every kind checked carries the number; the quotation carries it
// but bills nothing, so an empty one goes unasked; the vouchers neither.
TEST(QualifiedDocumentCheck, TheKindsCheckedAreThoseThatCarryTheNumberLessTheQuotation) {
    // For each kind: whether it carries the registration number, and whether it is checked.
    const struct {
        DocumentKind kind;
        bool carries;
        bool checked;
    } kinds[] = {
        {DocumentKind::Invoice, true, true},       {DocumentKind::DeliveryNote, true, true},
        {DocumentKind::Quotation, true, false},    {DocumentKind::Receipt, true, true},
        {DocumentKind::DepositSlip, false, false}, {DocumentKind::PaymentSlip, false, false},
        {DocumentKind::FreeForm, true, true},
    };
    // An empty slip with no issuer fails every check, so only the kinds that are checked report
    // problems for it.
    const slip::Slip empty;
    const slip::IssuerInfo noIssuer;
    for (const auto& k : kinds) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        EXPECT_EQ(documents::carriesRegistrationNumber(k.kind), k.carries);
        EXPECT_EQ(QualifiedDocumentCheck::applies(k.kind), k.checked);
        EXPECT_EQ(QualifiedDocumentCheck(k.kind, empty, kToday, noIssuer).problems().isEmpty(), !k.checked);
    }
}
