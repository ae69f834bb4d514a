/*
 * Copies the local SQLite ledger into a PostgreSQL server ledger and asks the user whether to do
 * so. localEntriesToOffer decides how many entries to offer, and it offers some only when the
 * server's ledger is empty. offerLocalCopy runs that count and the copy through the caller's aside
 * runner and tells the user each outcome. copyLocalLedger checks the whole local chain before it
 * touches the server, sends the server's waiting queue, and then copies.
 */
#include "ledger/LocalLedgerCopy.h"

#include "ledger/LedgerQueue.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "platform/Prompter.h"

#include <optional>

namespace ledger {

platform::Result<Copied> copyLocalLedger(SqliteLedgerStore& local, PgLedgerStore& server) {
    // Read checks the chain on opening, and verify then checks every stored file and the search
    // tables as well. Any break refuses the copy, so a damaged ledger never reaches the server.
    if (const platform::Result<Opened> opened = local.open(LedgerStore::Access::Read); !opened)
        return platform::Failure{opened.reason()};
    const platform::Result<ChainReport> verified = local.verify();
    if (!verified)
        return platform::Failure{QStringLiteral("%1: %2").arg(local.location(), verified.reason())};
    // A break with a positive at names the entry where the chain fails; otherwise only the reason
    // is given.
    if (const std::optional<ChainBreak>& broken = verified->broken)
        return platform::Failure{broken->at > 0
                                     ? QStringLiteral("%1: 発行記録 %2: %3")
                                           .arg(local.location(), QString::number(broken->at), broken->why)
                                     : QStringLiteral("%1: %2").arg(local.location(), broken->why)};
    if (const platform::Result<Opened> opened = server.open(LedgerStore::Access::Record); !opened)
        return platform::Failure{opened.reason()};
    // The queue's entries first, so that the copy continues the server's chain after them.
    if (const platform::Result<qint64> sent = server.sendWaiting(); !sent)
        return platform::Failure{QStringLiteral("%1 に接続できません").arg(server.location())};
    return server.copyFrom(local);
}

platform::Result<Copied> copyLocalLedger(const QString& connection, const QString& localPath) {
    SqliteLedgerStore local(localPath);
    PgLedgerStore server(connection, LedgerQueue::pathBeside(localPath));
    return copyLocalLedger(local, server);
}

// Gives the local count only when the local ledger has entries and the server's has none. With 120
// local and 0 on the server it gives 120; with 120 local and 5 on the server it gives 0.
platform::Result<qint64> localEntriesToOffer(const QString& connection, const QString& localPath) {
    SqliteLedgerStore local(localPath);
    // The local ledger is opened without the chain check, since only a count is needed here.
    if (const platform::Result<Opened> opened = local.open(LedgerStore::Access::ReadUnchecked); !opened)
        return platform::Failure{opened.reason()};
    const platform::Result<LedgerSummary> mine = local.summarise({});
    if (!mine)
        return platform::Failure{mine.reason()};
    // With nothing local, the server is never contacted.
    if (mine->count == 0)
        return qint64(0);
    PgLedgerStore server(connection, LedgerQueue::pathBeside(localPath));
    if (const platform::Result<Opened> opened = server.open(LedgerStore::Access::ReadUnchecked); !opened)
        return platform::Failure{opened.reason()};
    const platform::Result<LedgerSummary> theirs = server.summarise({});
    if (!theirs)
        return platform::Failure{theirs.reason()};
    return theirs->count == 0 ? mine->count : qint64(0);
}

namespace {

// What a job run aside gave back.
template <typename T> T runAside(const RunAside& aside, const QString& what, const std::function<T()>& job) {
    std::optional<T> result;
    aside(what, [&result, &job] { result.emplace(job()); });
    return std::move(*result);
}

} // namespace

platform::Result<qint64> offerLocalCopy(platform::Prompter& prompter, const RunAside& aside,
                                        const QString& connection, const QString& localPath) {
    using platform::MessageIcon;
    const QString title = QStringLiteral("発行履歴のサーバー");
    const platform::Result<qint64> offered =
        runAside<platform::Result<qint64>>(aside, QStringLiteral("サーバーの発行履歴を確かめています…"),
                                           [&] { return localEntriesToOffer(connection, localPath); });
    // The server setting is kept even when the check fails; the user is warned and the failure is
    // returned.
    if (!offered) {
        // The setting stands; the copy can wait for the server.
        const QString said =
            QStringLiteral("サーバーの発行履歴が空かどうかを確かめられませんでした。この PC の記録は、"
                           "あとで perido-ledger copy --to-server で写せます。\n理由: %1")
                .arg(offered.reason());
        prompter.tell(said, MessageIcon::Warning, title);
        return platform::Failure{said};
    }
    // Having nothing to offer, or a No from the user, gives 0 rather than a failure.
    if (*offered == 0 || prompter.ask(copyQuestion(*offered), MessageIcon::Question,
                                      platform::MessageButtons::YesNo, title) != platform::MessageAnswer::Yes)
        return qint64(0);
    const platform::Result<Copied> copied = runAside<platform::Result<Copied>>(
        aside, QStringLiteral("この PC の発行履歴をサーバーへ写しています…"),
        [&] { return copyLocalLedger(connection, localPath); });
    if (!copied) {
        const QString said =
            QStringLiteral("この PC の発行履歴をサーバーへ写せませんでした。サーバーの発行履歴は"
                           "元のままです。\n理由: %1")
                .arg(copied.reason());
        prompter.tell(said, MessageIcon::Error, title);
        return platform::Failure{said};
    }
    prompter.tell(copiedText(*copied), MessageIcon::Information, title);
    // Only the count copied is returned; entries already on the server are reported in the message
    // alone.
    return copied->copied;
}

QString copyQuestion(qint64 entries) {
    return QStringLiteral(
               "選んだサーバーの発行履歴は空です。この PC の発行履歴には %1 件の発行記録があります。\n"
               "この PC の記録をサーバーへ写しますか？（番号と内容はそのまま写します。"
               "あとで perido-ledger copy --to-server でも写せます）")
        .arg(entries);
}

QString copiedText(const Copied& count) {
    return QStringLiteral("手元の発行履歴の %1 件の記録をサーバーへ写しました（%2 件は既にありました）。")
        .arg(QString::number(count.copied), QString::number(count.matched));
}

} // namespace ledger
