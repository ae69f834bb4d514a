/*
 * Tests drive SlipFileCommands through a SlipSession wired to a scripted prompter, scripted file
 * dialogs and an in-memory settings store, covering Save, New, Open, the quit prompt, files given
 * on the command line and files handed over later. Each test queues, in the order they should
 * appear, the message boxes and file dialogs it expects, then calls one session or command entry
 * point and checks the slip, its saved mark, the window title and the files left in a temporary
 * directory. The fixture builds the session first, then the calculator over the session's slip and
 * variables, then the commands, and installs the commands so the session's save and open paths
 * reach them.
 */
#include "files/SlipFileCommands.h"

#include "calc/SlipCalculator.h"
#include "files/SlipFile.h"
#include "slip/AppVersion.h"
#include "slip/SlipSession.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::SlipField;
using testsupport::ScriptedFileDialogs;
using namespace filestest;

namespace {

using Kind = ScriptedFileDialogs::Kind;

// The same filter string is expected in both the save request and the open request.
const QString kFilter = QStringLiteral("伝票ファイル（*.prf)|*.prf");
const QString kMonthWarning = QStringLiteral("月又は日におかしい数値が指定されています。続行しますか？");

// Expected in full whenever a chosen or command-line file is rejected by its tag or its body, so
// any change to this text, including its lone CR, breaks these tests.
const QString kInvalidFile = QStringLiteral(
    "次の理由のためファイルを開く処理は失敗しました : \n\n"
    "指定されたファイルは不正なファイルです。\n\n"
    "次の事項を確認して下さい。\n"
    "１．指定したファイルはこのバージョン（Ver. 4.20.0000)又はこのバージョンより以前のペリドで\n"
    "　　作成されたファイルですか？\n"
    "　　このバージョンより新しいペリドで作成されたファイルをこのバージョンで開くことはできません。\n"
    "２．指定したファイルが現在のファイルと互換性のないバージョン(Ver1/2/3.0/"
    "3.1)で作成されたファイルの場合は\r"
    "　　変換しましたか？\n"
    "３．データファイルを自分で編集したりしたことはありませんか？\n\n"
    "いずれの項目にも当てはまらない場合はファイルが破損していると考えられます。");

// Shown for a command-line path that is missing or is a named pipe; in both cases the session then
// asks to quit.
const QString kCommandLineMissing =
    QStringLiteral("ファイルは存在しないか又は無効な書式です\n\n書式\n"
                   "?:\\プログラムディレクトリ\\perido.exe <完全なパスを含んだファイル名>");

// initialName is the name the dialog proposes: the untitled name until the slip belongs to a file,
// then that file's full path.
platform::FileDialogRequest saveRequest(const QString& initialName) {
    return {QStringLiteral("保存"), kFilter, initialName, QStringLiteral("prf"), 32774, true};
}

// Unlike a save, an open proposes no name and no default suffix.
platform::FileDialogRequest openRequest() {
    return {QStringLiteral("開く"), kFilter, QString(), QString(), 4, false};
}

// The success notice names the full path that was chosen in the save dialog.
QString savedMessage(const QString& path) {
    return QStringLiteral("ファイル ") + path + QStringLiteral(" は正常に保存されました");
}

// The Yes/No/Cancel question asked before a changed slip is saved, dropped or kept; name is the
// untitled name or the slip's current path.
QString promptFor(const QString& name) {
    return QStringLiteral("ファイル ") + name +
           QStringLiteral(" は最終保存後から更新されています。\r\r変更を保存しますか？");
}

// A slip file of a layout with the given lines filled in; marks are "0", all
// else empty.
QByteArray slipFile(const char* tag, int lineCount, const std::map<int, QByteArray>& lines = {}) {
    QList<QByteArray> all{tag};
    for (int i = 2; i <= lineCount; ++i) {
        const auto it = lines.find(i);
        all << (it != lines.end() ? it->second : (i == 63 || i >= 65 ? QByteArray("0") : QByteArray()));
    }
    return crlf(all);
}

// The member order below matters: session_ needs prompter_ and settings_, calculator_ needs the
// session's slip and variables, and commands_ needs the session. dir_ is declared first, so it is
// destroyed last.
class SlipFileCommandsTest : public ::testing::Test {
protected:
    SlipFileCommandsTest() {
        // A cleared slip takes this company name as its issuer, but an opened file does not (see
        // the Open tests).
        settings_.write(QStringLiteral("perido"), QStringLiteral("Setting"), QStringLiteral("regcorp"),
                        QStringLiteral("設定の会社"));
        // Saving runs this calculation before writing, so line totals are written already
        // computed.
        session_.setCalculation([this] { calculator_.計算開始処理(); });
        // Without install the session's save and open calls do not reach these commands.
        commands_.install();
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    slip::Slip& slip() { return session_.slip(); }
    slip::WindowVariables& vars() { return session_.vars(); }

    // An edited slip of one item line, changed since it was last saved.
    void typeSlip() {
        // Quantity 3 at 1,050 makes a line total of 3,150 once the calculation runs.
        slip().setText(slip::名称(1), QStringLiteral("りんご"));
        slip().setText(slip::数量(1), QStringLiteral("3"));
        slip().setText(slip::単価(1), QStringLiteral("1,050"));
        ASSERT_TRUE(slip().isChanged());
    }

    void expectSave(const QString& initialName, const QString& target) {
        // The dialog comes first, then the success notice, matching the order in which saving
        // asks.
        dialogs_.expect(Kind::Save, saveRequest(initialName), target);
        prompter_.expectNotice(savedMessage(target), MessageIcon::Information,
                               QStringLiteral("ファイル保存完了"));
    }

    QTemporaryDir dir_;
    testsupport::ScriptedPrompter prompter_;
    ScriptedFileDialogs dialogs_;
    testsupport::MemorySettingsStore settings_;
    slip::SlipSession session_{prompter_, settings_};
    calc::SlipCalculator calculator_{session_.slip(), session_.vars(), prompter_};
    files::SlipFileCommands commands_{session_, dialogs_};
};

// The first save of an untitled slip proposes the untitled name, and the file is written under the
// path chosen in the dialog.
TEST_F(SlipFileCommandsTest, SaveWritesTheComputedSlipAndMarksItSaved) {
    typeSlip();
    const QString target = path(QStringLiteral("a.prf"));
    expectSave(QStringLiteral("無題.prf"), target);

    session_.保存処理();

    EXPECT_EQ(vars().saveResult, "ok");
    // datare is "0" after a successful save and "1" while the slip has unsaved changes.
    EXPECT_EQ(slip().datare(), "0");
    EXPECT_EQ(session_.title(), target + QStringLiteral("　-　ペリド　V 4.20.0000"));
    EXPECT_EQ(vars().currentFileName, target);
    const files::ReadSlipResult read = files::readSlipFile(target);
    ASSERT_EQ(read.status, files::ReadStatus::Ok);
    EXPECT_EQ(read.content.text(slip::名称(1)), "りんご");
    EXPECT_EQ(read.content.text(slip::合計(1)), "3,150"); // computed before writing
    EXPECT_EQ(read.content.text(SlipField::税込合計金額), "3,150");

    // The saved file is the slip's file now: the quit prompt names it and the next
    // save proposes it.
    slip().setText(SlipField::コメント, QStringLiteral("追記"));
    // With a changed slip, mayClose asks first; Yes saves, and the save dialog now proposes the
    // path of the earlier save.
    prompter_.expect(promptFor(target), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::Yes);
    expectSave(target, target);
    EXPECT_TRUE(session_.mayClose());
    EXPECT_EQ(files::readSlipFile(target).content.text(SlipField::コメント), "追記");

    // Save As another name moves the slip over to that file.
    slip().setText(SlipField::コメント, QStringLiteral("別名"));
    const QString other = path(QStringLiteral("b.prf"));
    // Choosing a different path moves the current file, the title and later prompts over to it.
    expectSave(target, other);
    session_.保存処理();
    EXPECT_EQ(vars().currentFileName, other);
    EXPECT_EQ(session_.title(), slip::windowTitleFor(other));
    slip().setText(SlipField::コメント, QStringLiteral("再編集"));
    EXPECT_EQ(session_.savePromptText(), promptFor(other));
}

TEST_F(SlipFileCommandsTest, ACancelledOrEmptySaveDialogStopsQuietly) {
    // A cancelled dialog (nullopt) and an empty answer are both expected to stop the save without
    // a message.
    const std::optional<QString> answers[] = {std::nullopt, QString()};
    for (const std::optional<QString>& answer : answers) {
        typeSlip();
        // Presetting "ok" shows that a stopped save clears the result to "".
        vars().saveResult = QStringLiteral("ok"); // from an earlier save
        dialogs_.expect(Kind::Save, saveRequest(QStringLiteral("無題.prf")), answer);

        session_.保存処理();

        EXPECT_EQ(vars().saveResult, "");
        EXPECT_EQ(slip().datare(), "1");
        EXPECT_EQ(session_.title(), slip::windowTitleFor(QStringLiteral("無題.prf")));
        // Nothing may be written when the dialog gives no path.
        EXPECT_TRUE(QDir(dir_.path()).isEmpty());
    }
}

// Month 13 raises the month/day warning during the pre-save calculation; answering No stops the
// calculation, so both the save and the close are called off.
TEST_F(SlipFileCommandsTest, DecliningACalculationWarningCallsOffSaveAndQuit) {
    typeSlip();
    const QString target = path(QStringLiteral("a.prf"));
    expectSave(QStringLiteral("無題.prf"), target);
    session_.保存処理();
    ASSERT_EQ(vars().saveResult, "ok");
    const QByteArray firstSave = readBytes(target);

    slip().setText(SlipField::月, QStringLiteral("13"));
    slip().setText(SlipField::日, QStringLiteral("1"));
    prompter_.expect(promptFor(target), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::Yes);
    prompter_.expect(kMonthWarning, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);

    EXPECT_FALSE(session_.mayClose());

    EXPECT_NE(vars().saveResult, "ok");
    EXPECT_EQ(vars().calcCancelled, 0);
    EXPECT_EQ(slip().text(SlipField::小計), "処理は取り消されました");
    // The file still holds the bytes of the first save.
    EXPECT_EQ(readBytes(target), firstSave);
}

TEST_F(SlipFileCommandsTest, AFailedSaveIsReportedAndKeepsTheSlipChanged) {
    // An existing file of the 74-line layout lets each case check that a failed save leaves it
    // byte for byte.
    const QByteArray earlier = slipFile("4.01.0816", 74);
    const QString existing = path(QStringLiteral("earlier.prf"));
    writeBytes(existing, earlier);
    const QString folder = path(QStringLiteral("folder.prf"));
    ASSERT_TRUE(QDir().mkdir(folder));

    // failingWrites supplies the targets; a case with limitSize also writes under a 100-byte
    // FileSizeLimit that stays in force for the whole save.
    for (const FailingWrite& c : failingWrites(existing, folder)) {
        SCOPED_TRACE(c.name);
        typeSlip();
        const QString title = session_.title();
        std::optional<FileSizeLimit> limit;
        if (c.limitSize)
            limit.emplace(100);
        // Writing an empty slip to the same target first yields the exact error text the save is
        // expected to report after the path.
        const QString reason = files::writeSlipFile(c.target, slip::Slip()).error;
        ASSERT_FALSE(reason.isEmpty());
        dialogs_.expect(Kind::Save, saveRequest(QStringLiteral("無題.prf")), c.target);
        prompter_.expectNotice(QStringLiteral("ファイル ") + c.target +
                                   QStringLiteral(" を保存できませんでした。\n") + reason,
                               MessageIcon::Error);

        session_.保存処理();
        // Releases the size limit before the checks read files back.
        limit.reset();

        EXPECT_NE(vars().saveResult, "ok");
        EXPECT_EQ(slip().datare(), "1");
        EXPECT_EQ(session_.title(), title);
        EXPECT_EQ(readBytes(existing), earlier);
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
}

// Yes at the New prompt saves the typed slip, then clears it; the save result is "" again
// afterwards.
TEST_F(SlipFileCommandsTest, NewAndQuitAnsweredYesReallySave) {
    typeSlip();
    const QString target = path(QStringLiteral("new.prf"));
    prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::Yes);
    expectSave(QStringLiteral("無題.prf"), target);

    session_.新規作成();

    EXPECT_EQ(files::readSlipFile(target).content.text(slip::名称(1)), "りんご");
    EXPECT_EQ(slip().text(slip::名称(1)), "");
    EXPECT_EQ(slip().datare(), "0");
    EXPECT_EQ(vars().saveResult, "");

    // The quit prompt still names the untitled name, because the slip cleared by New has no file.
    typeSlip();
    const QString second = path(QStringLiteral("quit.prf"));
    prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::Yes);
    expectSave(QStringLiteral("無題.prf"), second);
    EXPECT_TRUE(session_.mayClose());
    EXPECT_TRUE(QFileInfo(second).isFile());
}

// Yes saves and clears the slip before the Open dialog is shown, so cancelling that dialog leaves
// a cleared slip with the company name from the settings.
TEST_F(SlipFileCommandsTest, OpenPromptYesSavesAndClearsEvenWhenTheOpenDialogIsCancelled) {
    typeSlip();
    const QString target = path(QStringLiteral("a.prf"));
    prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::Yes);
    expectSave(QStringLiteral("無題.prf"), target);
    dialogs_.expect(Kind::Open, openRequest(), std::nullopt);

