// perido-pdf records what it writes; perido-ledger finds, voids and checks it.
#include "platform/Cp932Codec.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/ledgertool/LedgerToolTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using ledgertooltest::listedIds;
using ledgertooltest::ToolRun;
using ledgertooltest::Workspace;

namespace {

// Three invoices to three counterparties at different dates and amounts, written by
// perido-pdf under today's rules: entries 1, 2 and 3.
class ThreeInvoices : public ::testing::Test {
protected:
    // One perido-pdf run prints all three slips. The tests below rely on them being recorded as
    // entries 1, 2 and 3 in argument order.
    void SetUp() override {
        work_.writeSlip(QStringLiteral("mimosa.prf"),
                        ledgertooltest::invoiceSlip(QStringLiteral("喫茶ミモザ"), QDate(2026, 3, 5), "5000"));
        work_.writeSlip(
            QStringLiteral("yamada.prf"),
            ledgertooltest::invoiceSlip(QStringLiteral("山田工務店"), QDate(2026, 4, 10), "120000"));
        work_.writeSlip(
            QStringLiteral("shoji.prf"),
            ledgertooltest::invoiceSlip(QStringLiteral("株式会社ミモザ商事"), QDate(2026, 5, 20), "30000"));
        const ToolRun run =
            work_.pdf({QStringLiteral("--rules"), QStringLiteral("current"), QStringLiteral("mimosa.prf"),
                       QStringLiteral("yamada.prf"), QStringLiteral("shoji.prf")});
        // Stops the fixture if printing failed; every test here depends on these three entries.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Empty stderr is required too, so that a warning from perido-pdf is not mistaken later
        // for output of the ledger tool.
        ASSERT_EQ(run.err, QString());
    }
    // Runs "perido-ledger list" with the given filters, expects success, and returns the listed
    // entry ids in output order.
    std::vector<qint64> list(const QStringList& filters) {
        const ToolRun run = work_.ledger(QStringList{QStringLiteral("list")} + filters);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return listedIds(run.out);
    }

    // gtest makes a fresh fixture for each test, so each test works in its own Workspace and
    // ledger.
    Workspace work_;
};

// The amounts are 5000, 120000 and 30000 before tax, and 5500, 132000 and 33000 with it, per the
// CSV test below. "--min 33000" keeps 2 and 3, and "--max 33,000" keeps 1 and 3. So both bounds
// include equal totals and compare against the taxed total.
TEST_F(ThreeInvoices, ListWithEachFilterAndTwoCombinedGivesExactlyTheExpectedEntries) {
    // The issue date is the day the test runs. So --issued-from today must include all three
    // entries, and --issued-to yesterday must include none.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const struct {
        QStringList filters;
        std::vector<qint64> expected;
    } cases[] = {
        {{}, {1, 2, 3}},
        {{"--from", "2026-04-01"}, {2, 3}},
        {{"--to", "2026-04-10"}, {1, 2}},
        {{"--issued-from", today}, {1, 2, 3}},
        {{"--issued-to", QDate::currentDate().addDays(-1).toString(Qt::ISODate)}, {}},
        {{"--min", "33000"}, {2, 3}},
        {{"--max", "33,000"}, {1, 3}},
        {{"--party", "ミモザ"}, {1, 3}},
        {{"--kind", "invoice"}, {1, 2, 3}},
        {{"--kind", "領収書"}, {}},
        {{"--party", "ミモザ", "--min", "10000"}, {3}},
        {{"--from", "2026-03-01", "--to", "2026-04-30"}, {1, 2}},
        {{"--from", "2026-04-01", "--max", "100000"}, {3}},
    };
    // The same fixture ledger serves every case; list only reads it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters.join(QLatin1Char(' ')).toStdString());
        // Ids are compared as a vector, so order matters: entries are expected in ascending id
        // order.
        EXPECT_EQ(list(c.filters), c.expected);
    }
}

