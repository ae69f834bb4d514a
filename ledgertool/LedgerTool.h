#pragma once

#include "ledgertool/LedgerCommandLine.h"

#include <QString>
#include <functional>

namespace ledger {
class LedgerStore;
class PgLedgerStore;
class SqliteLedgerStore;
} // namespace ledger

namespace ledgertool {

// Exit statuses of perido-ledger.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A stored text as one cell of a tab-separated table: a tab or line break in it would
// forge a column or a row, and other control characters would move the terminal; they
// are shown escaped.
QString tableCell(const QString& text);

// Runs one command on the ledger: out takes what goes to standard output (bytes, so
// a CSV keeps its byte-order mark), err one line each for standard error.
int runLedgerCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                     const std::function<void(const QByteArray&)>& out,
                     const std::function<void(const QString&)>& err);

// Copies the local ledger to the server's, keeping numbers and hashes.
int runCopyToServer(ledger::SqliteLedgerStore& local, ledger::PgLedgerStore& server,
                    const std::function<void(const QByteArray&)>& out,
                    const std::function<void(const QString&)>& err);

} // namespace ledgertool
