#pragma once

#include "ledgertool/LedgerCommandLine.h"
#include "platform/Result.h"

#include <QByteArray>

namespace ledger {
class LedgerStore;
}

namespace ledgertool {

// perido-ledger summary: what the conditions find, each kind's count and total and 売上
// per rate, as the window 発行履歴 shows them, for the whole or per month or year; as
// lines to read or as CSV. The ledger is open.
platform::Result<QByteArray> summaryOutput(const LedgerCommand& command, ledger::LedgerStore& store);

} // namespace ledgertool
