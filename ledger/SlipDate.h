#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace ledger {

// The slip's date as the year, month and day boxes hold it, when it is a real date:
// a Western year ("2026") or an era and its year ("R8", "令和8", "H30", "平成元"),
// with half- or full-width digits. Anything else (an empty box, 2月30日) is none.
std::optional<QDate> slipDate(const QString& year, const QString& month, const QString& day);

// The date as typed, for a slip whose date is none: "R8年2月30日".
QString slipDateText(const QString& year, const QString& month, const QString& day);

} // namespace ledger