    session_.開く();

    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(slip().text(slip::名称(1)), "");
    EXPECT_EQ(slip().text(SlipField::発行会社), "設定の会社");
    EXPECT_EQ(slip().datare(), "0");
    EXPECT_EQ(vars().saveResult, "");
    EXPECT_EQ(session_.title(), slip::windowTitleFor(QStringLiteral("無題.prf")));
}

// Either way the typed slip stays as it was and is still marked changed.
TEST_F(SlipFileCommandsTest, OpenStopsWithTheSlipUntouchedWhenTheSaveOrPromptIsCalledOff) {
    // Cancel at the prompt; Yes at the prompt and then a cancelled save dialog.
    for (const bool cancelPrompt : {true, false}) {
        SCOPED_TRACE(cancelPrompt ? "prompt cancelled" : "save cancelled");
        typeSlip();
        prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning,
                         MessageButtons::YesNoCancel,
                         cancelPrompt ? MessageAnswer::Cancel : MessageAnswer::Yes);
        if (!cancelPrompt)
            dialogs_.expect(Kind::Save, saveRequest(QStringLiteral("無題.prf")), std::nullopt);

        session_.開く();

        EXPECT_EQ(slip().text(slip::名称(1)), "りんご");
        EXPECT_EQ(slip().datare(), "1");
    }
}

