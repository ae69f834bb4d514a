#include "documents/SlipTexts.h"

#include "app/Slip.h"

namespace documents {

QString dateText(const app::Slip& slip) {
    using app::SlipField;
    return slip.text(SlipField::年) + QStringLiteral(" 年 ") + slip.text(SlipField::月) +
           QStringLiteral(" 月 ") + slip.text(SlipField::日) + QStringLiteral(" 日");
}

} // namespace documents
