/*
 * Builds the Japanese sentences the ledger shows the user: why an issue was put in the send queue,
 * what the opening check of the entry chain found, and changes made to the ledger's files. Each
 * function returns a fixed text with its argument filled in.
 */
#include "ledger/LedgerNotices.h"

namespace ledger {

QString queuedNotice() {
    return QStringLiteral("発行履歴のサーバーに接続できないため、発行の記録を送信待ちにしました。"
                          "サーバーに接続できたときに送信します。");
}

QString busyQueuedNotice() {
    return QStringLiteral(
        "発行履歴のサーバーが時間内に記録を終えられなかったため、発行の記録を送信待ちにしました。"
        "あとで送信します。");
}

QString refusedQueuedNotice() {
    return QStringLiteral(
        "発行履歴のサーバーが接続を受け付けなかったため、発行の記録を送信待ちにしました。"
        "設定の ledgerserver（利用者、データベース、TLS）とサーバーの設定を確かめてください。");
}

QString brokenChainNotice(qint64 id) {
    return QStringLiteral(
               "発行履歴の記録 %1 が、記録したときの内容と一致しません（変更されたか欠けています）。\n"
               "確かめるには perido-ledger verify を実行してください。")
        .arg(id);
}

QString uncheckedChainNotice(const QString& reason) {
    return QStringLiteral("発行履歴のつながりを確かめられませんでした。\n理由: %1").arg(reason);
}

// A failed check gives the unchecked notice with its reason, a found id gives the broken-chain
// notice, and an empty optional gives an empty string, meaning there is nothing to tell.
QString chainNotice(const platform::Result<std::optional<qint64>>& chain) {
    if (!chain)
        return uncheckedChainNotice(chain.reason());
    return *chain ? brokenChainNotice(**chain) : QString();
}

QString madePrivateNotice(const QString& path) {
    return QStringLiteral("%1 を他の利用者も読めるようになっていたため、所有者だけが読めるようにしました。")
        .arg(path);
}

QString setAsideNotice(const QString& setAside) {
    return QStringLiteral("発行履歴のファイルが壊れていたため、") + setAside +
           QStringLiteral(" に移して新しい発行履歴を始めました。");
}

} // namespace ledger
