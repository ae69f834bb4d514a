#pragma once

#include "ledger/SalesSummary.h"

#include <QByteArray>
#include <vector>

namespace ledger {

// The figures per period as CSV, as the list's CSV is written (UTF-8 with a byte-order
// mark, CR LF): 期間, 売上件数, 売上合計, 8%対象額, 8%消費税, 10%対象額, 10%消費税,
// その他税率対象額, その他税率消費税, 対象外, 再発行件数, 取消件数, then each kind's
// 件数 and 金額 in the print menu's order. Amounts are plain yen, no separators.
QByteArray salesCsv(const std::vector<PeriodSales>& periods);

} // namespace ledger
