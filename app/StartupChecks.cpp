/*
 * Runs the start-up refusals in order: another instance first, then the screen size. Each one is
 * told through the prompter before false is returned.
 */
#include "app/StartupChecks.h"

#include "platform/Prompter.h"

namespace app {

using platform::MessageIcon;

bool passStartupChecks(platform::Prompter& prompter, bool anotherInstanceRunning, int screenWidth,
                       int screenHeight) {
    if (anotherInstanceRunning) {
        prompter.tell(QStringLiteral("プログラムは既に起動されています。"), MessageIcon::Warning);
        return false;
    }
    // Either orientation passes. For example, 1366×768 is landscape and 800×1280 is portrait.
    // 1000×800 fails both, since 1000 is under 1024 wide and 800 is under 1024 tall.
    const bool landscape = screenWidth >= 1024 && screenHeight >= 768;
    const bool portrait = screenWidth >= 768 && screenHeight >= 1024;
    if (!landscape && !portrait) {
        prompter.tell(QStringLiteral("この製品を実行するにはディスプレイの解像度が1024×768ピクセル又は768×102"
                                     "4ピクセル以上必要です。"
                                     "現在このシステムのディスプレイ解像度は%1×%2ピクセルです。終了します。")
                          .arg(screenWidth)
                          .arg(screenHeight),
                      MessageIcon::Warning, QStringLiteral("動作環境を満たしていません"));
        return false;
    }
    return true;
}

} // namespace app
