#pragma once

#include "ledgertool/LedgerCommandLine.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace ledger {
class LedgerStore;
}

namespace ledgertool {

// perido-ledger items list: the items kept beside the ledger, one a line (番号, 名称, 単価,
// 税区分, コード, 使った回数), tab-separated. perido-ledger items import FILE: the rows of a
// CSV (UTF-8 or Shift_JIS) all or none; a refused row is named and nothing is taken.
int runItemsCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                    const std::function<void(const QByteArray&)>& out,
                    const std::function<void(const QString&)>& err);

} // namespace ledgertool
