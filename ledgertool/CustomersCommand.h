#pragma once

#include "ledgertool/LedgerCommandLine.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace ledger {
class LedgerStore;
}

namespace ledgertool {

// perido-ledger customers list: the customers kept beside the ledger, one a line (番号, 名称,
// 敬称, 締日, 支払条件, メール, メモ), tab-separated. perido-ledger customers import FILE: the
// rows of a CSV (UTF-8 or Shift_JIS) all or none, as items are imported.
int runCustomersCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                        const std::function<void(const QByteArray&)>& out,
                        const std::function<void(const QString&)>& err);

} // namespace ledgertool
