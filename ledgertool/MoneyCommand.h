#pragma once

#include "ledgertool/LedgerCommandLine.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace ledger {
class LedgerStore;
}
namespace platform {
class SettingsStore;
}

namespace ledgertool {

// perido-ledger pay, statement and balance: payments recorded, the months' invoices issued
// and the balances of every counterparty, over the ledger and the customers kept beside it.
// The settings give the issuer block, its registration number, the tax rounding and the
// accounts paid into, as they do to the documents of the program.
int runMoneyCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                    const platform::SettingsStore& settings,
                    const std::function<void(const QByteArray&)>& out,
                    const std::function<void(const QString&)>& err);

} // namespace ledgertool
