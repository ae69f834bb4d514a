/*
 * Checks the timed recovery copy of the slip being typed: after edits stop for a set pause, the
 * copy is written to a file, and it is removed again once the slip is left unchanged. The fixture
 * joins a slip session, its file commands and a SlipRecovery that watches the slip. Scripted
 * dialogs and prompts answer the commands, and every log line is captured. Each test changes the
 * slip, calls pause() so the pending write can run, and then reads the copy, the write count or
 * the log.
 */
#include "files/SlipRecovery.h"

#include "calc/SlipCalculator.h"
#include "files/RecoveryFile.h"
#include "files/SlipFile.h"
#include "files/SlipFileCommands.h"
#include "slip/SlipSession.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::SlipField;
using testsupport::ScriptedFileDialogs;
using Kind = ScriptedFileDialogs::Kind;
using namespace filestest;

namespace {

// The quiet time after the last edit before the copy is written. type() waits a quarter of it (10
// ms) between keys, so every key falls well inside the pause.
constexpr int kPauseMs = 40;
// Must match the filter the file commands pass, or the scripted dialogs reject the call.
const QString kFilter = QStringLiteral("伝票ファイル（*.prf)|*.prf");

// The text of the warning the session asks before dropping unsaved changes, with the shown file
// name put in.
QString promptFor(const QString& name) {
    return QStringLiteral("ファイル ") + name +
           QStringLiteral(" は最終保存後から更新されています。\r\r変更を保存しますか？");
}

class SlipRecoveryTest : public ::testing::Test {
protected:
    // watch() comes last, after the log hook is set, so a failure on the first watched edit is
    // still captured.
    SlipRecoveryTest() {
        session_.setCalculation([this] { calculator_.計算開始処理(); });
        commands_.install();
        recovery_.setLog([this](const QString& line) { logged_.append(line); });
        recovery_.watch();
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    slip::Slip& slip() { return session_.slip(); }

    // Keys typed one after the other, each well within the pause.
    void type(SlipField field, const QString& text) {
        // Sets each prefix in turn, so "2026" arrives as "2", "20", "202", "2026", each 10 ms
        // after the last, as real keys would.
        for (qsizetype i = 1; i <= text.size(); ++i) {
            slip().setText(field, text.left(i));
            QTest::qWait(kPauseMs / 4);
        }
    }
    // Lets the pause run out.
    void pause() {
        // The 5 s deadline bounds the wait, so a write that never finishes fails the checks
        // instead of hanging the test.
        QDeadlineTimer deadline(5000);
        while (recovery_.writePending() && !deadline.hasExpired())
            QTest::qWait(5);
        // Lets events queued while the write ran be handled before the test looks at the file.
        QCoreApplication::processEvents();
    }
    void typeAndPause() {
        type(SlipField::発行先, QStringLiteral("株式会社復元"));
        pause();
        ASSERT_TRUE(file_.exists());
    }
    void expectSave(const QString& target) {
        // The save dialog answers with target as the chosen path, and the notice that follows
        // names that path.
        dialogs_.expect(
            Kind::Save,
            {QStringLiteral("保存"), kFilter, QStringLiteral("無題.prf"), QStringLiteral("prf"), 32774, true},
            target);
        prompter_.expectNotice(QStringLiteral("ファイル ") + target +
                                   QStringLiteral(" は正常に保存されました"),
                               MessageIcon::Information, QStringLiteral("ファイル保存完了"));
    }

    // Members are built in declaration order, and each of session_, calculator_, commands_ and
    // recovery_ uses members declared above it, so this order must be kept.
    QTemporaryDir dir_;
    testsupport::ScriptedPrompter prompter_;
    ScriptedFileDialogs dialogs_;
    testsupport::MemorySettingsStore settings_;
    slip::SlipSession session_{prompter_, settings_};
    calc::SlipCalculator calculator_{session_.slip(), session_.vars(), prompter_};
    files::SlipFileCommands commands_{session_, dialogs_};
    // The copy lives under state/perido in the temporary folder; the failure test puts a plain
    // file at state, so that folder cannot be made.
    files::RecoveryFile file_{dir_.filePath(QStringLiteral("state/perido"))};
    // The same kPauseMs is given to the recovery, so the helpers' timing matches its pause.
    files::SlipRecovery recovery_{session_.slip(), session_.vars(), file_, kPauseMs};
    QStringList logged_;
};

} // namespace

TEST_F(SlipRecoveryTest, ALineTypedWithoutStoppingIsWrittenOnceAfterThePause) {
    // Sixty keys at 10 ms each take about 600 ms, far longer than the pause, but the expectation
    // below requires that no write happens while they arrive.
    type(SlipField::コメント, QString(60, QChar(u'あ')));
    EXPECT_EQ(recovery_.writes(), 0) << "nothing is written while the keys come";
    EXPECT_FALSE(file_.exists());
    pause();
    EXPECT_EQ(recovery_.writes(), 1);

    const files::RecoveryFile::Copy copy = file_.read();
    ASSERT_TRUE(copy.readable);
    EXPECT_EQ(copy.content.text(SlipField::コメント), QString(60, QChar(u'あ')));
    EXPECT_EQ(copy.fileName, "無題.prf");

    // The next pause writes again, under the name of the file the slip belongs to.
    session_.vars().currentFileName = path(QStringLiteral("見積.prf"));
    type(SlipField::年, QStringLiteral("2026"));
    pause();
    EXPECT_EQ(recovery_.writes(), 2);
    EXPECT_EQ(file_.read().fileName, path(QStringLiteral("見積.prf")));
    EXPECT_EQ(file_.read().content.text(SlipField::年), "2026");
    EXPECT_TRUE(logged_.isEmpty());
}

TEST_F(SlipRecoveryTest, AnUnchangedSlipLeavesNoCopy) {
    // Writes that do not mark the slip, and a clear, which ends unchanged.
    slip().setText(SlipField::発行会社, QStringLiteral("別の会社"));
    // The text set above does not mark the slip, and the clear leaves it unchanged, so neither the
    // pause nor writeNow() may make a copy.
    session_.クリア();
    pause();
    recovery_.writeNow();
    EXPECT_FALSE(file_.exists());
    EXPECT_EQ(recovery_.writes(), 0);
}

// The remarks' OK and the receipt's 反映 write fields that count as typing.
TEST_F(SlipRecoveryTest, RemarksAndProvisoCountAsTyping) {
    const struct {
        const char* name;
        std::function<void()> edit;
        SlipField field;
        const char* text;
    } cases[] = {
        {"remarks",
         [this] {
             slip().setText(SlipField::備考1, QStringLiteral("納期厳守"));
             slip().setText(SlipField::備考2, QString());
             slip().setDatare(QStringLiteral("1"));
         },
         SlipField::備考1, "納期厳守"},
        {"proviso", [this] { slip().setText(SlipField::但し, QStringLiteral("品代として")); },
         SlipField::但し, "品代として"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clear at the start of each case must remove the copy left by the case before, which
        // the next line checks.
        session_.クリア();
        ASSERT_FALSE(file_.exists());
        c.edit();
        pause();
        const files::RecoveryFile::Copy copy = file_.read();
        ASSERT_TRUE(copy.readable);
        EXPECT_EQ(copy.content.text(c.field), c.text);
    }
}

// Whatever leaves the slip unchanged removes the copy; whatever keeps it changed keeps it.
TEST_F(SlipRecoveryTest, SaveNewClearOpenAndTheEndRemoveTheCopy) {
    const QString other = path(QStringLiteral("other.prf"));
    // A real file on disk, so the open case has something to load.
    ASSERT_TRUE(files::writeSlipFile(other, slip::Slip()).ok);
    const struct {
        const char* name;
        std::function<void()> command;
        bool copyStays;
    } cases[] = {
        {"save",
         [&] {
             expectSave(path(QStringLiteral("a.prf")));
             session_.保存処理();
         },
         false},
        {"save cancelled in its dialog",
         [&] {
             dialogs_.expect(Kind::Save,
                             {QStringLiteral("保存"), kFilter, QStringLiteral("無題.prf"),
                              QStringLiteral("prf"), 32774, true},
                             std::nullopt);
             session_.保存処理();
         },
         true},
        {"new, not saved",
         [&] {
             prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning,
                              MessageButtons::YesNoCancel, MessageAnswer::No);
             session_.新規作成();
         },
         false},
        {"new, cancelled",
         [&] {
             prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning,
                              MessageButtons::YesNoCancel, MessageAnswer::Cancel);
             session_.新規作成();
         },
         true},
        {"open of another file",
         [&] {
             prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning,
                              MessageButtons::YesNoCancel, MessageAnswer::No);
             dialogs_.expect(Kind::Open, {QStringLiteral("開く"), kFilter, QString(), QString(), 4, false},
                             other);
             session_.開く();
         },
         false},
        {"open cancelled in its dialog",
         [&] {
             prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning,
                              MessageButtons::YesNoCancel, MessageAnswer::No);
             dialogs_.expect(Kind::Open, {QStringLiteral("開く"), kFilter, QString(), QString(), 4, false},
                             std::nullopt);
             session_.開く();
         },
         true},
        {"the end of the program, not saved",
         [&] {
             prompter_.expect(promptFor(QStringLiteral("無題.prf")), MessageIcon::Warning,
                              MessageButtons::YesNoCancel, MessageAnswer::No);
             // Stands in for closing and starting again: discard() ends this recovery's watch, and
             // watch() restores it for the next case.
             ASSERT_TRUE(session_.mayClose());
             recovery_.discard();
             recovery_.watch();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_.クリア();
        typeAndPause();
        // Keys just before the command: the pause then ends after it.
        slip().setText(SlipField::敬称, QStringLiteral("様"));
        c.command();
        pause();
        EXPECT_EQ(file_.exists(), c.copyStays);
        EXPECT_TRUE(prompter_.done());
        EXPECT_TRUE(dialogs_.done());
    }
}

