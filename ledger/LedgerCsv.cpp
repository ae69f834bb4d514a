#include "ledger/LedgerCsv.h"

#include <QStringList>

namespace ledger {

namespace {

// Every stored text goes through here, so none is read as a formula by a spreadsheet.
QString quoted(QString text) {
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString rateText(const LedgerEntry& entry) {
    QStringList parts;
    for (const RateTotal& rate : entry.rates)
        parts << rate.rate + QStringLiteral("%対象 ") + QString::number(rate.taxable) +
                     QStringLiteral(" 消費税 ") + QString::number(rate.tax);
    return parts.join(QStringLiteral(" / "));
}

} // namespace

QByteArray ledgerCsv(const std::vector<LedgerEntry>& entries) {
    QStringList lines;
    lines << QStringLiteral("番号,発行日時(UTC),発行日,伝票日付,種類,伝票番号,発行先,敬称,金額,税率別内訳,"
                            "対象外,内税,税制,登録番号,取消,取消理由,PDFのSHA-256");
    for (const LedgerEntry& entry : entries) {
        const QStringList fields = {
            QString::number(entry.id),
            entry.issuedAt.toString(Qt::ISODate),
            entry.issuedDate.toString(Qt::ISODate),
            quoted(entry.slipDateShown()),
            documents::kindInfo(entry.kind).previewName,
            quoted(entry.slipNumber),
            quoted(entry.party),
            quoted(entry.honorific),
            entry.total ? QString::number(*entry.total) : QString(),
            quoted(rateText(entry)),
            QString::number(entry.nonTaxable),
            entry.taxInclusive ? QStringLiteral("内税") : QStringLiteral("外税"),
            quoted(entry.rules),
            quoted(entry.registrationNumber),
            entry.voided() ? QStringLiteral("取消") : QString(),
            quoted(entry.voidReason),
            QString::fromLatin1(entry.pdfSha256.toHex()),
        };
        lines << fields.join(QLatin1Char(','));
    }
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QString exportedPdfName(const LedgerEntry& entry) {
    return QStringLiteral("%1_%2.pdf")
        .arg(entry.id, 6, 10, QLatin1Char('0'))
        .arg(documents::kindInfo(entry.kind).previewName);
}

} // namespace ledger
