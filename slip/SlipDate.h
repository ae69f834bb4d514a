#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace slip {

// The slip's date as the year, month and day boxes hold it, when it is a real date:
// a Western year ("2026") or an era and its year ("R8", "令和8", "H30", "平成元"),
// with half- or full-width digits and letters ("Ｒ８"). Anything else (an empty box,
// 2月30日) is none. The one reader of a slip's date: the checks before a document,
// the documents and the ledger all read it here.
std::optional<QDate> slipDate(const QString& year, const QString& month, const QString& day);

// The date as typed, for a slip whose date is none: "R8年2月30日".
QString slipDateText(const QString& year, const QString& month, const QString& day);

} // namespace slip
