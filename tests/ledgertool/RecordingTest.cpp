// perido-pdf's recording under faults: a kill, two batches at once, a read-only ledger.
#include "tests/ledgertool/LedgerToolTestSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <sys/stat.h>

using ledgertooltest::listedIds;
using ledgertooltest::ToolRun;
using ledgertooltest::Workspace;

namespace {

// Writes count slips named prefix plus a three-digit zero-padded index and returns the paths
// writeSlip gives back, in index order. For prefix "k" and i = 7 this gives "k007.prf", dated
// 2026-03-08, with "1007" as its third argument and slip number "k-7". The day cycles through i %
// 28, so i = 28 falls back to March 1.
QStringList writeBatch(const Workspace& work, const QString& prefix, int count) {
    QStringList slips;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1%2.prf").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
        slip::Slip slip = ledgertooltest::invoiceSlip(prefix + QString::number(i), QDate(2026, 3, 1 + i % 28),
                                                      QString::number(1000 + i));
        // A number of its own: two batches are two series of invoices, not one number used twice.
        slip.setText(slip::SlipField::伝票番号, QStringLiteral("%1-%2").arg(prefix).arg(i));
        slips << work.writeSlip(name, slip);
    }
    return slips;
}

// Counts only regular files ending in .pdf directly inside folder. A folder that does not exist
// yet gives an empty list and so zero, which the polling loop below meets before the batch has
// created its output folder.
int pdfCount(const QString& folder) {
    return int(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
}

TEST(Recording, AKillInTheMiddleOfABatchLeavesWholeEntriesEachWithItsPdf) {
    Workspace work;
    const QStringList slips = writeBatch(work, QStringLiteral("k"), 200);
    const QString out = work.path(QStringLiteral("out"));
    QProcess batch;
    work.start(batch, QStringLiteral(PERIDO_PDF), QStringList{QStringLiteral("-O"), out} + slips);
    ASSERT_TRUE(batch.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Polls every 5 ms until 40 PDFs exist, the batch ends by itself, or two minutes pass. Only a
    // batch that ended by itself fails the assertion below; after a timeout the batch is still
    // killed.
    while (pdfCount(out) < 40 && batch.state() == QProcess::Running && waited.elapsed() < 120000)
        QThread::msleep(5);
    ASSERT_EQ(batch.state(), QProcess::Running) << "the batch ended before it could be killed";
    ::kill(static_cast<pid_t>(batch.processId()), SIGKILL);
    batch.waitForFinished();

    // verify must pass after the kill, so the kill may not leave a broken ledger behind.
    const ToolRun verified = work.ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    const std::vector<qint64> ids = listedIds(work.ledger({QStringLiteral("list")}).out);
    const int written = pdfCount(out);
    // At least 39 because when the loop saw 40 PDFs, the 40th may have been placed but not yet
    // recorded. Fewer than 200 because the batch was still running when it was killed.
    EXPECT_GE(ids.size(), 39u);
    EXPECT_LT(ids.size(), 200u);
    // The PDF is put in place before it is recorded: at most the one being recorded is not.
    EXPECT_TRUE(int(ids.size()) == written || int(ids.size()) == written - 1) << ids.size() << " " << written;

    // The ledger goes on from there.
    ASSERT_EQ(work.pdf({QStringLiteral("-O"), work.path(QStringLiteral("more")), slips.first()}).exitCode, 0);
    // A fresh run into another folder records on top of what the killed run left, and verify must
    // still pass.
    EXPECT_EQ(work.ledger({QStringLiteral("verify")}).exitCode, 0);
}

TEST(Recording, TwoBatchesAtOnceRecordEveryEntryInOneWholeChain) {
    Workspace work;
    const QStringList first = writeBatch(work, QStringLiteral("a"), 40);
    const QStringList second = writeBatch(work, QStringLiteral("b"), 40);
    QProcess one;
    QProcess two;
    // Both runs are started before either is awaited, so their recording overlaps. Separate output
    // folders keep their PDFs from landing on one another.
    work.start(one, QStringLiteral(PERIDO_PDF),
               QStringList{QStringLiteral("-O"), work.path(QStringLiteral("one"))} + first);
    work.start(two, QStringLiteral(PERIDO_PDF),
               QStringList{QStringLiteral("-O"), work.path(QStringLiteral("two"))} + second);
    ASSERT_TRUE(one.waitForFinished(300000));
    ASSERT_TRUE(two.waitForFinished(300000));
    EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
    EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardError().toStdString();

    const ToolRun verified = work.ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    // 40 + 40 = 80: no entry of either batch may be lost, even though the two batches wrote at
    // once.
    EXPECT_EQ(listedIds(work.ledger({QStringLiteral("list")}).out).size(), 80u);
    // The party filter "b" must select exactly the 40 entries made from the b-prefixed slips and
    // none of the a-prefixed ones.
    EXPECT_EQ(
        listedIds(work.ledger({QStringLiteral("list"), QStringLiteral("--party"), QStringLiteral("b")}).out)
            .size(),
        40u);
}

TEST(Recording, AReadOnlyLedgerFolderStillGetsThePdfsAndSaysSoOnce) {
    Workspace work;
    work.openToEveryone();
    const QStringList slips = writeBatch(work, QStringLiteral("r"), 2);
    for (const QString& slip : slips)
        QFile::setPermissions(slip, QFileDevice::Permissions(0x6644));
    // The folder is created first so that its owner and mode can be set before the tool runs.
    QDir().mkpath(work.ledgerFolder());
    // When the test runs as root, the folder is handed to uid and gid 65534 before its mode is
    // narrowed.
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(work.ledgerFolder()).constData(), 65534, 65534), 0);
    // Mode 0500 leaves the folder readable and searchable by its owner but not writable, so
    // recording cannot create or change anything in it.
    ASSERT_EQ(::chmod(QFile::encodeName(work.ledgerFolder()).constData(), 0500), 0);
    const QString out = work.path(QStringLiteral("out"));
    QDir().mkpath(out);
    QFile::setPermissions(out, QFileDevice::Permissions(0x7777));

    const ToolRun run = work.pdf(QStringList{QStringLiteral("-O"), out} + slips, true);

    // Both PDFs are written, yet the run exits 1: failing to record counts as a failure of the
    // run.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(pdfCount(out), 2);
    // One error line for the whole run, not one per slip. It says the PDFs of this run will not be
    // recorded and ends with the ledger's path.
    ASSERT_EQ(run.errLines().size(), 1) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("perido-pdf: 発行履歴に記録できません。PDF は書き出しましたが、"
                                          "この実行で書き出す PDF は記録されません: ") +
                           work.ledgerPath()))
        << run.err.toStdString();
}

