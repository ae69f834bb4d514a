#include "documents/PageDescription.h"

#include "documents/DocumentPage.h"

#include <QRegularExpression>
#include <QStringList>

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

// A quantity or unit price as printed ("3." for a whole number) without its lone point.
QString spokenNumber(QString text) {
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Each line that holds anything, as the table shows it.
QString spokenLines(const DocumentPage& page, const PageEssentials& essentials) {
    if (essentials.lineName.isEmpty())
        return QString();
    QStringList lines;
    for (int n = 1;; ++n) {
        const QString number = QString::number(n);
        if (!page.find(essentials.lineName + number))
            break;
        const QString name = textOf(page, essentials.lineName + number);
        const QString quantity = spokenNumber(textOf(page, essentials.lineQuantity + number));
        const QString price = spokenNumber(textOf(page, essentials.linePrice + number));
        const QString amount = textOf(page, essentials.lineAmount + number);
        // An unused line shows the calculation's "*" where its amount would stand.
        if (name.isEmpty() && quantity.isEmpty() && price.isEmpty() &&
            (amount.isEmpty() || amount == QLatin1String("*")))
            continue;
        lines << QStringLiteral("%1行目 %2、数量 %3、単価 %4、金額 %5")
                     .arg(number, orBlank(name), orBlank(quantity), orBlank(price), spokenAmount(amount));
    }
    return lines.isEmpty() ? QString() : QStringLiteral("。明細 ") + lines.join(QStringLiteral("。"));
}

// The per-rate summary, in however many pieces the page has room for.
QString spokenSummary(const DocumentPage& page) {
    QStringList pieces;
    for (const PageItem& item : page.items())
        if (item.name.startsWith(QStringLiteral("税率別内訳")) && !item.text.simplified().isEmpty())
            pieces << item.text.simplified();
    return pieces.isEmpty() ? QString() : QStringLiteral("。税率別内訳 ") + pieces.join(u' ');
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
    const QString slipNumber = textOf(page, essentials.slipNumber);
    if (!slipNumber.isEmpty())
        kind = QStringLiteral("%1 伝票番号 %2").arg(kind, slipNumber);
    const QString details = spokenLines(page, essentials) + spokenSummary(page);
    if (essentials.tax.isEmpty())
        return QStringLiteral("%1。%2 %3、日付 %4、合計金額 %5")
                   .arg(kind, recipientCaption, orBlank(recipient), date, total) +
               details;
    return QStringLiteral("%1。%2 %3、日付 %4、合計金額 %5、消費税 %6")
               .arg(kind, recipientCaption, orBlank(recipient), date, total,
                    spokenAmount(textOf(page, essentials.tax))) +
           details;
}

} // namespace documents
