#include "documents/ExtraLinesCheck.h"
#include "documents/PageBuilder.h"
#include "slip/Slip.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using slip::SlipField;
using namespace documents;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Returns "<missing>" for an absent item, so a lookup failure shows in the failed comparison.
QString text(const DocumentPage& page, const QString& name) {
    const PageItem* item = page.find(name);
    return item ? item->text : QStringLiteral("<missing>");
}

// Fills name, quantity and price of line n.
void setLine(slip::Slip& slip, int n, const QString& name, const QString& quantity, const QString& price) {
    slip.setText(slip::名称(n), name);
    slip.setText(slip::数量(n), quantity);
    slip.setText(slip::単価(n), price);
}

struct LineCase {
    const char* quantity;
    const char* price;
    const char* amount; // "*" for a line that counts for nothing
};

class VoucherLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(VoucherLineTest, ComputesItsOwnAmountInPlainDigits) {
    const LineCase c = GetParam();
    slip::Slip slip;
    setLine(slip, 1, QStringLiteral("品物"), QString::fromUtf8(c.quantity), QString::fromUtf8(c.price));
    // The slip's own computed amount is not what the voucher shows.
    slip.setText(SlipField::合計1, QStringLiteral("999,999"));
    testsupport::MemorySettingsStore settings;
    const DocumentPage page = buildVoucherPage(DocumentKind::DepositSlip, slip, settings);
    // "*" marks an invalid line, whose name and total are then left empty.
    const bool valid = QString::fromUtf8(c.amount) != QStringLiteral("*");
    EXPECT_EQ(text(page, QStringLiteral("合計1")), QString::fromUtf8(c.amount));
    EXPECT_EQ(text(page, QStringLiteral("商品名1")), valid ? QStringLiteral("品物") : QString());
    EXPECT_EQ(text(page, QStringLiteral("税込合計金額1")), valid ? QString::fromUtf8(c.amount) : QString());
}

// 2.5×3=7.5 shows 8, and both -1.5×1 and 0.5×-3 show -2, so halves round away from zero. Commas
// and surrounding spaces are accepted, and 99999×9999999999=999989999900001 stays exact. An empty
// or non-numeric value or a full-width digit makes the line invalid, while a zero amount stays
// valid.
INSTANTIATE_TEST_SUITE_P(Lines, VoucherLineTest,
                         ::testing::Values(LineCase{"3", "500", "1500"}, LineCase{"2.5", "3", "8"},
                                           LineCase{"-1.5", "1", "-2"}, LineCase{"1,000", "1,050", "1050000"},
                                           LineCase{" 0.5 ", "-3", "-2"}, LineCase{"0", "500", "0"},
                                           LineCase{"99999", "9999999999", "999989999900001"},
                                           LineCase{"3", "", "*"}, LineCase{"", "500", "*"},
                                           LineCase{"2", "abc", "*"}, LineCase{"１", "500", "*"}));

TEST(VoucherPageTest, AddsLinesOneToFiveOnlyAndIgnoresTaxAndMarks) {
    slip::Slip slip;
    setLine(slip, 1, QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("500"));
    setLine(slip, 3, QStringLiteral("C"), QStringLiteral("2.5"), QStringLiteral("3"));
    setLine(slip, 4, QStringLiteral("D"), QStringLiteral("2"), QString());
    setLine(slip, 5, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("-8"));
    setLine(slip, 6, QStringLiteral("F"), QStringLiteral("100"), QStringLiteral("100"));
    // The check mark, tax flag, rate and the slip's own total have no effect on the voucher.
    slip.setCheck(1, true);
    slip.setTax1(false);
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setText(SlipField::税込合計金額, QStringLiteral("12,345"));
    testsupport::MemorySettingsStore settings;
    const DocumentPage page = buildVoucherPage(DocumentKind::PaymentSlip, slip, settings);
    const QStringList amounts{QStringLiteral("1500"), QStringLiteral("*"), QStringLiteral("8"),
                              QStringLiteral("*"), QStringLiteral("-8")};
    const QStringList names{QStringLiteral("A"), QString(), QStringLiteral("C"), QString(),
                            QStringLiteral("E")};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(text(page, QStringLiteral("合計%1").arg(n)), amounts[n - 1]) << n;
        EXPECT_EQ(text(page, QStringLiteral("商品名%1").arg(n)), names[n - 1]) << n;
    }
    EXPECT_EQ(text(page, QStringLiteral("税込合計金額1")), QStringLiteral("1500"));
    EXPECT_EQ(page.find(QStringLiteral("合計6")), nullptr);
}