TEST_F(ThreeInvoices, TheListShowsWhatWasIssuedAndTheCsvHoldsTheAmounts) {
    const ToolRun plain =
        work_.ledger({QStringLiteral("list"), QStringLiteral("--party"), QStringLiteral("山田")});
    // One header line plus one matching row.
    const QStringList lines = QString::fromUtf8(plain.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The columns are id, issue date, slip date, kind, number, party with its honorific, and total
    // with separators. The final field is empty because the entry is not voided.
    EXPECT_EQ(lines[1], QStringLiteral("2\t") + QDate::currentDate().toString(Qt::ISODate) +
                            QStringLiteral("\t2026-04-10\t請求書\tA-120000\t山田工務店 御中\t132,000\t"));

    const ToolRun csv = work_.ledger({QStringLiteral("list"), QStringLiteral("--csv")});
    ASSERT_EQ(csv.exitCode, 0);
    // The CSV must begin with the UTF-8 byte-order mark.
    ASSERT_TRUE(csv.out.startsWith("\xEF\xBB\xBF"));
    // mid(3) drops the three mark bytes before decoding. Rows are split on CRLF, which the CSV is
    // expected to use.
    const QStringList rows =
        QString::fromUtf8(csv.out.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and exactly one row per entry.
    ASSERT_EQ(rows.size(), 4);
    // Totals are matched with surrounding commas, so "5500" cannot match inside a longer number.
    // The per-rate fragments pin each entry's 10% base and tax, for example 120000 and 12000 for
    // entry 2.
    const struct {
        const char16_t* party;
        const char* total;
        const char* perRate;
    } expected[] = {
        {u"喫茶ミモザ", ",5500,", ",0,0,5000,500,0,0,0,外税,現行,"},
        {u"山田工務店", ",132000,", ",0,0,120000,12000,0,0,0,外税,現行,"},
        {u"株式会社ミモザ商事", ",33000,", ",0,0,30000,3000,0,0,0,外税,現行,"},
    };
    // rows[0] is the header, so entry i's row is rows[i + 1].
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(rows[i + 1].contains(QString::fromUtf16(expected[i].party)));
        EXPECT_TRUE(rows[i + 1].contains(QLatin1String(expected[i].total))) << rows[i + 1].toStdString();
        EXPECT_TRUE(rows[i + 1].contains(QString::fromUtf8(expected[i].perRate)))
            << rows[i + 1].toStdString();
        // Every entry here was printed under the current rules by the same issuer, so each row
        // carries the registration number.
        EXPECT_TRUE(rows[i + 1].contains(QStringLiteral("T1234567890122")));
    }
}

// What perido-pdf accepts the ledger finds: a slip dated with full-width 「Ｒ８」 is listed
// in its month; ＡＢＣ and ABC are one customer to the search; a slip of another company,
// written with --yes, is recorded without the number it did not print.
TEST(LedgerTool, WhatWasAcceptedAndPrintedIsWhatIsFound) {
    // Two slips that differ only in half-width and full-width letters of the party's name, plus a
    // different issuer on the second.
    Workspace work;
    slip::Slip fullWidth =
        ledgertooltest::invoiceSlip(QStringLiteral("ＡＢＣ商事"), QDate(2026, 5, 1), QStringLiteral("5000"));
    // The year field holds full-width text. It must still be read so that the entry lands in May
    // 2026.
    fullWidth.setText(slip::SlipField::年, QStringLiteral("Ｒ８"));
    work.writeSlip(QStringLiteral("r8.prf"), fullWidth);
    slip::Slip other =
        ledgertooltest::invoiceSlip(QStringLiteral("ABC商事"), QDate(2026, 6, 1), QStringLiteral("7000"));
    // A different issuer name makes perido-pdf ask for confirmation, which is why its run below
    // adds --yes.
    other.setText(slip::SlipField::発行会社, QStringLiteral("有限会社ほかの店"));
    work.writeSlip(QStringLiteral("other.prf"), other);
    const ToolRun r8 =
        work.pdf({QStringLiteral("--rules"), QStringLiteral("current"), QStringLiteral("r8.prf")});
    ASSERT_EQ(r8.exitCode, 0) << r8.err.toStdString();
    const ToolRun yes = work.pdf({QStringLiteral("--rules"), QStringLiteral("current"),
                                  QStringLiteral("--yes"), QStringLiteral("other.prf")});
    ASSERT_EQ(yes.exitCode, 0) << yes.err.toStdString();

    // Same as the fixture's list helper, for this test's own Workspace.
    const auto list = [&work](const QStringList& filters) {
        const ToolRun run = work.ledger(QStringList{QStringLiteral("list")} + filters);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return listedIds(run.out);
    };
    // Only entry 1 falls in May; entry 2 is dated June.
    EXPECT_EQ(list({QStringLiteral("--from"), QStringLiteral("2026-05-01"), QStringLiteral("--to"),
                    QStringLiteral("2026-05-31")}),
              std::vector<qint64>{1});
    // Both searches find both entries, so the party search treats full-width and half-width
    // letters as the same.
    EXPECT_EQ(list({QStringLiteral("--party"), QStringLiteral("ABC")}), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(list({QStringLiteral("--party"), QStringLiteral("ＡＢＣ")}), (std::vector<qint64>{1, 2}));

    // Rows are compared through the CSV because it carries the registration-number column.
    const ToolRun csv = work.ledger({QStringLiteral("list"), QStringLiteral("--csv")});
    const QStringList rows =
        QString::fromUtf8(csv.out.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3);
    // Row 1 is the slip of this issuer and carries the number. Row 2, from the other company, must
    // not.
    EXPECT_TRUE(rows[1].contains(QStringLiteral("T1234567890122"))) << rows[1].toStdString();
    EXPECT_FALSE(rows[2].contains(QStringLiteral("T1234567890122"))) << rows[2].toStdString();
}

TEST_F(ThreeInvoices, AVoidedEntryStaysListedAsVoidedAndVerifyStillPasses) {
    // Voiding appends a new record rather than changing entry 2. The output names that record: 4,
    // after the three issues.
    const ToolRun voided = work_.ledger({QStringLiteral("void"), QStringLiteral("2"),
                                         QStringLiteral("--reason"), QStringLiteral("金額の誤り")});
    ASSERT_EQ(voided.exitCode, 0) << voided.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(voided.out), QStringLiteral("発行記録 2 を取り消しました（取消記録 4）。\n"));

    const ToolRun listed = work_.ledger({QStringLiteral("list")});
    // The voiding record itself is not a row of the list. The three issued entries remain.
    EXPECT_EQ(listedIds(listed.out), (std::vector<qint64>{1, 2, 3}));
    const QStringList lines = QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // lines[0] is the header, so lines[2] is entry 2; its last column gives the void and its
    // reason.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t取消（金額の誤り）"))) << lines[2].toStdString();
    // Entry 1 is untouched by voiding entry 2.
    EXPECT_FALSE(lines[1].contains(QStringLiteral("取消")));

    // A second void of the same entry fails with exit code 1 and points at the record that already
    // voided it.
    const ToolRun again = work_.ledger(
        {QStringLiteral("void"), QStringLiteral("2"), QStringLiteral("--reason"), QStringLiteral("再度")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err,
              QStringLiteral("perido-ledger: 発行記録 2 は既に取り消されています（取消記録 4）\n"));

    // Verify counts four records, the void included, and finds them consistent.
    const ToolRun verified = work_.ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(verified.out),
              QStringLiteral("発行履歴の 4 件の記録と保存された書類はすべて一致しました。\n"));
}

TEST_F(ThreeInvoices, AnAmountOrAPdfByteChangedWithTheShellMakesVerifyNameTheEntry) {
    const struct {
        const char* name;
        const char* sql;
        const char16_t* error;
    } cases[] = {
        {"amount", "UPDATE entries SET total = 3300 WHERE id = 3",
         u"perido-ledger: 発行記録 3: 記録の内容がハッシュと一致しません（変更されています）\n"},
        // One byte of the stored PDF, in the middle.
        {"pdf byte",
         "UPDATE documents SET pdf = substr(pdf, 1, length(pdf) / 2)"
         " || CASE WHEN substr(pdf, length(pdf) / 2 + 1, 1) = X'20' THEN X'21' ELSE X'20' END"
         " || substr(pdf, length(pdf) / 2 + 2) WHERE entry = 2",
         u"perido-ledger: 発行記録 2: 保存された PDF がハッシュと一致しません（変更されています）\n"},
    };
    // Each case tampers with a ledger that verify has just passed, then restores the copy taken
    // before the change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked again in each pass, which also proves the previous case's restore brought back a
        // sound ledger.
        ASSERT_EQ(work_.ledger({QStringLiteral("verify")}).exitCode, 0);
        // Snapshot of the sound ledger file, taken before this case changes it.
        QFile::copy(work_.ledgerPath(), work_.path(QStringLiteral("untouched.sqlite3")));
        // The change goes straight to SQLite, past the tool, as a user with a shell could make it.
        work_.sqlite(QString::fromLatin1(c.sql));
        const ToolRun verified = work_.ledger({QStringLiteral("verify")});
        EXPECT_EQ(verified.exitCode, 1);
        // The whole message is compared, so verify must name the tampered entry and say which
        // part, record or PDF, fails its hash.
        EXPECT_EQ(verified.err, QString::fromUtf16(c.error));
        // Back to the ledger as it was, for the next case.
        QFile::remove(work_.ledgerPath());
        // The snapshot replaces the tampered file by rename, so no copy is left behind for the
        // next case's QFile::copy to trip over.
        QFile::rename(work_.path(QStringLiteral("untouched.sqlite3")), work_.ledgerPath());
    }
}

