/*
 * Drives the perido-ledger program end to end in a fresh Workspace, whose ledger is first seeded
 * directly through the ledger library, and checks its exit codes, stdout, stderr and the PDFs it
 * writes. The first test takes one customer through October and November: statements, a partial
 * payment with a fee, a refused duplicate, balances with overdue marking, settlement, CSV export,
 * listing, chain verification, and a void followed by a reissue. Each tool call there depends on
 * the entries left by the calls before it. The second test checks that three bad statement
 * requests exit with 1, give their reason on stderr and record nothing.
 */
#include "ledger/CustomerList.h"
#include "ledger/SqliteLedgerStore.h"
#include "tests/accounts/WorkedMonth.h"
#include "tests/documents/PdfTools.h"
#include "tests/ledgertool/LedgerToolTestSupport.h"

#include <gtest/gtest.h>

using namespace accountstest;
using ledgertooltest::ToolRun;
using ledgertooltest::Workspace;

namespace {

// The worked month's delivery notes in the user's ledger and the café in the customer list.
void prepare(const Workspace& workspace) {
    // This is data/perido under the work folder, the same place the tool finds through
    // XDG_DATA_HOME as set by Workspace::start.
    QDir().mkpath(workspace.ledgerFolder());
    ledger::SqliteLedgerStore store(workspace.ledgerPath());
    ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
    // Customers are kept in the store's rows; the second argument is passed as given.
    ledger::CustomerList customers(store.rows(), QStringLiteral("hanako"));
    ASSERT_TRUE(customers.add(mimosa()).ok());
    // Beside it, a café closing on the 20th and one with nothing delivered.
    ledger::Customer poplar = mimosa();
    poplar.name = QStringLiteral("喫茶ポプラ");
    // Closing on the 20th keeps 喫茶ポプラ off a statement closing on 2026-10-31, even though it has
    // October deliveries.
    poplar.closing = ledger::ClosingDay::onDay(20);
    ASSERT_TRUE(customers.add(poplar).ok());
    // 喫茶ケヤキ copies 喫茶ミモザ's terms but gets no deliveries, so it yields no statement line.
    ledger::Customer keyaki = mimosa();
    keyaki.name = QStringLiteral("喫茶ケヤキ");
    ASSERT_TRUE(customers.add(keyaki).ok());
    recordDeliveries(store, poplar.name, october(), QStringLiteral("P10-"));
    recordDeliveries(store, mimosa().name, october(), QStringLiteral("N10-"));
    recordDeliveries(store, mimosa().name, november(), QStringLiteral("N11-"));
}

// Both streams are joined so that a failed assertion shows everything the tool printed.
QString said(const ToolRun& run) {
    return QString::fromUtf8(run.out) + run.err;
}

TEST(MoneyCommand, TheWorkedMonthFromTheCommandLine) {
    Workspace workspace;
    prepare(workspace);
    const QString mimosaName = mimosa().name;

    // October closed for every customer closing at the month's end: only 喫茶ミモザ had deliveries.
    const QString out = workspace.path(QStringLiteral("out"));
    ToolRun october =
        workspace.ledger({QStringLiteral("statement"), QStringLiteral("--all"), QStringLiteral("--closing"),
                          QStringLiteral("2026-10-31"), QStringLiteral("--dir"), out});
    ASSERT_EQ(october.exitCode, 0) << said(october).toStdString();
    // One newline means one statement line: of the three customers, only 喫茶ミモザ is billed.
    EXPECT_EQ(QString::fromUtf8(october.out).count(QLatin1Char('\n')), 1) << october.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(october.out).contains(QStringLiteral("喫茶ミモザ\t前回御請求額 0\t")));
    EXPECT_TRUE(QString::fromUtf8(october.out).contains(QStringLiteral("今回御請求額 52,380")));
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);

    // The 50,000 paid plus the 660 fee count together as 50,660 against October's 52,380, which
    // leaves 1,720 to carry forward.
    ToolRun paid =
        workspace.ledger({QStringLiteral("pay"), QStringLiteral("--party"), mimosaName,
                          QStringLiteral("--date"), QStringLiteral("2026-11-28"), QStringLiteral("--amount"),
                          QStringLiteral("50000"), QStringLiteral("--fee"), QStringLiteral("660")});
    ASSERT_EQ(paid.exitCode, 0) << said(paid).toStdString();

    const QString novemberPdf = workspace.path(QStringLiteral("november.pdf"));
    const QStringList november = {
        QStringLiteral("statement"),  QStringLiteral("--party"), mimosaName, QStringLiteral("--closing"),
        QStringLiteral("2026-11-30"), QStringLiteral("-o"),      novemberPdf};
    ToolRun issued = workspace.ledger(november);
    ASSERT_EQ(issued.exitCode, 0) << said(issued).toStdString();
    const QString text = documentstest::pdfText(novemberPdf);
    // The previous 52,380 less 50,660 received leaves 1,720; this period is 24,325 + 1,946 + 8,114
    // + 811 = 35,196; the total billed is 1,720 + 35,196 = 36,916. The due date falls at the next
    // month's end, and the registration number is the one Workspace stored.
    for (const char* figure : {"52,380", "50,660", "1,720", "24,325", "1,946", "8,114", "811", "35,196",
                               "36,916", "2026年12月31日", "T1234567890122"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure << "\n" << text.toStdString();

    // Issued again for the same period: nothing is left to put on it.
    ToolRun again = workspace.ledger(november);
    // Reusing the same arguments finds every November note already on the statement just issued,
    // so the tool refuses with exit code 1.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("まだ合計請求書に載っていないものはありません")))
        << again.err.toStdString();

    const QStringList balance = {QStringLiteral("balance"), QStringLiteral("--as-of"),
                                 QStringLiteral("2027-01-05")};
    ToolRun owed = workspace.ledger(balance);
    ASSERT_EQ(owed.exitCode, 0) << said(owed).toStdString();
    const QString owedText = QString::fromUtf8(owed.out);
    // The row shows billed 52,380 + 35,196 = 87,576, received 50,660 and remaining 36,916.
    EXPECT_TRUE(owedText.contains(QStringLiteral("喫茶ミモザ\t87,576\t50,660\t36,916\t36,916\t0\n")))
        << owedText.toStdString();
    // The statement is due 2026-12-31 and checked as of 2027-01-05, so it is 5 days overdue.
    EXPECT_TRUE(owedText.contains(
        QStringLiteral("期限 2026-12-31\t請求 35,196\t入金 0\t残 35,196\t期限超過（5 日超過）")))
        << owedText.toStdString();

    // The amount is written with a thousands separator, and the tool is expected to accept it.
    ToolRun rest = workspace.ledger({QStringLiteral("pay"), QStringLiteral("--party"), mimosaName,
                                     QStringLiteral("--date"), QStringLiteral("2027-01-04"),
                                     QStringLiteral("--amount"), QStringLiteral("36,916")});
    ASSERT_EQ(rest.exitCode, 0) << said(rest).toStdString();
    const QString settled = QString::fromUtf8(workspace.ledger(balance).out);
    EXPECT_TRUE(settled.contains(QStringLiteral("喫茶ミモザ\t87,576\t87,576\t0\t0\t0\n")))
        << settled.toStdString();
    EXPECT_FALSE(settled.contains(QStringLiteral("期限超過（")));
    const QByteArray csv = workspace
                               .ledger({QStringLiteral("balance"), QStringLiteral("--as-of"),
                                        QStringLiteral("2027-01-05"), QStringLiteral("--csv")})
                               .out;
    // The CSV starts with the UTF-8 byte order mark, and its rows end in CRLF.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // October's row shows 52,380 paid: the first 50,660 plus 1,720 of the second payment. The
    // other 35,196 of that payment settles November.
    for (const char* row : {",2026-10-31,2026-11-30,52380,52380,0,入金済,0\r\n",
                            ",2026-11-30,2026-12-31,35196,35196,0,入金済,0\r\n"})
        EXPECT_TRUE(csv.contains(row)) << csv.toStdString();

    // The payments are entries found by the list, and the whole chain holds.
    const ToolRun payments =
        workspace.ledger({QStringLiteral("list"), QStringLiteral("--kind"), QStringLiteral("入金")});
    // listedIds skips the header line, so two ids means exactly the two pay commands.
    EXPECT_EQ(ledgertooltest::listedIds(payments.out).size(), 2u) << payments.out.toStdString();
    const ToolRun verified = workspace.ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 0) << said(verified).toStdString();

    // A void of the November invoice frees its notes for the next one.
    const ToolRun statements =
        workspace.ledger({QStringLiteral("list"), QStringLiteral("--kind"), QStringLiteral("statement")});
    const std::vector<qint64> ids = ledgertooltest::listedIds(statements.out);
    // These are the October and November statements; ids.back() is taken to be November's, going
    // by the list's order.
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_EQ(workspace
                  .ledger({QStringLiteral("void"), QString::number(ids.back()), QStringLiteral("--reason"),
                           QStringLiteral("宛名の誤り")})
                  .exitCode,
              0);
    // After the void, the same November arguments succeed again, because the voided statement's
    // notes are free once more.
    const ToolRun reissued = workspace.ledger(november);
    EXPECT_EQ(reissued.exitCode, 0) << said(reissued).toStdString();
}

