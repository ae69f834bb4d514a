#pragma once

#include "platform/Result.h"

#include <QString>

namespace ledger {

// 接続テスト of the server window: connects to the server a connection string names, as
// recording would, and says what happened. The value is the sentence for a connection
// made; the failure says plainly why none was, libpq's own words after it.
platform::Result<QString> checkServerConnection(const QString& connection);

} // namespace ledger
