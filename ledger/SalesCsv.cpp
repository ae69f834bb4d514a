/*
 * Writes the per-period sales figures as CSV bytes. There is one heading line, then one line per
 * period with its counts and yen amounts as plain integers.
 */
#include "ledger/SalesCsv.h"

#include <QStringList>

namespace ledger {

QByteArray salesCsv(const std::vector<PeriodSales>& periods) {
    QStringList heading = {
        QStringLiteral("期間"),      QStringLiteral("売上件数"),         QStringLiteral("売上合計"),
        QStringLiteral("8%対象額"),  QStringLiteral("8%消費税"),         QStringLiteral("10%対象額"),
        QStringLiteral("10%消費税"), QStringLiteral("その他税率対象額"), QStringLiteral("その他税率消費税"),
        QStringLiteral("対象外"),    QStringLiteral("再発行件数"),       QStringLiteral("取消件数")};
    // The per-kind columns come after the fixed ones, two per kind, in kAllDocumentKinds order.
    // Each row's per-kind values come from s.kinds in index order, so they line up only while both
    // orders match.
    for (documents::DocumentKind kind : documents::kAllDocumentKinds) {
        const QString name = documents::kindInfo(kind).previewName;
        heading << name + QStringLiteral("件数") << name + QStringLiteral("金額");
    }
    QStringList lines = {heading.join(QLatin1Char(','))};
    for (const PeriodSales& period : periods) {
        const SalesSummary& s = period.summary;
        QStringList fields = {period.period};
        // These figures follow the same order as the fixed heading columns after 期間. A new figure
        // needs its own heading added too.
        for (qint64 figure :
             {s.sales, s.salesTotal, s.rate8.taxable, s.rate8.tax, s.rate10.taxable, s.rate10.tax,
              s.otherRates.taxable, s.otherRates.tax, s.nonTaxable, s.reprints, s.voided})
            fields << QString::number(figure);
        for (const KindTally& tally : s.kinds)
            fields << QString::number(tally.count) << QString::number(tally.total);
        lines << fields.join(QLatin1Char(','));
    }
    // Every line, the last one included, ends in CR LF, and the leading bytes go in front of the
    // UTF-8 text.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

} // namespace ledger
