/*
 * Adds up ledger entries into SalesSummary figures. A voided entry is only counted as voided, and
 * every other entry adds to its kind's tally. Invoices and receipts also add to 売上, unless an
 * earlier entry in the same pass had the same identity, which makes them a reprint. A rate typed
 * on a slip is sorted by its numeric value into 8 %, 10 % or the other rates. salesByPeriod shares
 * one set of seen identities across all periods, and the text functions format a summary for the
 * window.
 */
#include "ledger/SalesSummary.h"

#include "calc/NumberText.h"

#include <QSet>
#include <QStringList>
#include <map>

namespace ledger {

namespace {

using documents::DocumentKind;

// One sale as the ledger can tell it: a reprint of a slip repeats all of these. A slip
// without a number is never taken for another's reprint, as nothing says it is one.
QString saleIdentity(const LedgerEntry& entry) {
    // An empty identity tells add to skip the reprint check, so every unnumbered slip counts as a
    // sale of its own.
    if (entry.slipNumber.trimmed().isEmpty())
        return {};
    // The kind, trimmed number, shown slip date, trimmed party and total ('-' when there is none)
    // are joined by one separator. Two entries match only when all five agree. For example, a
    // receipt numbered 12 for 5500 yen to the same party on the same date, printed twice, counts
    // once.
    return QStringList{documents::asciiName(entry.kind), entry.slipNumber.trimmed(), entry.slipDateShown(),
                       entry.party.trimmed(),
                       entry.total ? QString::number(*entry.total) : QStringLiteral("-")}
        .join(QChar(0x1F));
}

// The rate as typed ("10", "10%", "8.0") read as a number.
double rateValue(const QString& typed) {
    QString text = typed.trimmed();
    text.remove(QLatin1Char('%'));
    text.remove(QChar(0xFF05)); // ％
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that is not a number gives -1, which equals neither 8 nor 10, so that rate goes to
    // otherRates.
    return ok ? value : -1;
}

void add(SalesSummary& summary, const LedgerEntry& entry, QSet<QString>& seen) {
    // A voided entry adds to no tally at all, not even its own kind's.
    if (entry.voided()) {
        ++summary.voided;
        return;
    }
    // Every entry that is not voided is tallied, whether or not it is a sale. A missing total adds
    // 0.
    KindTally& tally = summary.kinds[size_t(entry.kind)];
    ++tally.count;
    tally.total += entry.total.value_or(0);
    if (!SalesSummary::isSale(entry.kind))
        return;
    // A reprint has already been counted in its kind's tally above, but it adds nothing to 売上,
    // salesTotal or the rates.
    if (const QString identity = saleIdentity(entry); !identity.isEmpty()) {
        if (seen.contains(identity)) {
            ++summary.reprints;
            return;
        }
        seen.insert(identity);
    }
    ++summary.sales;
    summary.salesTotal += entry.total.value_or(0);
    // The rate amounts come from the entry's own rate lines, so they need whole entries.
    // salesTotal is taken from the entry's total, not from these.
    const EntryRates rates = ratesOf(entry);
    for (const auto& [into, from] :
         {std::pair{&summary.rate8, &rates.rate8}, std::pair{&summary.rate10, &rates.rate10},
          std::pair{&summary.otherRates, &rates.otherRates}}) {
        into->taxable += from->taxable;
        into->tax += from->tax;
    }
    summary.nonTaxable += entry.nonTaxable;
}

QString amount(qint64 yen) {
    return calc::formatAmount(double(yen));
}

} // namespace

// After rateValue the value is compared exactly with 8 and 10, so '8%', ' 8 ' and '8.0' all go to
// rate8, while '8.5' goes to otherRates. Several lines of one rate add together.
EntryRates ratesOf(const LedgerEntry& entry) {
    EntryRates rates;
    for (const RateTotal& rate : entry.rates) {
        const double value = rateValue(rate.rate);
        RateSales& into = value == 8 ? rates.rate8 : value == 10 ? rates.rate10 : rates.otherRates;
        into.taxable += rate.taxable;
        into.tax += rate.tax;
    }
    return rates;
}

bool SalesSummary::isSale(DocumentKind kind) {
    return kind == DocumentKind::Invoice || kind == DocumentKind::Receipt;
}

SalesSummary SalesSummary::of(const std::vector<LedgerEntry>& entries) {
    SalesSummary summary;
    QSet<QString> seen;
    for (const LedgerEntry& entry : entries)
        add(summary, entry, seen);
    return summary;
}

QString salesPeriodOf(const LedgerEntry& entry, SalesPeriod period) {
    // A slip date that is missing or invalid falls back to the issue date. The key 'yyyy-MM' or
    // 'yyyy' sorts as text in date order.
    const QDate date = entry.slipDate && entry.slipDate->isValid() ? *entry.slipDate : entry.issuedDate;
    return date.toString(period == SalesPeriod::Month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy"));
}

std::vector<PeriodSales> salesByPeriod(const std::vector<LedgerEntry>& entries, SalesPeriod period) {
    // std::map keeps its keys sorted, so the periods come out earliest first. Because the seen set
    // is shared, a copy found in a later period counts there as a reprint.
    std::map<QString, SalesSummary> periods;
    QSet<QString> seen;
    for (const LedgerEntry& entry : entries)
        add(periods[salesPeriodOf(entry, period)], entry, seen);
    std::vector<PeriodSales> found;
    for (auto& [name, summary] : periods)
        found.push_back({name, summary});
    return found;
}

QString salesRule() {
    return QStringLiteral(
        "売上は、取り消していない請求書と領収書を数えたものです（納品書、見積書、入金伝票、出金伝票、"
        "自由印刷は売上の書類ではないので数えません）。\n"
        "同じ種類で、伝票番号、伝票の日付、発行先、金額がすべて同じ書類は、同じ伝票の再発行として一度だけ"
        "数えます（伝票番号のない書類はそれぞれ数えます）。\n"
        "対象額は税抜きの金額、消費税はその税率の消費税額、対象外は消費税の対象外の金額です。");
}

QString kindTalliesText(const SalesSummary& summary) {
    QStringList parts;
    for (DocumentKind kind : documents::kAllDocumentKinds) {
        // Kinds with no entries are left out of the line.
        const KindTally& tally = summary.of(kind);
        if (tally.count > 0)
            parts << QStringLiteral("%1 %2 件 %3 円")
                         .arg(documents::kindInfo(kind).previewName)
                         .arg(tally.count)
                         .arg(amount(tally.total));
    }
    if (summary.voided > 0)
        parts << QStringLiteral("取消 %1 件").arg(summary.voided);
    return parts.join(QStringLiteral("　"));
}

QString salesText(const SalesSummary& summary) {
    QString text =
        QStringLiteral("売上 %1 件 %2 円　10%対象 %3 円（消費税 %4 円）　8%対象 %5 円（消費税 %6 円）")
            .arg(summary.sales)
            .arg(amount(summary.salesTotal), amount(summary.rate10.taxable), amount(summary.rate10.tax),
                 amount(summary.rate8.taxable), amount(summary.rate8.tax));
    // The other-rates part appears only when it holds some amount.
    if (summary.otherRates != RateSales{})
        text += QStringLiteral("　その他の税率の対象 %1 円（消費税 %2 円）")
                    .arg(amount(summary.otherRates.taxable), amount(summary.otherRates.tax));
    text += QStringLiteral("　対象外 %1 円").arg(amount(summary.nonTaxable));
    if (summary.reprints > 0)
        text += QStringLiteral("　（再発行 %1 件は数えていません）").arg(summary.reprints);
    return text;
}

} // namespace ledger
