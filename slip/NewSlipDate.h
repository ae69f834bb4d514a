#pragma once

#include "platform/SettingsStore.h"

#include <QDate>
#include <QString>
#include <optional>

namespace slip {

// How the year box is written: a Western year ("2026") or the era's letter and year
// ("R8"). A new slip under today's rules starts with today's date written the way the
// user last wrote a year.
enum class YearForm { Western, Era };

// The form of a year as typed; none for a box that holds no year.
std::optional<YearForm> yearFormOf(const QString& year);
// The year of date as the form writes it; an era's first year is "R1".
QString yearText(const QDate& date, YearForm form);

YearForm storedYearForm(const platform::SettingsStore& settings);
platform::SettingsWriteResult storeYearForm(platform::SettingsStore& settings, YearForm form);

} // namespace slip
