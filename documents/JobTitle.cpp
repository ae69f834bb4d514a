/*
 * Builds a print job's title from the slip: the kind's preview name, or the typed heading on a
 * free-form slip, then the recipient and the date, each trimmed and joined by single spaces, with
 * blank parts dropped.
 */
#include "documents/JobTitle.h"

#include "slip/Slip.h"

#include <QStringList>

namespace documents {

QString jobTitle(DocumentKind kind, const slip::Slip& slip) {
    using slip::SlipField;
    QString heading = kindInfo(kind).previewName;
    if (kind == DocumentKind::FreeForm && !slip.text(SlipField::書類種別).trimmed().isEmpty())
        heading = slip.text(SlipField::書類種別);

    const QString year = slip.text(SlipField::年).trimmed();
    const QString month = slip.text(SlipField::月).trimmed();
    const QString day = slip.text(SlipField::日).trimmed();
    QString date;
    // A date lacking any of year, month or day is left out whole.
    if (!year.isEmpty() && !month.isEmpty() && !day.isEmpty())
        date = year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");

    QStringList parts;
    for (const QString& part : {heading, slip.text(SlipField::発行先), date})
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            parts << trimmed;
    // One line: a print queue shows titles on one line.
    QString title = parts.join(QLatin1Char(' '));
    // Control characters left inside a field, such as a tab or line break, become spaces.
    for (QChar& c : title)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return title;
}

} // namespace documents