// cleared tells the two kinds of rejection apart: a rejected tag (unknown tag, tag only, empty
// file) leaves the typed slip, while a rejected body clears it first.
TEST_F(SlipFileCommandsTest, RejectedFilesShowTheMessageAndLeaveTagOrClearedSlip) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool cleared;
    } cases[] = {
        {"unknown tag", slipFile("9.99.9999", 74, {{2, "x"}}), false},
        {"tag only", "4.01.0816\r\n", false},
        {"empty file", "", false},
        {"last line missing", slipFile("4.01.0816", 73), true},
        {"mark out of range", slipFile("4.01.0816", 74, {{65, "2"}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("rejected.prf"));
        writeBytes(file, c.bytes);
        typeSlip();
        // A cleared slip reports tax1 as true, so turning it off here makes tax1 show whether
        // clearing happened.
        slip().setTax1(false);
        prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning,
                         MessageButtons::YesNoCancel, MessageAnswer::No);
        dialogs_.expect(Kind::Open, openRequest(), file);
        prompter_.expectNotice(kInvalidFile, MessageIcon::Error);

        session_.開く();

        EXPECT_EQ(slip().text(slip::名称(1)), c.cleared ? "" : "りんご");
        EXPECT_EQ(slip().tax1(), c.cleared);
        // In every case the slip is marked saved and the title and current file return to the
        // untitled name.
        EXPECT_EQ(slip().datare(), "0");
        EXPECT_EQ(session_.title(), slip::windowTitleFor(QStringLiteral("無題.prf")));
        EXPECT_EQ(vars().currentFileName, "無題.prf");
    }
}

