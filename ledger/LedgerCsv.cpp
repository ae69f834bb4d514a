/*
 * Turns ledger entries into the CSV that the 発行履歴 window exports, and names each exported PDF.
 * Every typed text goes through csvField, while numbers, dates, hashes and fixed words are written
 * bare.
 */
#include "ledger/LedgerCsv.h"

#include "ledger/SalesSummary.h"

#include <QStringList>

namespace ledger {

QString csvField(QString text) {
    // Tab and CR count as formula starters too. =SUM(A1) is written as "'=SUM(A1)".
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // Doubling each quote inside the field keeps commas and line breaks within that one field.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

namespace {

QString quoted(const QString& text) {
    return csvField(text);
}

// The ledger stores the rules by their own names; the list says them in Japanese.
QString rulesText(const QString& rules) {
    if (rules == QLatin1String("current"))
        return QStringLiteral("現行");
    if (rules == QLatin1String("seed"))
        return QStringLiteral("旧");
    return quoted(rules);
}

} // namespace

QByteArray ledgerCsv(const std::vector<LedgerEntry>& entries) {
    QStringList lines;
    lines << QStringLiteral(
        "番号,発行日時(UTC),発行日,伝票日付,種類,伝票番号,発行先,敬称,金額,8%対象額,8%消費税,"
        "10%対象額,10%消費税,その他税率対象額,その他税率消費税,対象外,内税,税制,登録番号,取消,"
        "取消理由,PDFのSHA-256,記録者,取消の記録者");
    for (const LedgerEntry& entry : entries) {
        const EntryRates rates = ratesOf(entry);
        // The 24 fields follow the header's order one for one. A missing total leaves its column
        // empty rather than writing 0.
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
            QString::number(rates.rate8.taxable),
            QString::number(rates.rate8.tax),
            QString::number(rates.rate10.taxable),
            QString::number(rates.rate10.tax),
            QString::number(rates.otherRates.taxable),
            QString::number(rates.otherRates.tax),
            QString::number(entry.nonTaxable),
            entry.taxInclusive ? QStringLiteral("内税") : QStringLiteral("外税"),
            rulesText(entry.rules),
            quoted(entry.registrationNumber),
            entry.voided() ? QStringLiteral("取消") : QString(),
            quoted(entry.voidReason),
            QString::fromLatin1(entry.pdfSha256.toHex()),
            quoted(entry.recordedBy),
            quoted(entry.voidRecordedBy),
        };
        lines << fields.join(QLatin1Char(','));
    }
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QString exportedPdfName(const LedgerEntry& entry) {
    // The id is zero-padded to six digits, so entry 42 becomes 000042 and the names list in number
    // order up to 999999; a longer id is written whole.
    return QStringLiteral("%1_%2.pdf")
        .arg(entry.id, 6, 10, QLatin1Char('0'))
        .arg(documents::kindInfo(entry.kind).previewName);
}

} // namespace ledger