TEST_F(ThreeInvoices, ExportWritesTheListAndEachPdfAsStored) {
    // A Japanese folder name, to check that file names in it are handled as Unicode.
    const QString folder = work_.path(QStringLiteral("税務署"));
    const ToolRun exported = work_.ledger({QStringLiteral("export"), QStringLiteral("--dir"), folder,
                                           QStringLiteral("--party"), QStringLiteral("ミモザ")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // Only entries 1 and 3 match the party. Each PDF is named by its entry id, zero-padded to six
    // digits, and its kind, with the list CSV beside them.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("000001_請求書.pdf"), QStringLiteral("000003_請求書.pdf"),
                           QStringLiteral("発行履歴.csv")}));
    QFile written(work_.path(QStringLiteral("mimosa.pdf")));
    QFile stored(folder + QStringLiteral("/000001_請求書.pdf"));
    // The PDF perido-pdf wrote and the exported copy are both read whole.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && stored.open(QIODevice::ReadOnly));
    // The export is byte for byte the PDF perido-pdf wrote, so the ledger stores the PDF exactly.
    EXPECT_EQ(stored.readAll(), written.readAll());

    // The summary line counts the PDFs written, not the CSV.
    EXPECT_EQ(exported.out, QStringLiteral("2 件の書類を %1 に書き出しました。\n").arg(folder).toUtf8());
    // Private, as the ledger they come from.
    EXPECT_EQ(QFile::permissions(folder) & 0x0077, 0);
    // Mask 0077 covers all group and other bits; none may be set on the CSV or on the PDFs.
    EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/発行履歴.csv")) & 0x0077, 0);
    EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/000001_請求書.pdf")) & 0x0077, 0);

    // A second export into the same folder leaves the files there alone, and a link
    // there is not written through.
    const QString elsewhere = work_.path(QStringLiteral("elsewhere.pdf"));
    // The link points at a file that does not exist, so following it would create the file and
    // make the check below fail.
    ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/000002_請求書.pdf")));
    // No filter this time, so all three entries are due. Entries 1 and 3 already have files, and
    // entry 2's name is taken by the link.
    const ToolRun again = work_.ledger({QStringLiteral("export"), QStringLiteral("--dir"), folder});
    // Files already there are reported as errors, and the run exits 1.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("発行履歴.csv: 既にあります"))) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("000002_請求書.pdf: 既にあります")))
        << again.err.toStdString();
    // The link's target was never created, so the link was not written through.
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    // Zero written: every target name already existed, so nothing was overwritten.
    EXPECT_EQ(again.out, QStringLiteral("0 件の書類を %1 に書き出しました。\n").arg(folder).toUtf8());
}

// What a search reads besides the entries, changed with the shell: verify names it,
// --repair rebuilds it from the entries and the search finds the entry again.
TEST_F(ThreeInvoices, ASearchTableOrAValuesTypeChangedIsNamedByVerifyAndRepairFindsTheEntryAgain) {
    // Only the search table is changed; the entry and its hash stay as recorded.
    work_.sqlite(QStringLiteral("DELETE FROM parties WHERE name = '喫茶ミモザ'"));
    // Entry 1 drops out of the party search, while entry 3, whose party is still in the table, is
    // found.
    EXPECT_EQ(list({QStringLiteral("--party"), QStringLiteral("ミモザ")}), std::vector<qint64>({3}));
    // Verify checks the search table against the entries and names the missing party.
    const ToolRun verified = work_.ledger({QStringLiteral("verify")});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_TRUE(verified.err.contains(QStringLiteral("検索用の発行先の一覧に「喫茶ミモザ」がありません")))
        << verified.err.toStdString();
    // --repair rebuilds the search tables from the entries and reports success with exit 0.
    const ToolRun repaired = work_.ledger({QStringLiteral("verify"), QStringLiteral("--repair")});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(repaired.out)
                    .startsWith(QStringLiteral("検索用の一覧と索引を記録から作り直しました。")));
    // After the rebuild, entry 1 is found by the party search again.
    EXPECT_EQ(list({QStringLiteral("--party"), QStringLiteral("ミモザ")}), std::vector<qint64>({1, 3}));

    // The same bytes, so the same hash, but no longer a number a search compares.
    work_.sqlite(QStringLiteral("UPDATE entries SET total = CAST(total AS BLOB) WHERE id = 2"));
    // Entry 2's total, 132000, is below the bound, yet the search no longer finds it once the
    // column's value is a BLOB.
    EXPECT_EQ(list({QStringLiteral("--max"), QStringLiteral("200000")}), std::vector<qint64>({1, 3}));
    const ToolRun typed = work_.ledger({QStringLiteral("verify")});
    EXPECT_EQ(typed.exitCode, 1);
    // Verify reports the changed storage type of this column even though the hash still matches.
    EXPECT_EQ(typed.err, QStringLiteral("perido-ledger: 発行記録 2: 記録の total "
                                        "の値の型が変更されています（検索で見つからなくなります）\n"));
}

