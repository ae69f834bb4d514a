/*
 * Tests what happens at program start when a copy of a slip left by a killed run exists.
 * app::offerRecovery runs inside SlipSession::load and asks whether to restore the copy. Yes
 * brings back every field, keeps the copy and marks the slip changed. No, or a copy that cannot be
 * read, moves the copy to the recovery folder under a name built from its write time. Each Program
 * wires one session, calculator, file commands and SlipRecovery to the same RecoveryFile. Its load
 * offers the copy before SlipRecovery starts watching the slip.
 */
#include "app/RecoveryOffer.h"

#include "calc/SlipCalculator.h"
#include "files/RecoveryFile.h"
#include "files/SlipFile.h"
#include "files/SlipFileCommands.h"
#include "files/SlipRecovery.h"
#include "slip/SlipSession.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::SlipField;
using testsupport::ScriptedFileDialogs;

namespace {

// The question shows this time, and the set-aside name recovery-20261213-033015 is built from it,
// so leaveCopy stamps the copy's modification time with it.
const QDateTime kWrittenAt(QDate(2026, 12, 13), QTime(3, 30, 15));
const QString kOriginal = QStringLiteral("/data/見積.prf");

// A slip as it stood when the program was killed: amounts the calculation would not
// give for these lines, tax1 off and some marks on, so a restore that recomputes or
// drops a field shows.
slip::Slip killedSlip() {
    slip::Slip slip;
    for (int i = 0; i < slip::kSlipFieldCount; ++i)
        slip.setText(static_cast<SlipField>(i), QStringLiteral("項目%1").arg(i));
    slip.setText(SlipField::月, QStringLiteral("12"));
    slip.setText(SlipField::日, QStringLiteral("13"));
    slip.setText(slip::数量(1), QStringLiteral("3"));
    slip.setText(slip::単価(1), QStringLiteral("100"));
    // 999 is not 3 × 100, so a restore that recomputed the line would change this field.
    slip.setText(slip::合計(1), QStringLiteral("999"));
    slip.setTax1(false);
    slip.setCheck(2, true);
    slip.setCheck(10, true);
    return slip;
}

QString title(const QString& name) {
    return name + QStringLiteral("　-　ペリド　V 4.20.0000");
}

// One start of the program: the session with its commands and the copy following it.
struct Program {
    // The company setting is written before the session loads, so an untouched start shows it in
    // 発行会社.
    explicit Program(files::RecoveryFile& file) : file(file) {
        settings.write(QStringLiteral("perido"), QStringLiteral("Setting"), QStringLiteral("regcorp"),
                       QStringLiteral("設定の会社"));
        session.setCalculation([this] { calculator.計算開始処理(); });
        commands.install();
    }

    bool load(const QString& commandLine = QString()) {
        // offerRecovery runs before recovery.watch, so the old copy is dealt with before
        // SlipRecovery begins following the new slip.
        return session.load(commandLine, [this] {
            app::offerRecovery(session, file);
            recovery.watch();
        });
    }

    files::RecoveryFile& file;
    testsupport::ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    testsupport::MemorySettingsStore settings;
    slip::SlipSession session{prompter, settings};
    // Members are built in declaration order. The prompter and settings must come before the
    // session, and the session before the three members that take its slip and vars.
    calc::SlipCalculator calculator{session.slip(), session.vars(), prompter};
    files::SlipFileCommands commands{session, dialogs};
    files::SlipRecovery recovery{session.slip(), session.vars(), file};
};

class RecoveryOfferTest : public ::testing::Test {
protected:
    // The copy a killed run left, written at kWrittenAt.
    void leaveCopy(const QByteArray& bytes) {
        // RecoveryFile::write returns an empty string on success.
        ASSERT_EQ(file_.write(bytes), "");
        QFile copy(file_.path());
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        // Qt sets file times only on an open file, so the copy is opened first.
        ASSERT_TRUE(copy.setFileTime(kWrittenAt, QFileDevice::FileModificationTime));
    }

    void expectQuestion(Program& program, MessageAnswer answer) {
        // The question names the copy's folder, so the expected text is built from file_.folder().
        program.prompter.expect(QStringLiteral("保存されないまま終了した伝票が残っています。\n\n"
                                               "ファイル : /data/見積.prf\n"
                                               "記録日時 : 2026年12月13日 3時30分15秒\n\n"
                                               "この伝票を復元しますか？\n"
                                               "（「いいえ」を選んでも伝票は削除されず、") +
                                    file_.folder() + QStringLiteral(" に日付付きの名前で保管されます。）"),
                                MessageIcon::Question, MessageButtons::YesNo, answer);
    }

    static void expectUntouchedStart(Program& program) {
        EXPECT_FALSE(program.session.slip().isChanged());
        EXPECT_EQ(program.session.title(), title(QStringLiteral("無題.prf")));
        EXPECT_EQ(program.session.vars().currentFileName, "無題.prf");
        EXPECT_EQ(program.session.slip().text(SlipField::発行先), "");
        EXPECT_EQ(program.session.slip().text(SlipField::発行会社), "設定の会社");
    }

    QTemporaryDir dir_;
    files::RecoveryFile file_{dir_.filePath(QStringLiteral("perido"))};
};

} // namespace

