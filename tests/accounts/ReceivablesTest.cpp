#include "accounts/Receivables.h"

#include <gtest/gtest.h>

namespace accounts {
namespace {

// 喫茶ミモザ: October's invoice 52,380 due 11/30; 50,000 paid on 11/28 less a 660 fee;
// November's invoice 19,217 closed on 11/30, due 12/31.
const std::vector<OpenInvoice> kMimoza = {
    {10, QDate(2026, 10, 31), QDate(2026, 11, 30), 52380},
    {20, QDate(2026, 11, 30), QDate(2026, 12, 31), 19217},
};
const Payment kNovemberPayment{1, QDate(2026, 11, 28), 50000, 660};

TEST(Receivables, PaymentsGoToTheOldestInvoiceFirstAndWhatIsLeftIsOverdueAfterItsDay) {
    const CustomerBalance january = balanceOf(kMimoza, {kNovemberPayment}, QDate(2027, 1, 5));
    EXPECT_EQ(january.invoiced, 71597);
    EXPECT_EQ(january.received, 50660);
    EXPECT_EQ(january.balance, 20937);
    ASSERT_EQ(january.invoices.size(), 2u);
    EXPECT_EQ(january.invoices[0].paid, 50660);
    EXPECT_EQ(january.invoices[0].status, InvoiceStatus::Overdue);
    EXPECT_EQ(january.invoices[0].daysOverdue, 36);
    EXPECT_EQ(january.invoices[1].status, InvoiceStatus::Overdue);
    EXPECT_EQ(january.invoices[1].daysOverdue, 5);
    EXPECT_EQ(january.overdue, 1720 + 19217);

    // Before November closes only October's invoice is there: partly paid, not yet due.
    const CustomerBalance before = balanceOf(kMimoza, {kNovemberPayment}, QDate(2026, 11, 29));
    ASSERT_EQ(before.invoices.size(), 1u);
    EXPECT_EQ(before.invoices[0].status, InvoiceStatus::PartlyPaid);
    EXPECT_EQ(statusName(before.invoices[0].status), QStringLiteral("一部入金"));
    EXPECT_EQ(before.overdue, 0);

    // Paid in full on 1/4: nothing open, nothing overdue.
    const CustomerBalance paid =
        balanceOf(kMimoza, {kNovemberPayment, {2, QDate(2027, 1, 4), 20937, 0}}, QDate(2027, 1, 5));
    EXPECT_EQ(paid.balance, 0);
    EXPECT_EQ(paid.overdue, 0);
    for (const InvoiceBalance& invoice : paid.invoices)
        EXPECT_EQ(statusName(invoice.status), QStringLiteral("入金済"));
}

TEST(Receivables, AChosenInvoiceIsPaidFirstAndAnOverpaymentStaysAsCredit) {
    // 19,217 meant for November: October stays as it was.
    const CustomerBalance chosen =
        balanceOf(kMimoza, {kNovemberPayment, {2, QDate(2026, 12, 10), 19217, 0, 20}}, QDate(2026, 12, 15));
    EXPECT_EQ(chosen.invoices[0].open(), 1720);
    EXPECT_EQ(chosen.invoices[1].status, InvoiceStatus::Paid);

    const CustomerBalance ahead =
        balanceOf(kMimoza, {kNovemberPayment, {2, QDate(2026, 12, 10), 30000, 0}}, QDate(2026, 12, 15));
    EXPECT_EQ(ahead.credit, 30000 - 1720 - 19217);
    EXPECT_EQ(ahead.balance, -(30000 - 1720 - 19217));
    EXPECT_EQ(statusName(ahead.invoices[1].status), QStringLiteral("入金済"));
    // No payment at all: 未入金 until the day after the due date.
    EXPECT_EQ(statusName(balanceOf(kMimoza, {}, QDate(2026, 11, 30)).invoices[0].status),
              QStringLiteral("未入金"));
    EXPECT_EQ(statusName(balanceOf(kMimoza, {}, QDate(2026, 12, 1)).invoices[0].status),
              QStringLiteral("期限超過"));
}

} // namespace
} // namespace accounts