TEST_F(SlipFileCommandsTest, OpeningAnOldLayoutFillsTheSlipAndRecomputes) {
    const QString file = path(QStringLiteral("old.prf"));
    writeBytes(file, slipFile("3.02.0000", 59,
                              {{2, "\x82\xE8\x82\xF1\x82\xB2"}, // りんご
                               {3, "2"},
                               {4, "500"},
                               {5, "stale"},
                               {42, "5"},
                               {43, "stale"},
                               {47, "C:\\old\\place.prf"},
                               {53, "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0"}})); // 株式会社
    dialogs_.expect(Kind::Open, openRequest(), file);

    session_.開く();

    EXPECT_EQ(slip().text(slip::名称(1)), "りんご");
    EXPECT_EQ(slip().text(SlipField::発行先), "株式会社");
    EXPECT_FALSE(slip().tax1());
    // Recomputed from the file's quantity 2 and price 500: total 1,000, tax at the file's rate of
    // 5 is 50, and 1,050 including tax.
    EXPECT_EQ(slip().text(slip::合計(1)), "1,000");
    EXPECT_EQ(slip().text(SlipField::小計), "1,000");
    EXPECT_EQ(slip().text(SlipField::消費税), "50");
    EXPECT_EQ(slip().text(SlipField::税込合計金額), "1,050");
    EXPECT_EQ(slip().text(SlipField::発行会社), ""); // the file's, not the settings'
    for (SlipField empty : {SlipField::備考1, SlipField::備考2, SlipField::敬称, SlipField::但し})
        EXPECT_EQ(slip().text(empty), "") << slip::fieldName(empty);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(slip().check(n));
    EXPECT_EQ(slip().datare(), "0");
    EXPECT_EQ(session_.title(), slip::windowTitleFor(file));
    EXPECT_EQ(vars().currentFileName, file);

    // The opened path is what the prompts name and the save dialog proposes.
    slip().setText(SlipField::コメント, QStringLiteral("追記"));
    // The cancelled save dialog ends New before anything is cleared.
    prompter_.expect(promptFor(file), MessageIcon::Warning, MessageButtons::YesNoCancel, MessageAnswer::Yes);
    dialogs_.expect(Kind::Save, saveRequest(file), std::nullopt);
    session_.新規作成();
}

