#include "app/ResultAnnouncement.h"

#include "slip/Slip.h"
#include "slip/WindowVariables.h"

#include <QRegularExpression>

namespace app {

namespace {

// An amount reads with its unit; a marker ("計算不可" …) reads as it stands, and
// nothing is said to be blank.
QString spokenAmount(const QString& text) {
    static const QRegularExpression amount(QStringLiteral("^-?[0-9][0-9,]*$"));
    if (text.isEmpty())
        return QStringLiteral("空欄");
    return amount.match(text).hasMatch() ? QStringLiteral("%1円").arg(text) : text;
}

} // namespace

QString resultAnnouncement(const slip::Slip& slip, const slip::WindowVariables& vars) {
    if (vars.calcCancelled == 1)
        return QStringLiteral("計算は取り消されました");
    return QStringLiteral("計算結果　合計金額 %1、消費税 %2")
        .arg(spokenAmount(slip.text(slip::SlipField::税込合計金額)),
             spokenAmount(slip.text(slip::SlipField::消費税)));
}

} // namespace app
