/*
 * Tests HelpCommands against a scripted shell, prompter and file dialogs: it opens the help file
 * from the application folder, offers to look for the file when the shell reports it missing,
 * gives one message for each shell failure, and opens the web, mail and form links. It also checks
 * the free functions mailLink and aboutVersionText.
 */
#include "app/HelpCommands.h"
#include "slip/AppVersion.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ScriptedShell.h"

#include <gtest/gtest.h>

using namespace app;
using namespace slip;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::ScriptedFileDialogs;

namespace {

const QString kFolder = "/opt/perido";
const QString kNotFound = "ヘルプファイルperidohelp.chmが見つかりません。自分で探しますか？";
constexpr int kStarted = platform::shellresult::kStarted;
constexpr int kMissing = platform::shellresult::kFileNotFound;

// Request expected when the user agrees to look for the help file: title, filter as
// description|pattern, suggested name, no default extension, the read-only box hidden, and
// reportCancel set.
platform::FileDialogRequest helpDialog() {
    return {"peridohelp.chmを開く",    "ペリドヘルプファイル(peridohelp.chm)|peridohelp.chm",
            "peridohelp.chm",          "",
            platform::HideReadOnlyBox, true};
}

class HelpCommandsTest : public ::testing::Test {
protected:
    // Queues the failed start from kFolder and the question that follows it, answered as given.
    void expectNotFound(MessageAnswer answer) {
        shell.expect("peridohelp.chm", kFolder, kMissing);
        prompter.expect(kNotFound, MessageIcon::Question, MessageButtons::YesNo, answer);
    }

    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedFileDialogs fileDialogs;
    testsupport::ScriptedShell shell;
    HelpCommands help{prompter,
                      fileDialogs,
                      shell,
                      kFolder,
                      {"https://www.example.com/p/", "dev@example.com", "https://www.example.com/form"}};
};

} // namespace

TEST_F(HelpCommandsTest, FoundOpensWithoutAMessage) {
    shell.expect("peridohelp.chm", kFolder, kStarted);
    help.ヘルプ();
    // 33 counts as a start like kStarted, so no message is queued.
    shell.expect("peridohelp.chm", kFolder, 33);
    help.ヘルプ();
}

TEST_F(HelpCommandsTest, NotFoundEndsQuietlyUnlessAFileIsChosen) {
    expectNotFound(MessageAnswer::No);
    help.ヘルプ();

    expectNotFound(MessageAnswer::Yes);
    // A cancelled dialog (nullopt) and an empty name both end the command with nothing more shown.
    fileDialogs.expect(ScriptedFileDialogs::Kind::Open, helpDialog(), std::nullopt);
    help.ヘルプ();

    expectNotFound(MessageAnswer::Yes);
    fileDialogs.expect(ScriptedFileDialogs::Kind::Open, helpDialog(), QString());
    help.ヘルプ();
}

TEST_F(HelpCommandsTest, AChosenFileIsTriedUntilFoundAndNotRemembered) {
    expectNotFound(MessageAnswer::Yes);
    fileDialogs.expect(ScriptedFileDialogs::Kind::Open, helpDialog(), "/home/u/gone/peridohelp.chm");
    // Gone again: the same question, and the folder stays the application's.
    shell.expect("/home/u/gone/peridohelp.chm", kFolder, kMissing);
    prompter.expect(kNotFound, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes);
    fileDialogs.expect(ScriptedFileDialogs::Kind::Open, helpDialog(), "/home/u/doc/peridohelp.chm");
    shell.expect("/home/u/doc/peridohelp.chm", kFolder, kStarted);
    help.ヘルプ();

    // The next help command starts from the application's folder again.
    expectNotFound(MessageAnswer::No);
    help.ヘルプ();
}

TEST_F(HelpCommandsTest, EachShellFailureHasItsMessage) {
    const QString reason = "次の理由によりヘルプファイルを開くことはできません。\r";
    const struct {
        int result;
        QString text;
    } cases[] = {
        {0, reason + "メモリまたはリソースが足りません。"},
        {3, reason + "パスが見つかりません。"},
        {5, reason + "アクセスは拒否されました。"},
        {11, reason + "不正な形式の実行ファイルです。"},
        {27, reason + "関連付けが不完全です。"},
        {31, reason + "関連付けが指定されていません。"},
        {1, "ファイルを開けません。理由は不明です。"},
        {32, "ファイルを開けません。理由は不明です。"},
        {-1, "ファイルを開けません。理由は不明です。"},
    };
    // Each listed code has its own reason after the shared first line; 1, 32 and -1 fall to the
    // unknown-reason text.
    for (const auto& c : cases) {
        shell.expect("peridohelp.chm", kFolder, c.result);
        prompter.expectNotice(c.text, MessageIcon::Error);
        help.ヘルプ();
        EXPECT_TRUE(prompter.done()) << c.result;
    }
}

TEST_F(HelpCommandsTest, LinksOpenTheirAddressesAndIgnoreFailures) {
    shell.expect("https://www.example.com/p/", "", platform::shellresult::kNoAssociation);
    help.公式webアクセス();
    shell.expect("mailto:dev@example.com?subject=ペリドについて", "", 0);
    help.電子メール送る();
    shell.expect("https://www.example.com/form", "", kMissing);
    help.openMailForm();
}

TEST(MailLink, MailtoOnlyWhenMissing) {
    EXPECT_EQ(mailLink("dev@example.com"), "mailto:dev@example.com?subject=ペリドについて");
    // An existing mailto: prefix is matched in any letter case and kept as written; only the
    // subject is added.
    EXPECT_EQ(mailLink("MailTo:dev@example.com"), "MailTo:dev@example.com?subject=ペリドについて");
    EXPECT_EQ(mailLink("mailto:"), "mailto:?subject=ペリドについて");
    // The prefix must include the colon, so mailtodev... gets one put in front.
    EXPECT_EQ(mailLink("mailtodev@example.com"), "mailto:mailtodev@example.com?subject=ペリドについて");
    EXPECT_EQ(mailLink(""), "mailto:?subject=ペリドについて");
}

TEST(AboutVersionText, PadsMinorAndRevision) {
    EXPECT_EQ(aboutVersionText(4, 20, 0), "Ver. 4.20.0000");
    // Minor is padded to two digits and revision to four; wider values are not cut.
    EXPECT_EQ(aboutVersionText(4, 5, 12), "Ver. 4.05.0012");
    EXPECT_EQ(aboutVersionText(12, 123, 12345), "Ver. 12.123.12345");
    // The build hands in the project's version.
    EXPECT_EQ(aboutVersionText(kVersionMajor, kVersionMinor, kVersionRevision), "Ver. 4.20.0000");
}
