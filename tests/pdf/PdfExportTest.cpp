// perido-pdf as a user runs it: exit statuses, messages, which files appear.
#include "tests/files/FileTestSupport.h"
#include "tests/pdf/PdfTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using pdftest::Result;
using pdftest::Workspace;
using slip::SlipField;

namespace {

// Returns the whole content, or an empty array when the file cannot be opened, so a missing file
// fails isPdf and differs from any nonempty expectation.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Checks only the header and the final %%EOF marker, with trailing whitespace trimmed, not the
// structure in between. Tests use pageCount where the pages matter.
bool isPdf(const QString& path) {
    const QByteArray bytes = contentOf(path);
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

TEST(PdfExport, WritesOnePdfBesideEachSlipWithoutADisplay) {
    Workspace work;
    work.writeSlip(QStringLiteral("a.prf"));
    work.writeSlip(QStringLiteral("見積 5月.prf"));

    // One of the two slip names has a space and non-ASCII characters, and no options are given.
    const Result run = work.run({QStringLiteral("a.prf"), QStringLiteral("見積 5月.prf")});

    // A successful run prints nothing on either stream.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(pdftest::pageCount(work.path(QStringLiteral("a.pdf"))), 1);
    EXPECT_EQ(pdftest::pageCount(work.path(QStringLiteral("見積 5月.pdf"))), 1);
    // Nothing left over from writing beside the targets.
    EXPECT_EQ(work.entries(), QStringList({QStringLiteral("a.pdf"), QStringLiteral("a.prf"),
                                           QStringLiteral("見積 5月.pdf"), QStringLiteral("見積 5月.prf")}));
}

TEST(PdfExport, FailingSlipsAreNamedAndTheOthersStillWritten) {
    Workspace work;
    work.writeSlip(QStringLiteral("good1.prf"));
    // "notag" does not start with a version line. "short" starts with one but has too few lines
    // after it.
    work.writeBytes(QStringLiteral("notag.prf"), "hello\r\nworld\r\n");
    work.writeBytes(QStringLiteral("short.prf"), "4.01.0816\r\nline\r\n");
    // Clearing every line's quantity leaves no line with data, which the tool refuses to print.
    work.writeSlip(QStringLiteral("empty.prf"), [](slip::Slip& slip) {
        for (int n = 1; n <= slip::kSlipLineCount; ++n)
            slip.setText(slip::数量(n), QString());
    });
    // A directory whose name looks like a slip file.
    QDir(work.path(QString())).mkdir(QStringLiteral("folder.prf"));
    work.writeSlip(QStringLiteral("good2.prf"));

    const Result run =
        work.run({QStringLiteral("good1.prf"), QStringLiteral("notag.prf"), QStringLiteral("short.prf"),
                  QStringLiteral("missing.prf"), QStringLiteral("empty.prf"), QStringLiteral("folder.prf"),
                  QStringLiteral("good2.prf")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QFileInfo::exists(work.path(QStringLiteral("good1.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(work.path(QStringLiteral("good2.pdf"))));
    const struct {
        const char* file;
        const char16_t* reason;
    } failures[] = {
        {"notag", u"不正なファイルです（先頭の行が伝票ファイルの形式を示していません）"},
        {"short", u"不正なファイルです（行数か内容が伝票ファイルの形式に合いません）"},
        {"missing", u"ファイルが存在しません"},
        {"empty", u"有効なデータが入力されていないと印刷することはできません。データを入力して下さい"},
        {"folder", u"フォルダーです"},
    };
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly one stderr line for each of the five failing slips; the two good slips add none.
    EXPECT_EQ(lines.size(), std::size(failures)) << run.err.toStdString();
    for (const auto& failure : failures) {
        const QString name = QString::fromLatin1(failure.file);
        EXPECT_TRUE(run.err.contains(QStringLiteral("perido-pdf: ") + name + QStringLiteral(".prf: ") +
                                     QString::fromUtf16(failure.reason)))
            << name.toStdString() << "\n"
            << run.err.toStdString();
        // A failing slip must leave no PDF behind.
        EXPECT_FALSE(QFileInfo::exists(work.path(name + QStringLiteral(".pdf")))) << name.toStdString();
    }
}

TEST(PdfExport, AQuestionOfTheCalculationStopsTheSlipUnlessYesAnswersIt) {
    const struct {
        const char* name;
        std::function<void(slip::Slip&)> edit;
        const char16_t* question;
        // Every case runs as an invoice except "sixlines", which runs as a deposit slip.
        const char* document = "invoice";
    } cases[] = {
        {"month13", [](slip::Slip& s) { s.setText(SlipField::月, QStringLiteral("13")); },
         u"確認が必要です「月又は日におかしい数値が指定されています。続行しますか？」"},
        {"dayletters", [](slip::Slip& s) { s.setText(SlipField::日, QStringLiteral("十日")); },
         u"月又は日に数値以外の文字が入力されています。続行しますか？"},
        {"rate101", [](slip::Slip& s) { s.setText(SlipField::税率, QStringLiteral("101")); },
         u"「税率が100%を超えています。 続行しますか？」"},
        {"huge",
         [](slip::Slip& s) {
             // 99999 × 9,999,999,999 = 999,989,999,900,001, just under 10^15 for one line. There
             // are at least six lines (see "sixlines"), so two lines alone already pass 1千兆円.
             for (int n = 1; n <= slip::kSlipLineCount; ++n) {
                 s.setText(slip::数量(n), QStringLiteral("99999"));
                 s.setText(slip::単価(n), QStringLiteral("9999999999"));
             }
         },
         u"小計/消費税額/税込合計金額のいずれか又は全てに１千兆円以上の計算結果がでています。"},
        // The vouchers print five lines and ask when there are more.
        {"sixlines",
         [](slip::Slip& s) {
             s.setText(slip::数量(6), QStringLiteral("1"));
             s.setText(slip::単価(6), QStringLiteral("100"));
         },
         u"6行目以降にデータが入っています。", "deposit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = QString::fromLatin1(c.document);
        // A fresh workspace for each case, so no PDF from an earlier case can satisfy a check.
        Workspace work;
        work.writeSlip(QStringLiteral("q.prf"), c.edit);

        // Without --yes the run exits 1, names the slip, quotes the question, suggests --yes and
        // writes no PDF.
        const Result asked = work.run({QStringLiteral("-d"), document, QStringLiteral("q.prf")});
        EXPECT_EQ(asked.exitCode, 1);
        EXPECT_TRUE(asked.err.startsWith(QStringLiteral("perido-pdf: q.prf: "))) << asked.err.toStdString();
        EXPECT_TRUE(asked.err.contains(QString::fromUtf16(c.question))) << asked.err.toStdString();
        EXPECT_TRUE(asked.err.contains(QStringLiteral("--yes"))) << asked.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(work.path(QStringLiteral("q.pdf"))));

        // With --yes the same slip must succeed silently and yield a valid PDF.
        const Result answered =
            work.run({QStringLiteral("--yes"), QStringLiteral("-d"), document, QStringLiteral("q.prf")});
        EXPECT_EQ(answered.exitCode, 0) << answered.err.toStdString();
        EXPECT_EQ(answered.err, QString());
        EXPECT_TRUE(isPdf(work.path(QStringLiteral("q.pdf"))));
    }
}

TEST(PdfExport, AnExistingPdfIsReplacedOnlyWithForce) {
    Workspace work;
    work.writeSlip(QStringLiteral("a.prf"));
    const QString pdf = work.writeBytes(QStringLiteral("a.pdf"), "earlier");

    // Without --force an existing a.pdf is refused and keeps its earlier bytes.
    const Result refused = work.run({QStringLiteral("a.prf")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(
        QStringLiteral("a.pdf: 既にあります。置き換えるには --force を指定してください")))
        << refused.err.toStdString();
    EXPECT_EQ(contentOf(pdf), QByteArray("earlier"));

    const Result forced = work.run({QStringLiteral("--force"), QStringLiteral("a.prf")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(isPdf(pdf));
    // After the replacement, no temporary file may remain beside a.pdf.
    EXPECT_EQ(work.entries(), QStringList({QStringLiteral("a.pdf"), QStringLiteral("a.prf")}));
}

// What is under the output's name and is not a regular file is never replaced, and a
// link is never written through: a named pipe even with --force, a dangling link without
// it (its target is not made); with --force the link itself is replaced.
TEST(PdfExport, NeverPlacedOverWhatIsNotAFileNorThroughALink) {
    const struct {
        const char* name;
        bool fifo;
        bool force;
        const char16_t* said; // empty: written
    } cases[] = {
        {"named pipe, --force", true, true, u"a.pdf: ファイルではありません"},
        {"dangling link", false, false, u"a.pdf: 既にあります"},
        {"dangling link, --force", false, true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace work;
        work.writeSlip(QStringLiteral("a.prf"));
        const QString pdf = work.path(QStringLiteral("a.pdf"));
        const QString target = work.path(QStringLiteral("elsewhere.pdf"));
        // a.pdf is either a named pipe or a symbolic link to elsewhere.pdf, which does not exist.
        if (c.fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(pdf).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(target, pdf));
        QStringList arguments{QStringLiteral("a.prf")};
        if (c.force)
            arguments.prepend(QStringLiteral("--force"));
        const Result run = work.run(arguments);
        // elsewhere.pdf must never be created in any case, because the tool may not write through
        // a link.
        EXPECT_FALSE(QFileInfo::exists(target));
        struct stat there {};
        // lstat reports the name itself rather than what a link points to. A link replaced by a
        // regular file therefore shows S_ISREG, and a link left alone shows S_ISLNK.
        ASSERT_EQ(::lstat(QFile::encodeName(pdf).constData(), &there), 0);
        if (QString::fromUtf16(c.said).isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(S_ISREG(there.st_mode));
            EXPECT_TRUE(isPdf(pdf));
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(QString::fromUtf16(c.said))) << run.err.toStdString();
            EXPECT_TRUE(c.fifo ? S_ISFIFO(there.st_mode) : S_ISLNK(there.st_mode));
        }
    }
}

// A PDF that would land on one of the slips it is made from is refused, even with
// --force, however the output names that slip: a symbolic link, a hard link, a link
// to the folder. An output where nothing is yet is written as usual.
TEST(PdfExport, NeverWritesOverOneOfItsOwnSlips) {
    const QString itself = QStringLiteral("出力先が伝票ファイル自身になります");
    const struct {
        const char* name;
        QStringList arguments;
        bool refused;
    } cases[] = {
        {"symbolic link",
         {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("link.pdf"), QStringLiteral("s.prf")},
         true},
        {"hard link",
         {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("hard.pdf"), QStringLiteral("s.prf")},
         true},
        {"through a linked folder",
         {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("folder/s.prf"),
          QStringLiteral("s.prf")},
         true},
        {"combined",
         {QStringLiteral("-c"), QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("link.pdf"),
          QStringLiteral("a.prf"), QStringLiteral("s.prf")},
         true},
        {"new output",
         {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("new.pdf"), QStringLiteral("s.prf")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace work;
        work.writeSlip(QStringLiteral("a.prf"));
        const QString slipFile = work.writeSlip(QStringLiteral("s.prf"));
        const QByteArray slipBytes = contentOf(slipFile);
        // The link's target "s.prf" is relative, so it resolves in the link's own folder, the
        // workspace.
        ASSERT_TRUE(QFile::link(QStringLiteral("s.prf"), work.path(QStringLiteral("link.pdf"))));
        // A hard link makes hard.pdf the same file as s.prf under another name, with no link for
        // the tool to see.
        ASSERT_EQ(::link(QFile::encodeName(slipFile).constData(),
                         QFile::encodeName(work.path(QStringLiteral("hard.pdf"))).constData()),
                  0);
        // folder points at the workspace itself, so folder/s.prf is s.prf.
        ASSERT_TRUE(QFile::link(work.path(QString()), work.path(QStringLiteral("folder"))));

        const Result run = work.run(c.arguments);

        // Whatever the case, the slip's bytes must be unchanged.
        EXPECT_EQ(contentOf(slipFile), slipBytes);
        if (c.refused) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(QStringLiteral("s.prf: ") + itself)) << run.err.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_TRUE(isPdf(work.path(QStringLiteral("new.pdf"))));
        }
    }
}

TEST(PdfExport, AFailedWriteLeavesNoPartialPdf) {
    Workspace work;
    work.writeSlip(QStringLiteral("new.prf"));
    work.writeSlip(QStringLiteral("old.prf"));
    // old.pdf already exists, so --force asks for it to be replaced.
    const QString old = work.writeBytes(QStringLiteral("old.pdf"), "earlier");

    Result run;
    {
        // The child inherits the limit: its PDF cannot grow past a few kilobytes.
        const filestest::FileSizeLimit limit(4096);
        run = work.run({QStringLiteral("--force"), QStringLiteral("new.prf"), QStringLiteral("old.prf")});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("new.pdf: 書き込めません（"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("old.pdf: 書き込めません（"))) << run.err.toStdString();
    // The failed write must leave no new.pdf, must keep old.pdf's earlier bytes, and must leave no
    // other file in the folder.
    EXPECT_FALSE(QFileInfo::exists(work.path(QStringLiteral("new.pdf"))));
    EXPECT_EQ(contentOf(old), QByteArray("earlier"));
    EXPECT_EQ(work.entries(),
              QStringList({QStringLiteral("new.prf"), QStringLiteral("old.pdf"), QStringLiteral("old.prf")}));
}

TEST(PdfExport, OutputNamesAndTheCombinedPdf) {
    Workspace work;
    for (const char* name : {"a.prf", "b.prf", "c.prf"})
        work.writeSlip(QString::fromLatin1(name));
    // bad.prf holds only a version-like first line.
    work.writeBytes(QStringLiteral("bad.prf"), "3.02.0000\r\n");

    const Result named =
        work.run({QStringLiteral("-o"), QStringLiteral("請求 A.pdf"), QStringLiteral("a.prf")});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(pdftest::pageCount(work.path(QStringLiteral("請求 A.pdf"))), 1);

    // The nested output folder out/pdf does not exist beforehand, and it must end up holding only
    // the two PDFs.
    const Result inFolder = work.run({QStringLiteral("--output-dir"), QStringLiteral("out/pdf"),
                                      QStringLiteral("a.prf"), QStringLiteral("b.prf")});
    EXPECT_EQ(inFolder.exitCode, 0) << inFolder.err.toStdString();
    EXPECT_EQ(QDir(work.path(QStringLiteral("out/pdf"))).entryList(QDir::Files),
              QStringList({QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));

    // Two slips of one name would write one PDF: the second is refused, not written over the first.
    QDir(work.path(QString())).mkdir(QStringLiteral("sub"));
    work.writeSlip(QStringLiteral("sub/a.prf"));
    // Both slips map to clash/a.pdf through pdfPathFor, so the later one is refused and the run
    // exits 1.
    const Result clash = work.run({QStringLiteral("-O"), QStringLiteral("clash"), QStringLiteral("a.prf"),
                                   QStringLiteral("sub/a.prf")});
    EXPECT_EQ(clash.exitCode, 1);
    EXPECT_TRUE(
        clash.err.contains(QStringLiteral("perido-pdf: sub/a.prf: 出力先 clash/a.pdf は先の伝票ファイルの"
                                          "出力と重なります")))
        << clash.err.toStdString();

    // One bad slip is named and makes the run exit 1, yet all.pdf is still written from the three
    // good slips, one page each.
    const Result combined =
        work.run({QStringLiteral("--combine"), QStringLiteral("-o"), QStringLiteral("all.pdf"),
                  QStringLiteral("a.prf"), QStringLiteral("bad.prf"), QStringLiteral("b.prf"),
                  QStringLiteral("c.prf")});
    EXPECT_EQ(combined.exitCode, 1);
    EXPECT_TRUE(combined.err.contains(QStringLiteral("perido-pdf: bad.prf: 不正なファイルです")))
        << combined.err.toStdString();
    EXPECT_EQ(pdftest::pageCount(work.path(QStringLiteral("all.pdf"))), 3);

    // When no slip is good there is nothing to combine, and no file is written.
    const Result nothing = work.run(
        {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("none.pdf"), QStringLiteral("bad.prf")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(work.path(QStringLiteral("none.pdf"))));
}

TEST(PdfExport, WrongUsageExitsTwoAndWritesNothing) {
    Workspace work;
    work.writeSlip(QStringLiteral("a.prf"));
    work.writeSlip(QStringLiteral("b.prf"));
    // The four cases are: no slips, an unknown kind, -o with two slips, and an unknown option.
    // Each must exit 2 and point to "perido-pdf --help".
    for (const QStringList& arguments :
         {QStringList(),
          QStringList({QStringLiteral("--document"), QStringLiteral("letter"), QStringLiteral("a.prf")}),
          QStringList({QStringLiteral("-o"), QStringLiteral("x.pdf"), QStringLiteral("a.prf"),
                       QStringLiteral("b.prf")}),
          QStringList({QStringLiteral("--bogus"), QStringLiteral("a.prf")})}) {
        const Result run = work.run(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("perido-pdf --help"))) << run.err.toStdString();
    }
    // The wrong usages must write nothing, so only the two slips remain.
    EXPECT_EQ(work.entries(), QStringList({QStringLiteral("a.prf"), QStringLiteral("b.prf")}));

    // Help and version exit 0 and print on stdout.
    const Result help = work.run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--output-dir"))) << help.out.toStdString();
    const Result version = work.run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("perido-pdf 4.20.0000\n"));
}

} // namespace