TEST(VoucherPageTest, NoValidLineLeavesTheTotalEmptyAndZeroAmountsStillCount) {
    slip::Slip slip;
    testsupport::MemorySettingsStore settings;
    // An empty slip gives "*" on every line and an empty total.
    DocumentPage page = buildVoucherPage(DocumentKind::DepositSlip, slip, settings);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(text(page, QStringLiteral("合計%1").arg(n)), QStringLiteral("*"));
    EXPECT_EQ(text(page, QStringLiteral("税込合計金額1")), QString());

    setLine(slip, 2, QStringLiteral("値引"), QStringLiteral("1"), QStringLiteral("-100"));
    setLine(slip, 4, QStringLiteral("加算"), QStringLiteral("1"), QStringLiteral("100"));
    page = buildVoucherPage(DocumentKind::DepositSlip, slip, settings);
    // -100 + 100 gives "0", so valid lines summing to zero differ from having no valid line.
    EXPECT_EQ(text(page, QStringLiteral("税込合計金額1")), QStringLiteral("0"));
}

TEST(VoucherPageTest, FillsTheHeaderAndTheKindsOwnCaptions) {
    slip::Slip slip;
    slip.setText(SlipField::年, QStringLiteral("平成18"));
    slip.setText(SlipField::月, QStringLiteral("5"));
    slip.setText(SlipField::日, QStringLiteral("4"));
    slip.setText(SlipField::伝票番号, QStringLiteral("0012"));
    slip.setText(SlipField::発行先, QStringLiteral("山田商店"));
    slip.setText(SlipField::科目, QStringLiteral("売上"));
    testsupport::MemorySettingsStore settings;

    const DocumentPage deposit = buildVoucherPage(DocumentKind::DepositSlip, slip, settings);
    // Page size, kind captions and the left edge of Color_Mod differ between the two kinds.
    EXPECT_EQ(QSize(deposit.width(), deposit.height()), QSize(7155, 6015));
    EXPECT_EQ(text(deposit, QStringLiteral("Label1")), QStringLiteral("入金伝票"));
    EXPECT_EQ(text(deposit, QStringLiteral("Label3")), QStringLiteral("入金先"));
    EXPECT_EQ(text(deposit, QStringLiteral("発行日")), QStringLiteral("平成18 年 5 月 4 日"));
    EXPECT_EQ(text(deposit, QStringLiteral("伝票番号")), QStringLiteral("0012"));
    EXPECT_EQ(text(deposit, QStringLiteral("発行先")), QStringLiteral("山田商店"));
    EXPECT_EQ(text(deposit, QStringLiteral("科目")), QStringLiteral("売上"));
    // No honorific is set yet, so Label4 is empty.
    EXPECT_EQ(text(deposit, QStringLiteral("Label4")), QString()); // no honorific
    EXPECT_EQ(deposit.find(QStringLiteral("Color_Mod"))->left, 1560);

    slip.setText(SlipField::敬称, QStringLiteral("様"));
    const DocumentPage payment = buildVoucherPage(DocumentKind::PaymentSlip, slip, settings);
    EXPECT_EQ(QSize(payment.width(), payment.height()), QSize(7185, 6090));
    EXPECT_EQ(text(payment, QStringLiteral("Label1")), QStringLiteral("出金伝票"));
    EXPECT_EQ(text(payment, QStringLiteral("Label3")), QStringLiteral("出金先"));
    EXPECT_EQ(text(payment, QStringLiteral("Label4")), QStringLiteral("様"));
    EXPECT_EQ(payment.find(QStringLiteral("Color_Mod"))->left, 1440);
}

