// Payments and months' invoices recorded on a server ledger by two users at once.
#include "ledger/CustomerList.h"
#include "ledger/PgLedgerStore.h"
#include "tests/accounts/WorkedMonth.h"
#include "tests/documents/PdfTools.h"
#include "tests/ledgerserver/ServerTestSupport.h"
#include "tests/ledgertool/LedgerToolTestSupport.h"

using namespace accountstest;
using ledgertooltest::ToolRun;
using ledgertooltest::Workspace;
using servertest::TestDatabase;

namespace {

TEST(ServerMoney, TwoUsersRecordingPaymentsAndInvoicesAtOnceShareOneChainAndOneBalance) {
    TestDatabase database;
    QTemporaryDir home;
    const QStringList cafes = {mimosa().name, QStringLiteral("喫茶ポプラ")};
    {
        ledger::PgLedgerStore server(database.connection(), home.filePath(QStringLiteral("queue.sqlite3")));
        ASSERT_TRUE(server.open(ledger::LedgerStore::Access::Record).ok());
        ledger::CustomerList customers(server.rows(), QStringLiteral("hanako"));
        for (const QString& cafe : cafes) {
            ledger::Customer customer = mimosa();
            customer.name = cafe;
            ASSERT_TRUE(customers.add(customer).ok());
            recordDeliveries(server, cafe, october(), cafe + QStringLiteral("-10-"));
            recordDeliveries(server, cafe, november(), cafe + QStringLiteral("-11-"));
        }
    }
    Workspace users[2];
    QProcess runs[2];
    for (int u = 0; u < 2; ++u) {
        platform::IniSettingsStore settings(users[u].configFolder());
        ASSERT_TRUE(settings
                        .write(platform::kSettingsApplication, platform::kSettingsSection,
                               ledger::kLedgerServerKey, database.connection())
                        .ok);
        // Each user closes October for one café, records fifteen of its payments and closes November.
        const QString script = QStringLiteral(
            "set -e; \"$0\" statement --party \"$1\" --closing 2026-10-31 -o october.pdf;"
            " for day in $(seq 1 15); do"
            " \"$0\" pay --party \"$1\" --date 2026-11-$(printf %02d $day) --amount 1000 --fee 0; done;"
            " \"$0\" statement --party \"$1\" --closing 2026-11-30 -o november.pdf");
        users[u].start(runs[u], QStringLiteral("sh"),
                       {QStringLiteral("-c"), script, QStringLiteral(PERIDO_LEDGER), cafes[u]});
    }
    for (int u = 0; u < 2; ++u) {
        ASSERT_TRUE(runs[u].waitForFinished(300000));
        EXPECT_EQ(runs[u].exitCode(), 0) << runs[u].readAllStandardError().toStdString();
    }

    const ToolRun verified = users[0].ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    // 18 notes, 4 invoices and 30 payments, in one chain.
    EXPECT_TRUE(QString::fromUtf8(verified.out).contains(QStringLiteral("52 件")))
        << verified.out.toStdString();
    const QStringList balance = {QStringLiteral("balance"), QStringLiteral("--as-of"),
                                 QStringLiteral("2027-01-05")};
    const ToolRun first = users[0].ledger(balance);
    const ToolRun second = users[1].ledger(balance);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, second.out);
    for (const QString& cafe : cafes)
        EXPECT_TRUE(QString::fromUtf8(first.out).contains(
            cafe + QStringLiteral("\t87,576\t15,000\t72,576\t72,576\t0\n")))
            << first.out.toStdString();
    // Each November invoice carried what its café paid in November.
    const QString text = documentstest::pdfText(users[0].path(QStringLiteral("november.pdf")));
    for (const char* figure : {"52,380", "15,000", "37,380", "72,576"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(figure))) << figure << "\n" << text.toStdString();
}

} // namespace