TEST(LedgerTool, AStoredTextCannotForgeARowAndTheLedgerIsOnlyARegularPrivateFile) {
    Workspace work;
    {
        // The store writes an entry directly, bypassing perido-pdf. The block closes it before the
        // tool opens the file.
        ledger::SqliteLedgerStore store(work.ledgerPath());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        // The party text carries a tab, a newline and an escape sequence; written raw, these would
        // forge an extra row and control the terminal.
        ASSERT_TRUE(store
                        .append(ledgertest::issue(QStringLiteral("喫茶\t2026-01-01\n99\t偽の行\x1b[2J"),
                                                  "2026-03-01", 1))
                        .ok());
    }
    const ToolRun listed = work.ledger({QStringLiteral("list")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList lines = QString::fromUtf8(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Still exactly a header and one row: the embedded newline did not split the output.
    ASSERT_EQ(lines.size(), 2);
    // Field 5 is the party column. The control characters appear as backslash escapes, so the tab
    // inside did not shift any columns.
    EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 5, 5),
              QStringLiteral("喫茶\\t2026-01-01\\n99\\t偽の行\\x1b[2J 御中"));

    // Open to others: closed, and said.
    ASSERT_EQ(::chmod(QFile::encodeName(work.ledgerPath()).constData(), 0644), 0);
    // A ledger readable by others is still listed (exit 0). Its permissions are tightened and
    // stderr says so.
    const ToolRun closed = work.ledger({QStringLiteral("list")});
    EXPECT_EQ(closed.exitCode, 0);
    EXPECT_TRUE(
        closed.err.contains(work.ledgerPath() + QStringLiteral(" を他の利用者も読めるようになっていたため")))
        << closed.err.toStdString();
    // After the run, no group or other bits remain on the ledger file.
    EXPECT_EQ(QFile::permissions(work.ledgerPath()) & 0x0077, 0);

    // A named pipe in the ledger's place is refused at once instead of waited on.
    QFile::remove(work.ledgerPath());
    // A FIFO opened for reading would block until a writer appears. The tool must refuse it
    // instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(work.ledgerPath()).constData(), 0600), 0);
    // This call returning at all is part of the check.
    const ToolRun piped = work.ledger({QStringLiteral("list")});
    EXPECT_EQ(piped.exitCode, 1);
    // Refused with exit 1 and a message saying it is not a regular file.
    EXPECT_TRUE(piped.err.contains(QStringLiteral("は通常のファイルではないため、発行履歴として開けません")))
        << piped.err.toStdString();
}

TEST(LedgerTool, OutputThatDidNotAllArriveMakesTheExitCodeSaySo) {
    Workspace work;
    {
        // Enough entries for a CSV above the limit below; the ledger's own files stay under it.
        ledger::SqliteLedgerStore store(work.ledgerPath());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        // 400 entries with distinct parties and amounts 1000 to 1399 make a CSV large enough to
        // exceed the limit below.
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(
                store
                    .append(ledgertest::issue(QStringLiteral("喫茶ミモザ %1").arg(i), "2026-03-01", 1000 + i))
                    .ok());
    }
    // The full CSV, written without a limit, proves its size.
    const ToolRun whole = work.ledger({QStringLiteral("list"), QStringLiteral("--csv")});
    ASSERT_EQ(whole.exitCode, 0);
    // 128 blocks of 512 bytes is 65536 bytes. The CSV must be larger, or the file-size case would
    // pass without testing anything.
    ASSERT_GT(whole.out.size(), 128 * 512);
    // In "sh -c", the first argument after the script becomes $0 and the rest become "$@". So the
    // script execs the tool with the case's arguments.
    const struct {
        const char* name;
        const char* script; // runs the tool, $0, with its arguments
        QStringList arguments;
    } cases[] = {
        // A file size limit of 128 blocks of 512 bytes, below the CSV's size.
        {"file size limit", "ulimit -f 128; exec \"$0\" \"$@\" > list.csv", {"list", "--csv"}},
        {"standard output closed", "exec \"$0\" \"$@\" >&-", {"verify"}},
    };
    // Both cases make writes to standard output fail, one by the size limit and one by a closed
    // descriptor.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs through Workspace::run so that the shell, and the tool it execs, work in the
        // workspace.
        const ToolRun run =
            work.run(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QString::fromLatin1(c.script),
                                                       QStringLiteral(PERIDO_LEDGER)} +
                                               c.arguments);
        // Output that could not be written turns into exit 1 and a message on stderr, even for a
        // verify that would otherwise succeed.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("perido-ledger: 標準出力に書き込めません")))
            << run.err.toStdString();
    }
}

TEST_F(ThreeInvoices, AChainBrokenAtOpeningIsSaidByListExportAndPerido_pdf) {
    // %1 takes the entry at which the chain stopped matching.
    const QString brokenAt = QStringLiteral("発行履歴の記録 %1 が、記録したときの内容と一致しません");
    const struct {
        const char* name;
        const char* sql;
        QString said;
        bool recordable; // perido-pdf can still record in it
        int brokenAt;    // the entry verify names; 0 when it cannot tell
    } cases[] = {
        // The chain of what is left holds: the witness kept outside the file shows it.
        {"newest deleted", "DELETE FROM documents WHERE entry = 3; DELETE FROM entries WHERE id = 3",
         brokenAt.arg(3), true, 3},
        {"newest changed", "UPDATE entries SET total = 1 WHERE id = 3", brokenAt.arg(3), true, 3},
        {"middle deleted", "DELETE FROM documents WHERE entry = 2; DELETE FROM entries WHERE id = 2",
         brokenAt.arg(2), true, 2},
        // The links cannot be read at all: not a sound chain, and not a break either.
        {"links unreadable", "ALTER TABLE entries RENAME COLUMN prev_hash TO previous",
         QStringLiteral("発行履歴のつながりを確かめられませんでした。理由: "), false, 0},
    };
    // A slip printed in each recordable case, to check that perido-pdf still records but warns.
    work_.writeSlip(QStringLiteral("later.prf"),
                    ledgertooltest::invoiceSlip(QStringLiteral("後の発行先"), QDate(2026, 6, 1), "700"));
    // One snapshot of the sound ledger, taken before the first case and restored after each.
    QFile::copy(work_.ledgerPath(), work_.path(QStringLiteral("untouched.sqlite3")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases run two statements separated by ";", deleting the PDF row before its entry.
        work_.sqlite(QString::fromLatin1(c.sql));
        const QString& said = c.said;
        // list still prints what it can (stdout not empty) but exits 1 and carries the warning.
        const ToolRun listed = work_.ledger({QStringLiteral("list")});
        EXPECT_EQ(listed.exitCode, 1);
        EXPECT_TRUE(listed.err.contains(said)) << listed.err.toStdString();
        EXPECT_FALSE(listed.out.isEmpty());
        const ToolRun verified = work_.ledger({QStringLiteral("verify")});
        EXPECT_EQ(verified.exitCode, 1);
        // Only cases where a break can be located check that verify names the entry; for
        // unreadable links, only the failure is required.
        if (c.brokenAt > 0)
            EXPECT_TRUE(
                verified.err.startsWith(QStringLiteral("perido-ledger: 発行記録 %1: ").arg(c.brokenAt)))
                << verified.err.toStdString();
        // Export refuses to run, with the same warning.
        const ToolRun exported = work_.ledger(
            {QStringLiteral("export"), QStringLiteral("--dir"), work_.path(QStringLiteral("out"))});
        EXPECT_EQ(exported.exitCode, 1);
        EXPECT_TRUE(exported.err.contains(said)) << exported.err.toStdString();
        if (c.recordable) {
            // --force is passed in case the slip needs it. Printing succeeds and records, but the
            // warning about the chain still appears on stderr.
            const ToolRun printed = work_.pdf({QStringLiteral("--force"), QStringLiteral("later.prf")});
            EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
            EXPECT_TRUE(printed.err.contains(said)) << printed.err.toStdString();
        }
        // Cleared so that a later case's export does not meet files left by this one.
        QDir(work_.path(QStringLiteral("out"))).removeRecursively();
        QFile::remove(work_.ledgerPath());
        // The ledger returns to the snapshot, which includes neither the tampering nor the entry
        // later.prf may have added.
        QFile::copy(work_.path(QStringLiteral("untouched.sqlite3")), work_.ledgerPath());
    }
}

} // namespace

