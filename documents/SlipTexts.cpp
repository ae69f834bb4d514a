/*
 * Joins the slip's year, month and day fields, as typed, into one date with 年, 月 and 日.
 */
#include "documents/SlipTexts.h"

#include "slip/Slip.h"

namespace documents {

QString dateText(const slip::Slip& slip) {
    using slip::SlipField;
    return slip.text(SlipField::年) + QStringLiteral(" 年 ") + slip.text(SlipField::月) +
           QStringLiteral(" 月 ") + slip.text(SlipField::日) + QStringLiteral(" 日");
}

} // namespace documents
