#pragma once

#include <QString>

namespace slip {
class Slip;
}

namespace documents {

// "2006 年 5 月 4 日" from the year, month and day as typed.
QString dateText(const slip::Slip& slip);

} // namespace documents
