#pragma once

#include "platform/Result.h"

#include <QString>
#include <functional>

namespace platform {
class Prompter;
}

namespace ledger {

class PgLedgerStore;
class SqliteLedgerStore;
struct Copied;

// Copies this PC's ledger to the server's, keeping numbers and hashes: the local chain is
// checked first (one that does not hold is not spread further), what waited for the
// server is sent, then the entries go in one transaction. perido-ledger copy --to-server
// and the window 発行履歴のサーバー both copy through here.
platform::Result<Copied> copyLocalLedger(SqliteLedgerStore& local, PgLedgerStore& server);
// The same for a connection string and the local ledger's file.
platform::Result<Copied> copyLocalLedger(const QString& connection, const QString& localPath);

// After a server is chosen: how many issued documents of the local ledger could be
// copied to it, offered only when the server's ledger holds none (else 0). Connects to
// the server: not for the window's thread.
platform::Result<qint64> localEntriesToOffer(const QString& connection, const QString& localPath);

// Runs a job that may take a while off the window's thread, showing what is being done,
// and returns once it is done.
using RunAside = std::function<void(const QString& what, const std::function<void()>& job)>;

// After a server is chosen in 発行履歴のサーバー: when its ledger is empty and the local
// ledger at localPath has entries, asks whether to copy them, copies them through aside
// and says how it went. The value: how many entries were copied (0: none offered or
// wanted); the failure has been said.
platform::Result<qint64> offerLocalCopy(platform::Prompter& prompter, const RunAside& aside,
                                        const QString& connection, const QString& localPath);

// The question offering the copy, and what is said once it is done.
QString copyQuestion(qint64 entries);
QString copiedText(const Copied& count);

} // namespace ledger
