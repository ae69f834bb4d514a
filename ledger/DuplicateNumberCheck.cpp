/*
 * Before an issue, searches the ledger for an earlier entry of the same kind and number that is
 * not voided but differs in total or counterparty. When one is found, it words the question put to
 * the user.
 */
#include "ledger/DuplicateNumberCheck.h"

#include "calc/NumberText.h"
#include "ledger/LedgerStore.h"

namespace ledger {

namespace {

// An entry without a total is shown as having no amount rather than as zero.
QString amountText(const std::optional<qint64>& total) {
    return total ? QStringLiteral("%1 円").arg(calc::formatAmount(double(*total)))
                 : QStringLiteral("金額なし");
}

} // namespace

platform::Result<std::optional<LedgerEntry>> DuplicateNumberCheck::earlier(const IssueRecord& record) {
    const QString number = record.slipNumber.trimmed();
    if (number.isEmpty())
        return std::optional<LedgerEntry>();
    // The kind narrows the search through its index; the number is compared here, as the
    // search has no condition on it.
    LedgerFilter filter;
    filter.kind = record.kind;
    const auto found = store_.query(filter, {}, 0, -1, EntryDetail::Listed);
    if (!found)
        return platform::Failure{found.reason()};
    // Entries with the same number, the same total and the same trimmed counterparty are reprints
    // and are passed over, so the search goes on. The first entry that differs is returned. Two
    // missing totals compare equal.
    for (const LedgerEntry& entry : *found) {
        if (entry.voided() || entry.slipNumber.trimmed() != number)
            continue;
        if (entry.total != record.total || entry.party.trimmed() != record.party.trimmed())
            return std::optional<LedgerEntry>(entry);
    }
    return std::optional<LedgerEntry>();
}

// The kind's preview name fills %1 in all three places.
QString DuplicateNumberCheck::question(const LedgerEntry& earlier, const IssueRecord& record) {
    return QStringLiteral("%1の伝票番号「%2」は、%3 に発行した%1（伝票日付 %4、%5、%6、発行記録 %7）で"
                          "すでに使われています。\n"
                          "今回の%1は金額か発行先が違います（%8、%9）。同じ番号のまま発行しますか？")
        .arg(documents::kindInfo(record.kind).previewName, earlier.slipNumber,
             earlier.issuedDate.toString(QStringLiteral("yyyy年M月d日")), earlier.slipDateShown(),
             earlier.party.isEmpty() ? QStringLiteral("発行先なし") : earlier.party,
             amountText(earlier.total), QString::number(earlier.id),
             record.party.isEmpty() ? QStringLiteral("発行先なし") : record.party, amountText(record.total));
}

} // namespace ledger