TEST_F(SlipFileCommandsTest, WarningsWhileLoadingDoNotUndoTheOpen) {
    // tax1 off differs from the cleared slip, so the calculation runs while the
    // file is applied and once more after it.
    const QString file = path(QStringLiteral("month.prf"));
    writeBytes(file, slipFile("4.01.0816", 74, {{49, "13"}, {50, "1"}}));
    dialogs_.expect(Kind::Open, openRequest(), file);
    prompter_.expect(kMonthWarning, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);
    prompter_.expect(kMonthWarning, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);

    session_.開く();

    EXPECT_EQ(slip().text(SlipField::月), "13");
    // The cancelled calculation leaves its cancel text in the total, yet the file stays open and
    // marked saved.
    EXPECT_EQ(slip().text(SlipField::税込合計金額), "処理は取り消されました");
    EXPECT_EQ(slip().datare(), "0");
    EXPECT_EQ(vars().currentFileName, file);
}

TEST_F(SlipFileCommandsTest, AChosenFileThatIsMissingOrUnreadableIsReported) {
    typeSlip();
    const QString missing = path(QStringLiteral("missing.prf"));
    // The dialog expectation is queued before the prompt, yet the prompt comes first; the two
    // scripted doubles are queued separately.
    dialogs_.expect(Kind::Open, openRequest(), missing);
    prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::No);
    prompter_.expectNotice(QStringLiteral("ファイル(") + missing +
                               QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                           MessageIcon::Error, QStringLiteral("ファイルが見つかりません"));
    session_.開く();
    EXPECT_EQ(slip().text(slip::名称(1)), "りんご");
    EXPECT_EQ(slip().datare(), "1");

    // A file that is there but fails to read.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    // The expected message ends with the error text that readSlipFile itself gives for this path.
    const QString reason = files::readSlipFile(unreadable).error;
    ASSERT_FALSE(reason.isEmpty());
    prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::No);
    dialogs_.expect(Kind::Open, openRequest(), unreadable);
    prompter_.expectNotice(QStringLiteral("ファイル /proc/self/mem を読み込めませんでした。\n") + reason,
                           MessageIcon::Error);
    session_.開く();
    EXPECT_EQ(slip().text(slip::名称(1)), "りんご");
    EXPECT_EQ(session_.title(), slip::windowTitleFor(QStringLiteral("無題.prf")));
}

