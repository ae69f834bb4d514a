// perido-pdf and perido-ledger on a server ledger, as users of several computers run
// them: two users at once, the server stopped in the middle of a batch, a local ledger
// moved to the server.
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/ledgerserver/HeldAppendLock.h"
#include "tests/ledgerserver/ServerTestSupport.h"
#include "tests/ledgertool/LedgerToolTestSupport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

using ledgertooltest::listedIds;
using ledgertooltest::ToolRun;
using ledgertooltest::Workspace;
using servertest::TestDatabase;

namespace {

void chooseServer(const Workspace& work, const QString& connection) {
    platform::IniSettingsStore settings(work.configFolder());
    ASSERT_TRUE(settings
                    .write(platform::kSettingsApplication, platform::kSettingsSection,
                           ledger::kLedgerServerKey, connection)
                    .ok);
}

QStringList writeBatch(const Workspace& work, const QString& prefix, int count) {
    QStringList slips;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1%2.prf").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
        slip::Slip slip = ledgertooltest::invoiceSlip(prefix + QString::number(i), QDate(2026, 3, 1 + i % 28),
                                                      QString::number(1000 + i));
        // A number of its own: two users are two series of invoices, not one number used twice.
        slip.setText(slip::SlipField::伝票番号, QStringLiteral("%1-%2").arg(prefix).arg(i));
        slips << work.writeSlip(name, slip);
    }
    return slips;
}

int pdfCount(const QString& folder) {
    return int(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
}

std::vector<qint64> oneToN(qint64 n) {
    std::vector<qint64> ids;
    for (qint64 id = 1; id <= n; ++id)
        ids.push_back(id);
    return ids;
}

TEST(ServerRecording, TwoUsersIssuingAtOnceShareOneUnbrokenChain) {
    TestDatabase database;
    Workspace first, second;
    chooseServer(first, database.connection());
    chooseServer(second, database.connection());
    const QStringList firstSlips = writeBatch(first, QStringLiteral("a"), 100);
    const QStringList secondSlips = writeBatch(second, QStringLiteral("b"), 100);
    QProcess firstBatch, secondBatch;
    first.start(firstBatch, QStringLiteral(PERIDO_PDF),
                QStringList{QStringLiteral("-O"), first.path(QStringLiteral("out"))} + firstSlips);
    second.start(secondBatch, QStringLiteral(PERIDO_PDF),
                 QStringList{QStringLiteral("-O"), second.path(QStringLiteral("out"))} + secondSlips);
    ASSERT_TRUE(firstBatch.waitForFinished(300000));
    ASSERT_TRUE(secondBatch.waitForFinished(300000));
    EXPECT_EQ(firstBatch.exitCode(), 0) << firstBatch.readAllStandardError().toStdString();
    EXPECT_EQ(secondBatch.exitCode(), 0) << secondBatch.readAllStandardError().toStdString();
    EXPECT_EQ(pdfCount(first.path(QStringLiteral("out"))), 100);
    EXPECT_EQ(pdfCount(second.path(QStringLiteral("out"))), 100);

    const ToolRun verified = first.ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(verified.out).contains(QStringLiteral("200 件")));
    for (const Workspace* user : {&first, &second}) {
        const ToolRun listed = user->ledger({QStringLiteral("list")});
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        EXPECT_EQ(listedIds(listed.out), oneToN(200));
        // Nothing of the users' own local ledgers: all went to the server.
        EXPECT_FALSE(QFileInfo::exists(user->ledgerPath()));
    }
    const ToolRun mine =
        second.ledger({QStringLiteral("list"), QStringLiteral("--party"), QStringLiteral("a9")});
    EXPECT_EQ(listedIds(mine.out).size(), 11u); // a9, a90 … a99
}

