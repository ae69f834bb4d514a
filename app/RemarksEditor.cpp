/*
 * Reads and writes the slip's two remark fields for the dialog. Accepting always marks the slip
 * changed through setDatare.
 */
#include "app/RemarksEditor.h"

#include "slip/Slip.h"

namespace app {

std::pair<QString, QString> RemarksEditor::opening() const {
    return {slip_.text(slip::SlipField::備考1), slip_.text(slip::SlipField::備考2)};
}

void RemarksEditor::accept(const QString& line1, const QString& line2) {
    slip_.setText(slip::SlipField::備考1, line1);
    slip_.setText(slip::SlipField::備考2, line2);
    slip_.setDatare(QStringLiteral("1"));
}

} // namespace app