// Each case builds its own prompter, dialogs, session and commands so that a quit request from one
// case does not reach the next; only the settings are shared.
TEST_F(SlipFileCommandsTest, CommandLineFiles) {
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("with blanks"))));
    const QString good = path(QStringLiteral("with blanks/my slip.prf"));
    writeBytes(good, slipFile("4.01.0816", 74, {{2, "x"}, {63, "1"}}));
    const QString rejected = path(QStringLiteral("bad.prf"));
    // One line more than the 74 the tag allows, so this file is rejected by its body.
    writeBytes(rejected, slipFile("4.01.0816", 75));
    // A disk image of a gigabyte that happens to start like a slip, and a pipe.
    const QString huge = path(QStringLiteral("huge.prf"));
    writeBytes(huge, "4.01.0816\r\n");
    // resize makes the file 1 GiB long past its tag line; it must be reported as invalid, like any
    // other rejected file.
    ASSERT_TRUE(QFile(huge).resize(qint64{1} << 30));
    const QString pipe = path(QStringLiteral("pipe.prf"));
    // A FIFO with no writer; it is expected to be treated like a missing file.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const struct {
        const char* name;
        QString commandLine;
        QString message;
        bool keepsRunning;
        QString titleName;
        const char* name1;
    } cases[] = {
        {"missing", path(QStringLiteral("missing.prf")), kCommandLineMissing, false,
         QStringLiteral("無題.prf"), ""},
        {"rejected", rejected, kInvalidFile, true, QStringLiteral("無題.prf"), ""},
        {"far larger than any slip", huge, kInvalidFile, true, QStringLiteral("無題.prf"), ""},
        {"named pipe", pipe, kCommandLineMissing, false, QStringLiteral("無題.prf"), ""},
        {"path with blanks", good, QString(), true, good, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedPrompter prompter;
        ScriptedFileDialogs dialogs;
        slip::SlipSession session(prompter, settings_);
        calc::SlipCalculator calculator(session.slip(), session.vars(), prompter);
        session.setCalculation([&] { calculator.計算開始処理(); });
        files::SlipFileCommands commands(session, dialogs);
        commands.install();
        if (!c.message.isEmpty())
            prompter.expectNotice(c.message, MessageIcon::Error);

        // load returns whether the program keeps running; a missing file or a pipe ends it by
        // requesting quit.
        EXPECT_EQ(session.load(c.commandLine), c.keepsRunning);

        EXPECT_EQ(session.quitRequested(), !c.keepsRunning);
        EXPECT_EQ(session.title(), slip::windowTitleFor(c.titleName));
        EXPECT_EQ(session.slip().text(slip::名称(1)), c.name1);
        if (c.keepsRunning) {
            // After a successful open the command-line text is consumed.
            EXPECT_EQ(session.vars().commandLineText, "");
            EXPECT_EQ(session.slip().datare(), "0");
        }
    }
}

// A file handed over by a later start: asked about the changed slip as Open asks, opened
// as a chosen file (a missing one does not end the program), key and encrypted files refused.
TEST_F(SlipFileCommandsTest, HandedFilesOpenAsOpenDoes) {
    // A valid 74-line file whose first item name is "handed" and whose tax1 mark is on.
    const QString good = path(QStringLiteral("other.prf"));
    writeBytes(good, slipFile("4.01.0816", 74, {{2, "handed"}, {63, "1"}}));

    typeSlip();
    prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::Cancel);
    // Cancel at the prompt leaves the typed slip changed and unopened.
    commands_.openHandedFile(good);
    EXPECT_EQ(slip().text(slip::名称(1)), "りんご");
    EXPECT_EQ(slip().datare(), "1");

    prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning, MessageButtons::YesNoCancel,
                     MessageAnswer::No);
    // No drops the typed slip, and the handed file is opened as its current file.
    commands_.openHandedFile(good);
    EXPECT_EQ(slip().text(slip::名称(1)), "handed");
    EXPECT_EQ(slip().datare(), "0");
    EXPECT_EQ(session_.title(), slip::windowTitleFor(good));
    EXPECT_EQ(vars().currentFileName, good);

    const QString missing = path(QStringLiteral("gone.prf"));
    prompter_.expectNotice(QStringLiteral("ファイル(") + missing +
                               QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                           MessageIcon::Error, QStringLiteral("ファイルが見つかりません"));
    // Unlike a missing command-line file, a missing handed file only shows the notice.
    commands_.openHandedFile(missing);
    EXPECT_FALSE(session_.quitRequested());
    EXPECT_EQ(slip().text(slip::名称(1)), "handed");

    prompter_.expectNotice(QStringLiteral("ペリドキーファイルを直接開くことはできません。"),
                           MessageIcon::Error);
    // Neither file exists; both are refused by their suffix alone, and the slip keeps the opened
    // file.
    commands_.openHandedFile(path(QStringLiteral("key.pkf")));
    prompter_.expectNotice(QStringLiteral("ペリド暗号済みデータファイルを直接開くことはできません。"),
                           MessageIcon::Error);
    commands_.openHandedFile(path(QStringLiteral("slip.pcf")));
    EXPECT_FALSE(session_.quitRequested());
    EXPECT_EQ(slip().text(slip::名称(1)), "handed");
}

} // namespace