// The café's ledger of LedgerTestSupport.h, whose figures are counted there by hand.
class CafeSales : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is destroyed at the end of SetUp, closing the file before any tool run.
        ledger::SqliteLedgerStore store(work_.ledgerPath());
        ledgertest::recordCafeSales(store);
    }
    // Runs the tool and expects exit 0 and an empty stderr. It returns stdout as raw bytes so that
    // CSV marks and line ends can be checked.
    QByteArray ledgerOut(const QStringList& arguments) {
        const ToolRun run = work_.ledger(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, QString());
        return run.out;
    }

    Workspace work_;
};

TEST_F(CafeSales, SummaryPrintsTheWindowsFiguresWholeAndPerMonth) {
    // Sales of 27,640 are the 10% base and tax, 17,000 + 1,700, plus the 8% base and tax, 8,000 +
    // 640, plus 300 outside tax. The reprint is excluded and reported separately.
    EXPECT_EQ(
        QString::fromUtf8(ledgerOut({QStringLiteral("summary")})),
        QStringLiteral("請求書 3 件 42,180 円　納品書 1 件 16,700 円　見積書 1 件 22,000 円　領収書 1 件 "
                       "2,160 円　取消 1 件\n"
                       "売上 3 件 27,640 円　10%対象 17,000 円（消費税 1,700 円）　8%対象 8,000 円（消費税 "
                       "640 円）　対象外 300 円　（再発行 1 件は数えていません）\n"));
    // One CSV row per month, under the header.
    const QByteArray csv = ledgerOut({QStringLiteral("summary"), QStringLiteral("--by"),
                                      QStringLiteral("month"), QStringLiteral("--csv")});
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header and the two months that have entries.
    ASSERT_EQ(rows.size(), 3);
    // Only the column order up to the delivery-note count is fixed here.
    EXPECT_TRUE(rows[0].startsWith(
        QStringLiteral("期間,売上件数,売上合計,8%対象額,8%消費税,10%対象額,10%消費税,その他税率対象額,"
                       "その他税率消費税,対象外,再発行件数,取消件数,請求書件数,請求書金額,納品書件数")));
    // March: 10000 + 1000 + 5000 + 400 + 300 = 16700, matching its sales total. The two months
    // together give the 3 sales and 27,640 of the whole summary.
    EXPECT_TRUE(rows[1].startsWith(
        QStringLiteral("2025-03,1,16700,5000,400,10000,1000,0,0,300,1,1,2,33400,1,16700,")))
        << rows[1].toStdString();
    // April: 7000 + 700 + 3000 + 240 = 10940. Together with March's two invoices for 33,400, its
    // 8,780 invoice makes the 42,180 above.
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2025-04,2,10940,3000,240,7000,700,0,0,0,0,0,1,8780,0,0,")))
        << rows[2].toStdString();
    // The conditions are list's: ミモザ's invoices of the year are A-1 (and its reprint) and A-3.
    EXPECT_TRUE(
        QString::fromUtf8(ledgerOut({QStringLiteral("summary"), QStringLiteral("--party"),
                                     QStringLiteral("ミモザ"), QStringLiteral("--by"), QStringLiteral("year"),
                                     QStringLiteral("--kind"), QStringLiteral("invoice")}))
            .contains(QStringLiteral("2025\n  請求書 3 件 42,180 円\n  売上 2 件 25,480 円")));
}

// The list's CSV as a spreadsheet reads it: the per-rate columns are numbers, and the sales
// rows (invoices and receipts not voided, the reprint 番号 5 left out) add up to summary's.
TEST_F(CafeSales, TheCsvReadBackSumsToTheSummary) {
    const QString list = work_.path(QStringLiteral("list.csv")),
                  summary = work_.path(QStringLiteral("summary.csv"));
    // Both CSVs go to files, because the Python reader opens them by path.
    for (const auto& [path, arguments] :
         {std::pair{list, QStringList{QStringLiteral("list"), QStringLiteral("--csv")}},
          std::pair{summary, QStringList{QStringLiteral("summary"), QStringLiteral("--csv")}}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ledgerOut(arguments));
    }
    // Sums the per-rate columns of rows that count as sales, using the header names. int() raises
    // on any cell that is not a plain number, which fails the script with a nonzero exit. It also
    // prints the distinct tax-regime values and recorder names.
    const char* reader = R"(
import csv, sys
columns = ["8%対象額", "8%消費税", "10%対象額", "10%消費税", "対象外"]
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    rows = list(csv.DictReader(f))
sums = [0] * len(columns)
for row in rows:
    values = [int(row[c]) for c in columns]  # every row's figures are plain numbers
    if row["種類"] in ("請求書", "領収書") and row["取消"] == "" and row["番号"] != "5":
        sums = [s + v for s, v in zip(sums, values)]
with open(sys.argv[2], newline="", encoding="utf-8-sig") as f:
    whole = next(csv.DictReader(f))
print(" ".join(str(s) for s in sums))
print(" ".join(whole[c] for c in columns))
print(" ".join(sorted({row["税制"] for row in rows})))
print(" ".join(sorted({row["記録者"] for row in rows} | {row["取消の記録者"] for row in rows if row["取消"]})))
)";
    QProcess python;
    // The script comes as "-c" text, and the two paths become sys.argv[1] and sys.argv[2].
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(reader), list, summary});
    // Python's absence or a hang fails the test here.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Four printed lines; the final newline adds an empty fifth element.
    ASSERT_GE(lines.size(), 4);
    // These are the summary's own figures: 8000, 640, 17000, 1700 and 300.
    EXPECT_EQ(lines[0], QStringLiteral("8000 640 17000 1700 300"));
    // The summary CSV's first row, read the same way, gives the same five numbers.
    EXPECT_EQ(lines[1], lines[0]);
    // Only one tax-regime value appears across all rows.
    EXPECT_EQ(lines[2], QStringLiteral("現行"));
    // Every entry and the void were recorded by this account.
    EXPECT_EQ(lines[3], ledgertest::loginFromId());
}

TEST_F(CafeSales, ExportTakesItsFolderFromDirAndTheOldFormIsRefused) {
    // The old form, where the second --to was taken for the folder: nothing written.
    const ToolRun old = work_.ledger({QStringLiteral("export"), QStringLiteral("--to"), QStringLiteral("out"),
                                      QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                                      QStringLiteral("--to"), QStringLiteral("2025-03-31")});
    // The old form is a usage error, exit 2, which sets it apart from exit 1 for a failed run.
    EXPECT_EQ(old.exitCode, 2);
    EXPECT_TRUE(old.err.contains(QStringLiteral("perido-ledger export --dir フォルダー")))
        << old.err.toStdString();
    EXPECT_EQ(old.out, QByteArray());
    // Neither the old folder argument nor the second --to value became a folder.
    EXPECT_FALSE(QFileInfo::exists(work_.path(QStringLiteral("out"))));
    EXPECT_FALSE(QFileInfo::exists(work_.path(QStringLiteral("2025-03-31"))));

    const QStringList filters = {QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                                 QStringLiteral("--to"),   QStringLiteral("2025-03-31"),
                                 QStringLiteral("--kind"), QStringLiteral("invoice")};
    // Entries 1, 4 and 5 are March invoices under these filters.
    const std::vector<qint64> listed = listedIds(ledgerOut(QStringList{QStringLiteral("list")} + filters));
    EXPECT_EQ(listed, (std::vector<qint64>{1, 4, 5}));
    const QString folder = work_.path(QStringLiteral("税務署"));
    const ToolRun exported =
        work_.ledger(QStringList{QStringLiteral("export"), QStringLiteral("--dir"), folder} + filters);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    std::vector<qint64> written;
    // The id is the part of each PDF's name before the first underscore, for example "000004"
    // becoming 4.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        written.push_back(name.section(QLatin1Char('_'), 0, 0).toLongLong());
    // Export wrote exactly the PDFs list showed, in the same id order.
    EXPECT_EQ(written, listed);
}

