#pragma once

#include "platform/Result.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace ledger {

// The sentence that tells that entries wait for the ledger's server.
QString queuedNotice();
// The same when the server answered but did not finish within its time limit.
QString busyQueuedNotice();
// The same when the server answered but refused the connection (no such role or database).
QString refusedQueuedNotice();

// The sentences that tell that the opening check found the chain broken at an entry.
QString brokenChainNotice(qint64 id);
// The chain of entries could not be checked on opening, and why.
QString uncheckedChainNotice(const QString& reason);
// What the opening check of the chain found that the user should be told, or nothing
// when it holds.
QString chainNotice(const platform::Result<std::optional<qint64>>& chain);

// The sentence that tells that the ledger's folder or file was open to others and was closed.
QString madePrivateNotice(const QString& path);

// The sentence that tells where a damaged ledger was put.
QString setAsideNotice(const QString& setAside);

} // namespace ledger