TEST(Recording, TriggersThatDropEntriesMakeRecordingFailNamingThem) {
    Workspace work;
    const QStringList slips = writeBatch(work, QStringLiteral("t"), 2);
    const QString out = work.path(QStringLiteral("out"));
    // The first slip is recorded normally so that entry 1 exists for the void below.
    ASSERT_EQ(work.pdf({QStringLiteral("-O"), out, slips[0]}).exitCode, 0);
    // In SQLite, RAISE(IGNORE) in a BEFORE INSERT trigger skips the row without raising an error.
    // The tool must therefore notice by itself that its insert into entries or documents did not
    // happen.
    work.sqlite(
        QStringLiteral("CREATE TRIGGER a BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); END;"
                       "CREATE TRIGGER b BEFORE INSERT ON documents BEGIN SELECT RAISE(IGNORE); END;"));
    const ToolRun printed = work.pdf({QStringLiteral("-O"), out, slips[1]});
    // The error must name both triggers, joined by "、".
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.err.contains(QStringLiteral("トリガー a、トリガー b"))) << printed.err.toStdString();
    // Voiding entry 1, which was recorded before the triggers existed, must fail in the same way
    // and must not print its confirmation.
    const ToolRun voided = work.ledger(
        {QStringLiteral("void"), QStringLiteral("1"), QStringLiteral("--reason"), QStringLiteral("誤り")});
    EXPECT_EQ(voided.exitCode, 1);
    EXPECT_TRUE(voided.err.contains(QStringLiteral("トリガー a、トリガー b"))) << voided.err.toStdString();
    EXPECT_FALSE(voided.out.contains("取り消しました"));
}

TEST(Recording, DraftsAreNotRecordedAndACombinedFileIsOneEntryASlipEachHoldingTheFileSent) {
    Workspace work;
    const QStringList slips = writeBatch(work, QStringLiteral("c"), 3);
    // With --no-record the three drafts are written but nothing is recorded, so the list below is
    // empty.
    const ToolRun draft = work.pdf(QStringList{QStringLiteral("--no-record"), QStringLiteral("-O"),
                                               work.path(QStringLiteral("drafts"))} +
                                   slips);
    ASSERT_EQ(draft.exitCode, 0) << draft.err.toStdString();
    EXPECT_TRUE(listedIds(work.ledger({QStringLiteral("list")}).out).empty());

    // One combined file made from three slips gives three entries. Their ids are 1, 2 and 3
    // because the drafts took no id.
    const ToolRun combined = work.pdf(
        QStringList{QStringLiteral("--combine"), QStringLiteral("-o"), work.path(QStringLiteral("all.pdf"))} +
        slips);
    ASSERT_EQ(combined.exitCode, 0) << combined.err.toStdString();
    EXPECT_EQ(listedIds(work.ledger({QStringLiteral("list")}).out), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(work.ledger({QStringLiteral("verify")}).exitCode, 0);
    // Each slip's document is the file that was sent, byte for byte.
    QFile sent(work.path(QStringLiteral("all.pdf")));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    const QByteArray sentBytes = sent.readAll();
    // Export writes one PDF per entry, and each must equal all.pdf byte for byte.
    const ToolRun exported =
        work.ledger({QStringLiteral("export"), QStringLiteral("--dir"), work.path(QStringLiteral("out"))});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QStringList pdfs = QDir(work.path(QStringLiteral("out"))).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 3);
    for (const QString& name : pdfs) {
        QFile pdf(work.path(QStringLiteral("out/") + name));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_EQ(pdf.readAll(), sentBytes) << name.toStdString();
    }

    // --help must list --no-record together with its Japanese description.
    const ToolRun help = work.pdf({QStringLiteral("--help")});
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("--no-record")))
        << help.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("発行履歴に記録しない")));
}

} // namespace