// Two receipts numbered R-0001 for different amounts: perido-pdf stops the second unless
// told --yes; the same slip issued again is a reprint and goes through.
TEST(LedgerTool, ANumberAlreadyUsedForAnotherAmountStopsTheSlipWithoutYes) {
    Workspace work;
    // Same number and date, different prices, so the totals differ.
    for (const auto& [name, price] : {std::pair{"r1.prf", "3000"}, std::pair{"r2.prf", "5000"}}) {
        slip::Slip receipt = ledgertooltest::invoiceSlip(QStringLiteral("喫茶ミモザ"), QDate(2026, 3, 5),
                                                         QString::fromLatin1(price));
        receipt.setText(slip::SlipField::伝票番号, QStringLiteral("R-0001"));
        work.writeSlip(QString::fromLatin1(name), receipt);
    }
    // Every run prints receipts under the current rules; more adds options and slips.
    const auto receipt = [&work](const QStringList& more) {
        return work.pdf(QStringList{QStringLiteral("--document"), QStringLiteral("receipt"),
                                    QStringLiteral("--rules"), QStringLiteral("current")} +
                        more);
    };
    const ToolRun first = receipt({QStringLiteral("r1.prf")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The same slip printed again to another file counts as a reprint, not as a clash of numbers.
    const ToolRun reprint =
        receipt({QStringLiteral("-o"), QStringLiteral("again.pdf"), QStringLiteral("r1.prf")});
    EXPECT_EQ(reprint.exitCode, 0) << reprint.err.toStdString();

    // A different amount under a used number stops the slip with exit 1.
    const ToolRun second = receipt({QStringLiteral("r2.prf")});
    EXPECT_EQ(second.exitCode, 1);
    // The message names the earlier use: today's issue date, the slip date, the party, the total
    // with tax (3000 becoming 3,300) and record 1.
    EXPECT_TRUE(
        second.err.contains(QStringLiteral("領収書の伝票番号「R-0001」は、") +
                            QDate::currentDate().toString(QStringLiteral("yyyy年M月d日")) +
                            QStringLiteral(" に発行した領収書（伝票日付 2026-03-05、喫茶ミモザ、3,300 円、"
                                           "発行記録 1）ですでに使われています。")))
        << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("--yes"))) << second.err.toStdString();
    // No PDF is left for the stopped slip.
    EXPECT_FALSE(QFileInfo::exists(work.path(QStringLiteral("r2.pdf"))));
    // Entries 1 and 2 are the first receipt and its reprint; nothing was recorded for r2.
    EXPECT_EQ(listedIds(work.ledger({QStringLiteral("list")}).out), (std::vector<qint64>{1, 2}));

    // --yes overrides the check; the receipt is written and recorded as entry 3.
    const ToolRun yes = receipt({QStringLiteral("--yes"), QStringLiteral("r2.prf")});
    EXPECT_EQ(yes.exitCode, 0) << yes.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work.path(QStringLiteral("r2.pdf"))));
    EXPECT_EQ(listedIds(work.ledger({QStringLiteral("list")}).out), (std::vector<qint64>{1, 2, 3}));
}

