#pragma once

#include "ledgertool/LedgerCommandLine.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace ledger {
class LedgerStore;
}

namespace ledgertool {

// perido-ledger numbering [KIND [PATTERN]]: the patterns of 伝票番号 kept beside the ledger,
// one kind a line (種類, 名前, 形式, 今日の伝票の次の番号, 変更した人, 変更した日時),
// tab-separated; with a pattern, sets it (an empty one removes it), stamped with who and when.
int runNumberingCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                        const std::function<void(const QByteArray&)>& out,
                        const std::function<void(const QString&)>& err);

} // namespace ledgertool