TEST_F(SlipRecoveryTest, AFailedWriteIsLoggedOnceUntilAWriteSucceedsAgain) {
    // The user hears of it too, once, with the folder and the reason.
    recovery_.tellFailuresTo(prompter_);
    // %1 is the copy's folder and %2 is the state path that cannot be created.
    const QString told = QStringLiteral("入力中の伝票の復元用の控えを書き込めませんでした。"
                                        "このまま異常終了すると、保存していない入力は復元できません。\n"
                                        "フォルダ: %1\n理由: cannot create %2")
                             .arg(file_.folder(), dir_.filePath(QStringLiteral("state")));
    prompter_.expectNotice(told, MessageIcon::Warning);
    // A regular file where the state folder should be.
    writeBytes(dir_.filePath(QStringLiteral("state")), "x");
    // Three failed writes in a row must give just one log line and one notice.
    for (const char* year : {"2024", "2025", "2026"}) {
        type(SlipField::年, QString::fromLatin1(year));
        pause();
    }
    EXPECT_EQ(recovery_.writes(), 0);
    ASSERT_EQ(logged_.size(), 1);
    EXPECT_TRUE(logged_.first().startsWith(QStringLiteral("perido: 復元用の伝票を書き込めませんでした (") +
                                           file_.path() + QStringLiteral("): ")))
        << logged_.first().toStdString();

    // Removing the blocking file lets the next write succeed, which resets the once-only rule.
    ASSERT_TRUE(QFile::remove(dir_.filePath(QStringLiteral("state"))));
    type(SlipField::月, QStringLiteral("12"));
    pause();
    EXPECT_EQ(recovery_.writes(), 1);
    // By now state is a real folder holding the copy, so it must be removed recursively before the
    // blocking file is put back.
    ASSERT_TRUE(QDir(dir_.filePath(QStringLiteral("state"))).removeRecursively());
    writeBytes(dir_.filePath(QStringLiteral("state")), "x");
    prompter_.expectNotice(told, MessageIcon::Warning);
    type(SlipField::日, QStringLiteral("13"));
    pause();
    EXPECT_EQ(logged_.size(), 2) << "a new failure after a success is logged again";
}
