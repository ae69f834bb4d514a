#include "documents/PageDescription.h"

#include "documents/DocumentPage.h"

#include <QRegularExpression>

namespace documents {

namespace {

QString textOf(const DocumentPage& page, const QString& name) {
    const PageItem* item = name.isEmpty() ? nullptr : page.find(name);
    // Line breaks and runs of spaces only lay the text out.
    return item ? item->text.simplified() : QString();
}

QString orBlank(const QString& text) {
    return text.isEmpty() ? QStringLiteral("空欄") : text;
}

// An amount reads with its unit and without the receipt's yen sign and ※ mark; a
// marker ("計算不可" …) or a sentence reads as it stands.
QString spokenAmount(QString text) {
    static const QRegularExpression amount(QStringLiteral("^-?[0-9][0-9,]*$"));
    // The fonts of the layouts draw a backslash as a yen sign.
    text.replace(u'\\', u'￥');
    if (text.startsWith(u'￥'))
        text.remove(0, 1);
    text.remove(u'※');
    text = text.trimmed();
    return amount.match(text).hasMatch() ? QStringLiteral("%1円").arg(text) : orBlank(text);
}

} // namespace

QString describePage(const DocumentPage& page) {
    const PageEssentials& essentials = page.essentials();
    QString kind = kindInfo(essentials.kind).previewName;
    // The free-form document's heading is what the user typed: it says what the document is.
    const QString title = textOf(page, essentials.title);
    if (essentials.kind == DocumentKind::FreeForm && !title.isEmpty())
        kind = QStringLiteral("自由印刷「%1」").arg(title);
    const QString recipient = QStringLiteral("%1 %2")
                                  .arg(textOf(page, essentials.recipient), textOf(page, essentials.honorific))
                                  .simplified();
    const QString recipientCaption = essentials.recipientCaption.isEmpty()
                                         ? QStringLiteral("発行先")
                                         : textOf(page, essentials.recipientCaption).remove(u' ');
    const QString date = orBlank(textOf(page, essentials.date));
    const QString total = spokenAmount(textOf(page, essentials.total));
    if (essentials.tax.isEmpty())
        return QStringLiteral("%1。%2 %3、日付 %4、合計金額 %5")
            .arg(kind, recipientCaption, orBlank(recipient), date, total);
    return QStringLiteral("%1。%2 %3、日付 %4、合計金額 %5、消費税 %6")
        .arg(kind, recipientCaption, orBlank(recipient), date, total,
             spokenAmount(textOf(page, essentials.tax)));
}

} // namespace documents