TEST(MoneyCommand, RefusesWhatCannotBeDone) {
    Workspace workspace;
    prepare(workspace);
    // Each case pairs its arguments with text that stderr must contain.
    const struct {
        QStringList arguments;
        const char16_t* says;
    } cases[] = {
        {{QStringLiteral("statement"), QStringLiteral("--party"), QStringLiteral("喫茶サクラ"),
          QStringLiteral("--closing"), QStringLiteral("2026-11-30")},
         u"取引先「喫茶サクラ」は取引先の一覧にありません"},
        {{QStringLiteral("statement"), QStringLiteral("--party"), QStringLiteral("喫茶ミモザ"),
          QStringLiteral("--closing"), QStringLiteral("2026-11-20")},
         u"2026年11月20日 は 喫茶ミモザ の締日（末日）ではありません"},
        {{QStringLiteral("statement"), QStringLiteral("--party"), QStringLiteral("喫茶ミモザ"),
          QStringLiteral("--closing"), QStringLiteral("2026-09-30")},
         u"まだ合計請求書に載っていないものはありません"},
    };
    // The cases are an unknown party, a date that is not 喫茶ミモザ's month-end closing, and September,
    // which has no unbilled deliveries.
    for (const auto& c : cases) {
        const ToolRun run = workspace.ledger(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(c.says))) << run.err.toStdString();
    }
    // Nothing was recorded by the refusals.
    EXPECT_TRUE(
        ledgertooltest::listedIds(
            workspace.ledger({QStringLiteral("list"), QStringLiteral("--kind"), QStringLiteral("statement")})
                .out)
            .empty());
}

} // namespace
