/*
 * Tests passStartupChecks, which takes the prompter, whether another instance is running, and the
 * display width and height. A display passes when it is at least 1024×768 or at least 768×1024.
 * Otherwise a warning notice quoting the actual size, with its own title, is shown and the check
 * fails. Another running instance fails first with a separate notice.
 */
#include "app/StartupChecks.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using platform::MessageIcon;
using testsupport::ScriptedPrompter;

TEST(StartupChecks, DisplaySizes) {
    const struct {
        int width, height;
        bool passes;
    } cases[] = {
        {1024, 768, true},  {768, 1024, true},  {1023, 1024, true}, {1920, 1080, true}, {1023, 768, false},
        {1024, 767, false}, {767, 1024, false}, {768, 1023, false}, {800, 600, false},  {0, 0, false},
    };
    // 1023×1024 passes as portrait, while 1023×768 fails because neither orientation is fully met.
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        if (!c.passes)
            prompter.expectNotice(
                QStringLiteral("この製品を実行するにはディスプレイの解像度が1024×768ピクセル又は768×1024ピク"
                               "セル以上必要です。"
                               "現在このシステムのディスプレイ解像度は%1×%2ピクセルです。終了します。")
                    .arg(c.width)
                    .arg(c.height),
                MessageIcon::Warning, QStringLiteral("動作環境を満たしていません"));
        EXPECT_EQ(app::passStartupChecks(prompter, false, c.width, c.height), c.passes)
            << c.width << "x" << c.height;
    }
}

TEST(StartupChecks, AnotherInstanceComesFirst) {
    ScriptedPrompter prompter;
    prompter.expectNotice(QStringLiteral("プログラムは既に起動されています。"), MessageIcon::Warning);
    // Even on a display that is too small, only the instance message shows.
    EXPECT_FALSE(app::passStartupChecks(prompter, true, 640, 480));
}

TEST(StartupChecks, LargeNumbersAreWrittenPlainly) {
    ScriptedPrompter prompter;
    prompter.expectNotice(
        QStringLiteral(
            "この製品を実行するにはディスプレイの解像度が1024×768ピクセル又は768×1024ピクセル以上必要です。"
            "現在このシステムのディスプレイ解像度は10000×700ピクセルです。終了します。"),
        MessageIcon::Warning, QStringLiteral("動作環境を満たしていません"));
    // The size goes into the text through arg, so 10000 shows with no grouping separator.
    EXPECT_FALSE(app::passStartupChecks(prompter, false, 10000, 700));
}
