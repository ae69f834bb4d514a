/*
 * Calls the session's 計算開始処理 and then reads what it left: the cancel flag first, then whether the
 * total shows the no-data text.
 */
#include "documents/PrintPreCheck.h"

#include "platform/Prompter.h"
#include "slip/SlipSession.h"

namespace documents {

bool printPreCheck(slip::SlipSession& session) {
    session.計算開始処理();
    if (session.vars().calcCancelled == 1) {
        // Cleared so a later check does not read a stale cancel.
        session.vars().calcCancelled = 0;
        return false;
    }
    if (session.slip().text(slip::SlipField::税込合計金額) == QStringLiteral("有効なデータがありません")) {
        session.prompter().tell(
            QStringLiteral(
                "有効なデータが入力されていないと印刷することはできません。データを入力して下さい"),
            platform::MessageIcon::Information, QStringLiteral("印刷"));
        return false;
    }
    return true;
}

} // namespace documents