namespace {

// An item list as a spreadsheet in a Japanese office saves it: Shift_JIS; then the
// list; then a file with a bad row, named, the others taken.
TEST(LedgerTool, ItemsAreImportedFromASpreadsheetsFileAndListed) {
    Workspace work;
    // Cp932 encoding with CRLF line ends, as the overview comment describes.
    const QString good = work.writeFile(
        QStringLiteral("items.csv"),
        platform::Cp932Codec::encode(QStringLiteral("名称,単価,税区分,コード\r\n食パン,420,軽減,B01\r\n"
                                                    "ギフト箱,330,標準,\r\n")));
    const ToolRun imported = work.ledger({QStringLiteral("items"), QStringLiteral("import"), good});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Both rows are new items.
    EXPECT_EQ(QString::fromUtf8(imported.out), QStringLiteral("品目を 2 件加え、0 件を更新しました。\n"));

    // UTF-8 with LF. The first row repeats an existing item with a new price, and the second has a
    // tax mark that is not accepted.
    const QString bad = work.writeFile(
        QStringLiteral("bad.csv"),
        QStringLiteral("名称,単価,税区分,コード\n食パン,450,軽減,B01\n配送料,500,非課税,\n").toUtf8());
    const ToolRun refused = work.ledger({QStringLiteral("items"), QStringLiteral("import"), bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("3 行目"))) << refused.err.toStdString();
    // The good row is still applied as an update even though the file fails overall with exit 1.
    EXPECT_EQ(QString::fromUtf8(refused.out), QStringLiteral("品目を 0 件加え、1 件を更新しました。\n"));

    const ToolRun listed = work.ledger({QStringLiteral("items"), QStringLiteral("list")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // Each line is id, name, price, tax mark, code and a last field. The bread item shows the
    // updated price 450.
    EXPECT_EQ(QString::fromUtf8(listed.out),
              QStringLiteral("2\tギフト箱\t330\t標準\t\t0\n1\t食パン\t450\t軽減\tB01\t0\n"));
    // An unknown items subcommand is a usage error, exit 2.
    EXPECT_EQ(work.ledger({QStringLiteral("items"), QStringLiteral("remove")}).exitCode, 2);
}

// 500 items from a spreadsheet, three of them wrong: the others are taken, the three named;
// the same file again updates what is there and adds nothing twice.
TEST(LedgerTool, ALongItemFileWithBadRowsTakesTheRestOnce) {
    Workspace work;
    QString csv = QStringLiteral("名称,単価,税区分,コード\r\n");
    for (int n = 1; n <= 500; ++n) {
        if (n == 7)
            csv += QStringLiteral("焼き菓子%1,百円,標準,\r\n").arg(n); // a price that is no number
        else if (n == 250)
            csv += QStringLiteral(",120,標準,\r\n"); // no name
        else if (n == 499)
            csv += QStringLiteral("焼き菓子%1,120,非課税,\r\n").arg(n); // no such mark
        else
            csv +=
                QStringLiteral("焼き菓子%1,%2,%3,K%1\r\n").arg(n).arg(100 + n).arg(n % 2 ? "軽減" : "標準");
    }
    // The file is encoded as a spreadsheet in Cp932 would save it.
    const QString file = work.writeFile(QStringLiteral("items.csv"), platform::Cp932Codec::encode(csv));

    const ToolRun first = work.ledger({QStringLiteral("items"), QStringLiteral("import"), file});
    EXPECT_EQ(first.exitCode, 1);
    // 500 rows minus the 3 bad ones gives 497 added; exit 1 still reports the bad rows.
    EXPECT_EQ(QString::fromUtf8(first.out), QStringLiteral("品目を 497 件加え、0 件を更新しました。\n"));
    for (const char* line : {"8 行目", "251 行目", "500 行目"})
        EXPECT_TRUE(first.err.contains(QString::fromUtf8(line))) << line << "\n" << first.err.toStdString();
    // Exactly three line references: no good row is reported.
    EXPECT_EQ(first.err.count(QStringLiteral("行目")), 3) << first.err.toStdString();

    // The same file again matches all 497 existing items and adds none; the bad rows fail as
    // before.
    const ToolRun second = work.ledger({QStringLiteral("items"), QStringLiteral("import"), file});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(second.out), QStringLiteral("品目を 0 件加え、497 件を更新しました。\n"));
    const ToolRun listed = work.ledger({QStringLiteral("items"), QStringLiteral("list")});
    // One line per item, 497 in all, with no duplicates.
    EXPECT_EQ(listed.out.count('\n'), 497);
}

// Customers with their terms, from a file with a byte-order mark; a name already kept is
// updated; the list shows the terms as they are written.
TEST(LedgerTool, CustomersAreImportedAndListedWithTheirTerms) {
    Workspace work;
    // The byte-order mark is prepended to UTF-8 text, and the lines end with LF.
    const QString file = work.writeFile(
        QStringLiteral("customers.csv"),
        QByteArray("\xEF\xBB\xBF") +
            QStringLiteral(
                "名称,敬称,締日,支払条件,メール,メモ\n喫茶ミモザ,御中,末日,翌月末,mimosa@example.jp,\n"
                "カフェ楠,様,20,翌々月10日,,月曜定休\nパン工房,御中,31,翌月末,,\n")
                .toUtf8());
    const ToolRun imported = work.ledger({QStringLiteral("customers"), QStringLiteral("import"), file});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_TRUE(imported.err.contains(QStringLiteral("4 行目"))) << imported.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(imported.out), QStringLiteral("取引先を 2 件加え、0 件を更新しました。\n"));

    // Only four columns here; the customer is matched by name and its terms are replaced.
    const QString again =
        work.writeFile(QStringLiteral("again.csv"),
                       QStringLiteral("名称,敬称,締日,支払条件\nカフェ楠,御中,25,30日後\n").toUtf8());
    const ToolRun updated = work.ledger({QStringLiteral("customers"), QStringLiteral("import"), again});
    EXPECT_EQ(updated.exitCode, 0) << updated.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(updated.out), QStringLiteral("取引先を 0 件加え、1 件を更新しました。\n"));