TEST(VoucherPageTest, TheKindsColourGoesToEveryLineAndTheCaptionsButNotTheData) {
    slip::Slip slip;
    slip.setText(SlipField::敬称, QStringLiteral("殿"));
    testsupport::MemorySettingsStore settings;
    // Only the deposit slip's colour key is set; the assertions show this value turns its lines
    // and captions red.
    settings.write(QStringLiteral("perido"), QStringLiteral("setting"), QStringLiteral("nyukin_Color"),
                   QStringLiteral("255"));
    // The Text items that take the kind's colour; every other text, the data, stays black.
    const QStringList captions{
        QStringLiteral("Label1"),  QStringLiteral("Label12"), QStringLiteral("Label11"),
        QStringLiteral("Label10"), QStringLiteral("Label9"),  QStringLiteral("Label8"),
        QStringLiteral("Label3"),  QStringLiteral("Label2"),  QStringLiteral("Label4"),
        QStringLiteral("Label5"),  QStringLiteral("Label6"),  QStringLiteral("Label7")};

    const DocumentPage red = buildVoucherPage(DocumentKind::DepositSlip, slip, settings);
    int lines = 0;
    for (const PageItem& item : red.items()) {
        if (item.kind == PageItemKind::Line) {
            ++lines;
            EXPECT_EQ(item.color, QColor(Qt::red));
        } else if (item.kind == PageItemKind::Text) {
            EXPECT_EQ(item.color, captions.contains(item.name) ? QColor(Qt::red) : QColor(Qt::black))
                << item.name;
        }
    }
    // More than 30 line items were checked, so the colour covers the whole ruling.
    EXPECT_GT(lines, 30);

    // The payment slip reads its own key.
    const DocumentPage black = buildVoucherPage(DocumentKind::PaymentSlip, slip, settings);
    for (const PageItem& item : black.items())
        if (item.kind != PageItemKind::Control)
            EXPECT_EQ(item.color, QColor(Qt::black)) << item.name;
}

// The question names the slip it is asked on; otherwise the text is the same.
const QString kExtraLinesDeposit = QStringLiteral(
    "6行目以降にデータが入っています。入金伝票は上5行のみが印刷及び合計計算の対象です。印刷を続行しますか？");
const QString kExtraLinesPayment = QStringLiteral(
    "6行目以降にデータが入っています。出金伝票は上5行のみが印刷及び合計計算の対象です。印刷を続行しますか？");

TEST(ExtraLinesCheckTest, AsksOnlyWhenLinesSixToTenHoldDataAndNoMeansClose) {
    // Both kinds run the same checks with their own wording of the question.
    for (const auto& [kind, question] : {std::pair{DocumentKind::DepositSlip, kExtraLinesDeposit},
                                         std::pair{DocumentKind::PaymentSlip, kExtraLinesPayment}}) {
        slip::Slip slip;
        setLine(slip, 5, QStringLiteral("五"), QStringLiteral("1"), QStringLiteral("1"));
        testsupport::ScriptedPrompter prompter;
        documents::ExtraLinesCheck check(kind, slip, prompter);
        EXPECT_TRUE(check.run());

        for (SlipField field : {slip::名称(7), slip::数量(10), slip::単価(6)}) {
            slip::Slip other;
            other.setText(field, QStringLiteral("1"));
            documents::ExtraLinesCheck otherCheck(kind, other, prompter);
            // Yes lets printing go on; the expectation is queued before run raises it.
            prompter.expect(question, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes);
            EXPECT_TRUE(otherCheck.run()) << slip::fieldName(field);
            // Every activation asks again.
            prompter.expect(question, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);
            EXPECT_FALSE(otherCheck.run()) << slip::fieldName(field);
        }
    }
}

// A prompter whose question reactivates the window, as a real message box does.
class ReenteringPrompter : public platform::Prompter {
public:
    // The check to run again from inside ask; it must be set before the outer run.
    documents::ExtraLinesCheck* check = nullptr;
    int asked = 0;
    bool innerResult = false;
    // Counts each question and runs the check again while the question is open, then answers No.
    MessageAnswer ask(const QString&, MessageIcon, MessageButtons, const QString&) override {
        ++asked;
        innerResult = check->run();
        return MessageAnswer::No;
    }
};

TEST(ExtraLinesCheckTest, AnActivationWhileTheQuestionIsUpAsksNothing) {
    slip::Slip slip;
    slip.setText(slip::名称(8), QStringLiteral("八"));
    ReenteringPrompter prompter;
    documents::ExtraLinesCheck check(DocumentKind::PaymentSlip, slip, prompter);
    prompter.check = &check;
    // The outer run asks once and gets No. The inner run, made while the question is open, asks
    // nothing and returns true, so asked stays 1.
    EXPECT_FALSE(check.run());
    EXPECT_EQ(prompter.asked, 1);
    EXPECT_TRUE(prompter.innerResult);
}

} // namespace