TEST(ServerRecording, TheServerStoppedInTheMiddleOfABatchLosesNothing) {
    servertest::OwnServer server;
    ASSERT_TRUE(server.start());
    Workspace work;
    chooseServer(work, server.connection());
    const QStringList slips = writeBatch(work, QStringLiteral("s"), 60);
    const QString out = work.path(QStringLiteral("out"));
    QProcess batch;
    work.start(batch, QStringLiteral(PERIDO_PDF), QStringList{QStringLiteral("-O"), out} + slips);
    ASSERT_TRUE(batch.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (pdfCount(out) < 15 && batch.state() == QProcess::Running && waited.elapsed() < 120000)
        QThread::msleep(5);
    ASSERT_EQ(batch.state(), QProcess::Running) << "the batch ended before the server could be stopped";
    server.stop();
    ASSERT_TRUE(batch.waitForFinished(300000));
    const QString said = QString::fromUtf8(batch.readAllStandardError());
    EXPECT_EQ(batch.exitCode(), 0) << said.toStdString();
    EXPECT_EQ(pdfCount(out), 60);
    EXPECT_EQ(said.count(QStringLiteral("送信待ち")), 1) << said.toStdString();

    // Nothing waits silently, even while the server is away.
    const ToolRun away = work.ledger({QStringLiteral("list")});
    EXPECT_EQ(away.exitCode, 1);
    EXPECT_TRUE(away.err.contains(QStringLiteral("件の記録が発行履歴のサーバーへの送信を待っています")))
        << away.err.toStdString();

    ASSERT_TRUE(server.start());
    const ToolRun verified = work.ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    EXPECT_TRUE(verified.err.contains(QStringLiteral("送信しました"))) << verified.err.toStdString();
    const ToolRun listed = work.ledger({QStringLiteral("list")});
    EXPECT_EQ(listedIds(listed.out), oneToN(60));
    EXPECT_FALSE(QString::fromUtf8(listed.out).contains(QStringLiteral("送信待ち")));
    // In the order of issue: the slips were given in order of their names.
    const QStringList lines = QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 5, 5), QStringLiteral("s0 御中"));
    EXPECT_EQ(lines[60].section(QLatin1Char('\t'), 5, 5), QStringLiteral("s59 御中"));
}

// Receipts without a number, as a new slip starts.
QStringList writeUnnumbered(const Workspace& work, const QString& prefix, int count) {
    QStringList slips;
    for (int i = 0; i < count; ++i) {
        slip::Slip slip = ledgertooltest::invoiceSlip(prefix + QString::number(i), QDate(2026, 3, 1 + i % 28),
                                                      QString::number(1000 + i));
        slip.setText(slip::SlipField::伝票番号, QString());
        slips << work.writeSlip(QStringLiteral("%1%2.prf").arg(prefix).arg(i, 3, 10, QLatin1Char('0')), slip);
    }
    return slips;
}

QStringList receiptArguments(const Workspace& work) {
    return {QStringLiteral("-d"),      QStringLiteral("receipt"), QStringLiteral("--rules"),
            QStringLiteral("current"), QStringLiteral("-O"),      work.path(QStringLiteral("out"))};
}

QString numberOf(const QString& slip) {
    return files::readSlipFile(slip).content.text(slip::SlipField::伝票番号);
}