TEST_F(RecoveryOfferTest, YesBringsEveryFieldBackMarkedChangedUnderItsFileName) {
    const slip::Slip killed = killedSlip();
    leaveCopy(files::slipFileBytes(kOriginal, killed));
    Program program(file_);
    expectQuestion(program, MessageAnswer::Yes);

    ASSERT_TRUE(program.load());

    const slip::Slip& slip = program.session.slip();
    for (int i = 0; i < slip::kSlipFieldCount; ++i) {
        const auto f = static_cast<SlipField>(i);
        // Each field is compared on its own, with the field name in the failure message.
        EXPECT_EQ(slip.text(f), killed.text(f)) << slip::fieldName(f).toStdString();
    }
    EXPECT_FALSE(slip.tax1());
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        EXPECT_EQ(slip.check(n), killed.check(n)) << n;
    EXPECT_TRUE(slip.isChanged());
    EXPECT_EQ(program.session.vars().currentFileName, kOriginal);
    EXPECT_EQ(program.session.title(), title(kOriginal));
    // The copy stays until the slip is saved or let go, should this run be killed too.
    EXPECT_TRUE(file_.exists());
    // A restored copy is not moved aside.
    EXPECT_TRUE(file_.asidePaths().isEmpty());
}

TEST_F(RecoveryOfferTest, NoSetsTheCopyAsideWithItsDateAndStartsAsUsual) {
    const QByteArray bytes = files::slipFileBytes(kOriginal, killedSlip());
    leaveCopy(bytes);
    Program program(file_);
    expectQuestion(program, MessageAnswer::No);

    ASSERT_TRUE(program.load());

    expectUntouchedStart(program);
    EXPECT_FALSE(file_.exists());
    const QString aside = file_.folder() + QStringLiteral("/recovery-20261213-033015.prf");
    // The copy leaves its usual path and lies aside byte for byte.
    EXPECT_EQ(file_.asidePaths(), QStringList{aside});
    EXPECT_EQ(testsupport::readBytes(aside), bytes);
}

TEST_F(RecoveryOfferTest, ACopyThatCannotBeReadIsSetAsideWithAMessage) {
    const QByteArray whole = files::slipFileBytes(kOriginal, killedSlip());
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"no slip file", "PNG\r\n"},
        {"cut off", whole.left(whole.size() / 2)},
        {"a mark that is no mark", QByteArray(whole).replace("\r\n0\r\n", "\r\n?\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets the same set-aside name from kWrittenAt, so earlier copies are removed
        // first and readBytes sees only this case's bytes.
        for (const QString& old : file_.asidePaths())
            QFile::remove(old);
        leaveCopy(c.bytes);
        const QString aside = file_.folder() + QStringLiteral("/recovery-20261213-033015.prf");
        Program program(file_);
        program.prompter.expectNotice(
            QStringLiteral("保存されないまま終了した伝票の復元用データが壊れているため、復元できません。\n\n"
                           "このデータは ") +
                aside + QStringLiteral(" として保管しました。"),
            MessageIcon::Warning);

        ASSERT_TRUE(program.load());

        expectUntouchedStart(program);
        EXPECT_FALSE(file_.exists());
        EXPECT_EQ(testsupport::readBytes(aside), c.bytes);
    }
}

TEST_F(RecoveryOfferTest, NoCopyNoQuestionAndCutWritesAreClearedAway) {
    ASSERT_TRUE(QDir().mkpath(file_.folder()));
    // A file beside the copy with an added suffix stands for a write that was cut off. No question
    // is scripted, so load must clear it away without asking.
    testsupport::writeBytes(file_.path() + QStringLiteral(".a1B2c3"), "4.01.0816\r\n半分");

    Program program(file_);
    ASSERT_TRUE(program.load());

    expectUntouchedStart(program);
    // Hidden files count too, so no leftover of any kind may remain.
    EXPECT_TRUE(QDir(file_.folder()).isEmpty(QDir::Files | QDir::Hidden));
}

// A file named on the command line opens after the question; a slip brought back is
// not cleared away without the save prompt.
TEST_F(RecoveryOfferTest, AFileOnTheCommandLineOpensAfterTheQuestion) {
    const QString named = dir_.filePath(QStringLiteral("named.prf"));
    slip::Slip inFile;
    inFile.setText(SlipField::発行先, QStringLiteral("ファイルの発行先"));
    ASSERT_TRUE(files::writeSlipFile(named, inFile).ok);
    const struct {
        const char* name;
        MessageAnswer restore;
        MessageAnswer savePrompt; // Ok: no prompt
        bool opened;
        bool copyStays;
    } cases[] = {
        {"not restored", MessageAnswer::No, MessageAnswer::Ok, true, false},
        {"restored, then let go", MessageAnswer::Yes, MessageAnswer::No, true, false},
        {"restored and kept", MessageAnswer::Yes, MessageAnswer::Cancel, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leaveCopy(files::slipFileBytes(kOriginal, killedSlip()));
        Program program(file_);
        expectQuestion(program, c.restore);
        // The save prompt is expected only when the copy was restored, because only then is the
        // slip changed before the named file opens.
        if (c.savePrompt != MessageAnswer::Ok)
            program.prompter.expect(
                QStringLiteral("ファイル /data/見積.prf は最終保存後から更新されています。\r\r"
                               "変更を保存しますか？"),
                MessageIcon::Warning, MessageButtons::YesNoCancel, c.savePrompt);

        ASSERT_TRUE(program.load(named));

        // Every scripted question and notice must have been used.
        EXPECT_TRUE(program.prompter.done());
        EXPECT_EQ(program.session.title(), title(c.opened ? named : kOriginal));
        // When the restored slip is kept, 発行先 keeps the text killedSlip gave it, 項目5.
        EXPECT_EQ(program.session.slip().text(SlipField::発行先), c.opened ? "ファイルの発行先" : "項目5");
        // The copy stays only while the restored slip is neither saved nor let go.
        EXPECT_EQ(file_.exists(), c.copyStays);
    }
}
