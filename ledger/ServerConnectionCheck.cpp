/*
 * Reads the server parameters a connection string names, tries a connection with them and turns
 * the outcome into a sentence for the user; a string that cannot be read fails with its own
 * reason.
 */
#include "ledger/ServerConnectionCheck.h"

#include "ledger/LedgerServer.h"
#include "ledger/PgConnection.h"

namespace ledger {

platform::Result<QString> checkServerConnection(const QString& connection) {
    const platform::Result<ServerParameters> parameters = serverParameters(connection);
    if (!parameters)
        return platform::Failure{parameters.reason()};
    PgConnection db;
    const platform::Result<> connected = db.connect(parameters->parameters);
    if (connected)
        return QStringLiteral("発行履歴のサーバーに接続できました。");
    const QString error = connected.reason();
    // A server that answers but will not let the program in is another fault than none at all.
    if (PgConnection::serverAnswers(parameters->parameters))
        return platform::Failure{
            QStringLiteral("サーバーは応答しましたが、接続を受け付けませんでした。ユーザー、データベース、"
                           "パスワード（~/.pgpass）とサーバーの設定を確かめてください。\n詳しい理由: %1")
                .arg(error.trimmed())};
    // Reached only when nothing answers at all, so the message points at host, port and whether
    // the server runs; both failures end with the connection's own reason, trimmed.
    return platform::Failure{
        QStringLiteral("発行履歴のサーバーに接続できません。サーバー名とポート、サーバーが"
                       "動いているかを確かめてください。\n詳しい理由: %1")
            .arg(error.trimmed())};
}

} // namespace ledger