// Two users issuing receipts at once on two computers, numbered by the office's pattern:
// every receipt a number of its own, none missing, each slip holding the number its receipt
// carries; a voided number is not given again.
TEST(ServerRecording, TwoUsersNumberingAtOnceGetEveryNumberOnceWithoutAGap) {
    TestDatabase database;
    Workspace first, second;
    chooseServer(first, database.connection());
    chooseServer(second, database.connection());
    const ToolRun set =
        first.ledger({QStringLiteral("numbering"), QStringLiteral("receipt"), QStringLiteral("R-{NNNN}")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QStringList firstSlips = writeUnnumbered(first, QStringLiteral("a"), 100);
    const QStringList secondSlips = writeUnnumbered(second, QStringLiteral("b"), 100);
    QProcess firstBatch, secondBatch;
    first.start(firstBatch, QStringLiteral(PERIDO_PDF), receiptArguments(first) + firstSlips);
    second.start(secondBatch, QStringLiteral(PERIDO_PDF), receiptArguments(second) + secondSlips);
    ASSERT_TRUE(firstBatch.waitForFinished(300000));
    ASSERT_TRUE(secondBatch.waitForFinished(300000));
    EXPECT_EQ(firstBatch.exitCode(), 0) << firstBatch.readAllStandardError().toStdString();
    EXPECT_EQ(secondBatch.exitCode(), 0) << secondBatch.readAllStandardError().toStdString();

    const ToolRun listed = second.ledger({QStringLiteral("list")});
    ASSERT_EQ(listedIds(listed.out), oneToN(200)) << listed.err.toStdString();
    QHash<QString, QString> numberOfParty; // 発行先 → 伝票番号, as recorded
    const QStringList lines = QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        numberOfParty.insert(lines[i].section(QLatin1Char('\t'), 5, 5).section(QLatin1Char(' '), 0, 0),
                             lines[i].section(QLatin1Char('\t'), 4, 4));
    QStringList numbers = numberOfParty.values();
    numbers.sort();
    QStringList expected;
    for (int n = 1; n <= 200; ++n)
        expected << QStringLiteral("R-%1").arg(n, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);
    for (const auto& [prefix, slips] :
         {std::pair{QStringLiteral("a"), firstSlips}, std::pair{QStringLiteral("b"), secondSlips}})
        for (qsizetype i = 0; i < slips.size(); ++i)
            EXPECT_EQ(numberOf(slips[i]), numberOfParty.value(prefix + QString::number(i)))
                << slips[i].toStdString();

    // The newest receipt voided: its number stays taken.
    const ToolRun voided = first.ledger({QStringLiteral("void"), QStringLiteral("200"),
                                         QStringLiteral("--reason"), QStringLiteral("書き損じ")});
    ASSERT_EQ(voided.exitCode, 0) << voided.err.toStdString();
    const QStringList more = writeUnnumbered(first, QStringLiteral("c"), 1);
    const ToolRun again = first.pdf(receiptArguments(first) + more);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(numberOf(more[0]), QStringLiteral("R-0201"));
}

// While the server is away no number is taken: a slip without one is not issued and says
// why, while a slip with its number typed is issued and waits in the queue.
TEST(ServerRecording, NoNumberIsTakenWhileTheServerIsAwayAndNothingIsIssuedWithoutOne) {
    servertest::OwnServer server;
    ASSERT_TRUE(server.start());
    Workspace work;
    chooseServer(work, server.connection());
    ASSERT_EQ(
        work.ledger({QStringLiteral("numbering"), QStringLiteral("receipt"), QStringLiteral("R-{NNNN}")})
            .exitCode,
        0);
    server.stop();
    const QStringList unnumbered = writeUnnumbered(work, QStringLiteral("u"), 1);
    const QStringList typed = writeBatch(work, QStringLiteral("t"), 1);
    const ToolRun printed = work.pdf(receiptArguments(work) + unnumbered + typed);
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.err.contains(
        QStringLiteral("伝票番号を採番できないため、書き出しませんでした（発行していません）")))
        << printed.err.toStdString();
    EXPECT_EQ(pdfCount(work.path(QStringLiteral("out"))), 1);
    EXPECT_FALSE(QFileInfo::exists(work.path(QStringLiteral("out/u000.pdf"))));
    EXPECT_EQ(numberOf(unnumbered[0]), QString());

    ASSERT_TRUE(server.start());
    const ToolRun listed = work.ledger({QStringLiteral("list")});
    EXPECT_EQ(listedIds(listed.out), oneToN(1)) << listed.err.toStdString();
}

TEST(ServerRecording, AHeldLockDoesNotFreezePerido_pdfItsIssueWaitsInTheQueue) {
    TestDatabase database;
    Workspace work;
    chooseServer(work, database.connection());
    const QStringList slips = writeBatch(work, QStringLiteral("h"), 3);
    const QString out = work.path(QStringLiteral("out"));
    ASSERT_EQ(work.pdf({QStringLiteral("-O"), out, slips[0]}).exitCode, 0);
    servertest::HeldAppendLock held(database.connection());
    QElapsedTimer timer;
    timer.start();
    const ToolRun printed = work.pdf({QStringLiteral("-O"), out, slips[1], slips[2]});
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_EQ(pdfCount(out), 3);
    EXPECT_EQ(printed.err.count(QStringLiteral("発行履歴のサーバーが時間内に記録を終えられなかったため")), 1)
        << printed.err.toStdString();
    held.release();
    const ToolRun listed = work.ledger({QStringLiteral("list")});
    EXPECT_EQ(listedIds(listed.out), oneToN(3)) << listed.err.toStdString();
}

TEST(ServerRecording, ALocalLedgerCopiedToTheServerKeepsItsRowsAndHashes) {
    TestDatabase database;
    Workspace work;
    constexpr int kEntries = 1000;
    {
        ledger::SqliteLedgerStore local(work.ledgerPath());
        ASSERT_TRUE(local.open(ledger::LedgerStore::Access::Record).ok());
        for (int i = 0; i < kEntries; ++i)
            ASSERT_TRUE(
                local
                    .append(ledgertest::issue(
                        QStringLiteral("取引先%1").arg(i % 37),
                        QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 1000 + i))
                    .ok());
        ASSERT_TRUE(local.voidEntry(5, QStringLiteral("二重発行")).ok());
    }
    const ToolRun unset = work.ledger({QStringLiteral("copy"), QStringLiteral("--to-server")});
    EXPECT_EQ(unset.exitCode, 1);
    EXPECT_TRUE(unset.err.contains(QStringLiteral("ledgerserver")));

    chooseServer(work, database.connection());
    const ToolRun copied = work.ledger({QStringLiteral("copy"), QStringLiteral("--to-server")});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(copied.out).contains(QStringLiteral("1001 件")));

    ledger::SqliteLedgerStore local(work.ledgerPath());
    ASSERT_TRUE(local.open(ledger::LedgerStore::Access::Read).ok());
    const auto rows = ledger::LedgerChain(local).chainedRows(1, kEntries + 10);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), size_t(kEntries + 1));
    ledger::PgConnection db;
    ASSERT_TRUE(db.connect(ledger::serverParameters(database.connection())->parameters).ok());
    const ledger::PgResult there = db.exec("SELECT e.*, d.slip, d.pdf FROM ledger_entries e LEFT JOIN "
                                           "ledger_documents d ON d.entry = e.id ORDER BY e.id");
    ASSERT_TRUE(there.ok()) << there.error().toStdString();
    ASSERT_EQ(there.rows(), kEntries + 1);
    for (int row = 0; row < there.rows(); ++row) {
        const ledger::ChainedRow& mine = (*rows)[size_t(row)];
        for (int column = 0; column < ledger::kEntryColumnCount; ++column)
            ASSERT_EQ(there.raw(row, column, ledger::isBlobEntryColumn(column)), mine.fields[size_t(column)])
                << "entry " << row + 1 << " column " << column;
        ASSERT_EQ(there.raw(row, ledger::kEntryColumnCount + 1, true),
                  mine.files ? std::optional<QByteArray>(mine.files->pdf) : std::nullopt);
    }
    EXPECT_EQ(work.ledger({QStringLiteral("verify")}).exitCode, 0);
    const ToolRun listed =
        work.ledger({QStringLiteral("list"), QStringLiteral("--party"), QStringLiteral("取引先3")});
    EXPECT_EQ(listedIds(listed.out).size(), 8u * 27u); // 取引先3 and 取引先30 … 取引先36

    // Again: the server holds the same entries, nothing is added.
    const ToolRun again = work.ledger({QStringLiteral("copy"), QStringLiteral("--to-server")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(again.out).contains(QStringLiteral("0 件の記録")));

    // A server ledger that began otherwise is left as it is.
    TestDatabase other;
    {
        QTemporaryDir home;
        ledger::PgLedgerStore server(other.connection(), home.filePath(QStringLiteral("queue.sqlite3")));
        ASSERT_TRUE(server.open(ledger::LedgerStore::Access::Record).ok());
        ASSERT_TRUE(server.append(ledgertest::issue(QStringLiteral("別の店"), "2026-01-01", 1)).ok());
    }
    chooseServer(work, other.connection());
    const ToolRun refused = work.ledger({QStringLiteral("copy"), QStringLiteral("--to-server")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("異なります"))) << refused.err.toStdString();
    EXPECT_EQ(listedIds(work.ledger({QStringLiteral("list")}).out).size(), 1u);
}

} // namespace
