#pragma once

#include <QString>

namespace app {
class Slip;
}

namespace documents {

// "2006 年 5 月 4 日" from the year, month and day as typed.
QString dateText(const app::Slip& slip);

} // namespace documents
