/*
 * Accepts a display in either orientation, so 768×1024 passes while 1000×1000 is refused with its
 * size in the message.
 */
#include "app/DisplayCheck.h"

namespace app {

std::optional<QString> displayRefusal(int width, int height) {
    if ((width >= 1024 && height >= 768) || (width >= 768 && height >= 1024))
        return std::nullopt;
    return QStringLiteral("この製品を実行するにはディスプレイの解像度が1024×768ピクセル又は768×1024ピクセル以上必要です。"
                          "現在このシステムのディスプレイ解像度は%1×%2ピクセルです。終了します。")
        .arg(width)
        .arg(height);
}

} // namespace app