    const ToolRun listed = work.ledger({QStringLiteral("customers"), QStringLiteral("list")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The closing day 25 is listed as "25日". The mail and memo fields of カフェ楠 are empty after the
    // update.
    EXPECT_EQ(QString::fromUtf8(listed.out),
              QStringLiteral("2\tカフェ楠\t御中\t25日\t30日後\t\t\n"
                             "1\t喫茶ミモザ\t御中\t末日\t翌月末\tmimosa@example.jp\t\n"));
    // customers with no subcommand is a usage error, exit 2.
    EXPECT_EQ(work.ledger({QStringLiteral("customers")}).exitCode, 2);
}

} // namespace

namespace {

// Skips the header line and takes tab field 4, the slip number column of list.
QStringList listedNumbers(const QByteArray& out) {
    QStringList numbers;
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        numbers << lines[i].section(QLatin1Char('\t'), 4, 4);
    return numbers;
}

// Writes the PDF's text to stdout via "-". If pdftotext fails, the result is empty, which makes
// the caller's contains() checks fail.
QString pdfText(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(60000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A pattern set from the command line numbers the receipts perido-pdf writes from slips
// without a number: printed, recorded and written into the slip, so that a reprint keeps
// it; a typed number stays; --no-number and drafts take none and leave the slip as it was.
TEST(LedgerTool, NumberingSetFromTheCommandLineNumbersSlipsWithoutOne) {
    Workspace work;
    const ToolRun set =
        work.ledger({QStringLiteral("numbering"), QStringLiteral("receipt"), QStringLiteral("R-{NNNN}")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(set.out),
        QStringLiteral("領収書の伝票番号の形式を「R-{NNNN}」にしました（今日の伝票の次の番号: R-0001）。\n"));
    // With no arguments, every document kind is listed with its pattern.
    const ToolRun all = work.ledger({QStringLiteral("numbering")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList lines = QString::fromUtf8(all.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Seven kinds, one line each.
    ASSERT_EQ(lines.size(), 7);
    // The invoice has no pattern set, so its later fields are empty.
    EXPECT_EQ(lines[0], QStringLiteral("invoice\t請求書\t\t\t\t"));
    // The receipt line shows its pattern and next number.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("receipt\t領収書\tR-{NNNN}\tR-0001\t")))
        << lines[3].toStdString();

    const struct {
        QStringList arguments;
        const char* says;
    } wrong[] = {
        {{QStringLiteral("letter")}, "書類の種類「letter」はありません"},
        {{QStringLiteral("receipt"), QStringLiteral("R-{NN}-{N}")}, "ちょうど一つ"},
        {{QStringLiteral("receipt"), QStringLiteral("R-{NNN}"), QStringLiteral("x")}, "一つずつ"},
        {{QStringLiteral("--kind"), QStringLiteral("receipt")}, "--kind は numbering には指定できません"},
    };
    // Every refused numbering command exits 2.
    for (const auto& w : wrong) {
        const ToolRun refused = work.ledger(QStringList{QStringLiteral("numbering")} + w.arguments);
        EXPECT_EQ(refused.exitCode, 2) << w.says;
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(w.says))) << refused.err.toStdString();
    }

    // Writes a receipt slip with the given number and returns its bytes as saved, for later
    // comparison.
    const auto receiptSlip = [&work](const QString& name, const QString& number) {
        slip::Slip receipt = ledgertooltest::invoiceSlip(QStringLiteral("喫茶ミモザ"), QDate(2026, 3, 5),
                                                         QStringLiteral("3000"));
        receipt.setText(slip::SlipField::伝票番号, number);
        const QString path = work.writeSlip(name, receipt);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    // Reads the slip back from disk to see whether perido-pdf wrote a number into it.
    const auto numberIn = [&work](const QString& name) {
        return files::readSlipFile(work.path(name)).content.text(slip::SlipField::伝票番号);
    };
    const auto receipt = [&work](const QStringList& more) {
        return work.pdf(QStringList{QStringLiteral("--document"), QStringLiteral("receipt"),
                                    QStringLiteral("--rules"), QStringLiteral("current")} +
                        more);
    };
    receiptSlip(QStringLiteral("r1.prf"), QString());
    receiptSlip(QStringLiteral("r2.prf"), QStringLiteral("手書き-7"));
    // Both slips in one run: r1 has no number, and r2 has a typed one.
    const ToolRun issued = receipt({QStringLiteral("r1.prf"), QStringLiteral("r2.prf")});
    ASSERT_EQ(issued.exitCode, 0) << issued.err.toStdString();
    // The generated number is written back into r1's file.
    EXPECT_EQ(numberIn(QStringLiteral("r1.prf")), QStringLiteral("R-0001"));
    // A typed number is kept as it was.
    EXPECT_EQ(numberIn(QStringLiteral("r2.prf")), QStringLiteral("手書き-7"));
    EXPECT_TRUE(pdfText(work.path(QStringLiteral("r1.pdf"))).contains(QStringLiteral("R-0001")));
    // The slip written back is the file as Save writes it with the number, its own path in it.
    QByteArray expected = receiptSlip(QStringLiteral("expected.prf"), QStringLiteral("R-0001"));
    // The saved file contains its own path. Swapping that path makes the expected bytes match what
    // r1.prf should hold.
    expected.replace(work.path(QStringLiteral("expected.prf")).toUtf8(),
                     work.path(QStringLiteral("r1.prf")).toUtf8());
    QFile written(work.path(QStringLiteral("r1.prf")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Byte equality: writing the number back changes nothing else in the slip.
    EXPECT_EQ(written.readAll(), expected);

    // The reprint reads R-0001 from the slip and takes no new number.
    const ToolRun reprint =
        receipt({QStringLiteral("-o"), QStringLiteral("again.pdf"), QStringLiteral("r1.prf")});
    EXPECT_EQ(reprint.exitCode, 0) << reprint.err.toStdString();
    const QByteArray r3 = receiptSlip(QStringLiteral("r3.prf"), QString());
    // --no-number issues without a number, and the slip must stay as written.
    EXPECT_EQ(receipt({QStringLiteral("--no-number"), QStringLiteral("r3.prf")}).exitCode, 0);
    const QByteArray r4 = receiptSlip(QStringLiteral("r4.prf"), QString());
    // --no-record is the draft case, and the slip must also stay unchanged.
    EXPECT_EQ(receipt({QStringLiteral("--no-record"), QStringLiteral("r4.prf")}).exitCode, 0);
    for (const auto& [name, bytes] : {std::pair{"r3.prf", r3}, std::pair{"r4.prf", r4}}) {
        QFile file(work.path(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << name;
    }
    // Recorded entries: r1, r2, the reprint of r1, and r3 with no number. The draft r4 was not
    // recorded.
    EXPECT_EQ(listedNumbers(work.ledger({QStringLiteral("list")}).out),
              (QStringList{QStringLiteral("R-0001"), QStringLiteral("手書き-7"), QStringLiteral("R-0001"),
                           QString()}));

    // An empty pattern removes the receipt's numbering.
    const ToolRun removed = work.ledger({QStringLiteral("numbering"), QStringLiteral("receipt"), QString()});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(
        QString::fromUtf8(removed.out),
        QStringLiteral("領収書の伝票番号の形式を削除しました。領収書の伝票番号は自動では振られません。\n"));
    receiptSlip(QStringLiteral("r5.prf"), QString());
    // After removal, a slip without a number is printed and stays without one.
    EXPECT_EQ(receipt({QStringLiteral("r5.prf")}).exitCode, 0);
    EXPECT_EQ(numberIn(QStringLiteral("r5.prf")), QString());
}

} // namespace

namespace {

// An invoice under today's rules to a kept customer on 翌月末 terms, dated 2026-11-20 and
// without a due date, prints お支払期限 2026年12月31日; a due date set in the slip stays, and a
// counterparty that is no customer gets none.
TEST(LedgerTool, AnInvoiceToAKeptCustomerTakesItsDueDateFromItsTerms) {
    Workspace work;
    const QString customers =
        work.writeFile(QStringLiteral("customers.csv"),
                       QStringLiteral("名称,敬称,締日,支払条件\n喫茶ミモザ,御中,末日,翌月末\n").toUtf8());
    // A kept customer whose terms, per the overview comment, give the due date.
    ASSERT_EQ(work.ledger({QStringLiteral("customers"), QStringLiteral("import"), customers}).exitCode, 0);
    // Slip date 2026-11-20. With month-end closing this falls in the period closing 2026-11-30,
    // and end of the next month gives 2026-12-31.
    const QDate dated(2026, 11, 20);
    work.writeSlip(QStringLiteral("customer.prf"),
                   ledgertooltest::invoiceSlip(QStringLiteral("喫茶ミモザ"), dated, "5000"));
    slip::Slip own = ledgertooltest::invoiceSlip(QStringLiteral("喫茶ミモザ"), dated, "6000");
    // A due date set in the slip must win over the customer's terms.
    own.setDueDate(QDate(2027, 1, 15));
    work.writeSlip(QStringLiteral("own.prf"), own);
    // This party is not in the customer list.
    work.writeSlip(QStringLiteral("other.prf"),
                   ledgertooltest::invoiceSlip(QStringLiteral("山田工務店"), dated, "7000"));
    // All three slips are printed in one run.
    const ToolRun printed =
        work.pdf({QStringLiteral("--rules"), QStringLiteral("current"), QStringLiteral("customer.prf"),
                  QStringLiteral("own.prf"), QStringLiteral("other.prf")});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const QString customer = pdfText(work.path(QStringLiteral("customer.pdf")));
    EXPECT_TRUE(customer.contains(QStringLiteral("2026年12月31日"))) << customer.toStdString();
    const QString kept = pdfText(work.path(QStringLiteral("own.pdf")));
    EXPECT_TRUE(kept.contains(QStringLiteral("2027年1月15日"))) << kept.toStdString();
    // The customer's computed date must not appear when the slip sets its own.
    EXPECT_FALSE(kept.contains(QStringLiteral("2026年12月31日")));
    // No due-date label at all for a party that is not a kept customer.
    EXPECT_FALSE(pdfText(work.path(QStringLiteral("other.pdf"))).contains(QStringLiteral("お支払期限")));
}

} // namespace
