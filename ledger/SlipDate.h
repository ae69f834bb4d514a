#pragma once

#include "slip/SlipDate.h"

namespace ledger {

// The ledger reads a slip's date with the reader the documents' checks use, so that
// every date a check accepts is the date stored.
using slip::slipDate;
using slip::slipDateText;

} // namespace ledger
