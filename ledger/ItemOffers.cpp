/*
 * Turns the stored items into name candidates for the line-name completer, and fills a slip line
 * from the item chosen. The candidate list is built in the same order as items_, so an index
 * returned by offers() names the same item in items().
 */
#include "ledger/ItemOffers.h"

#include "slip/Slip.h"

namespace ledger {

namespace {

// One candidate per item, in the items' order; this order is what makes offer indices valid for
// items().
std::vector<NameCompletion::Candidate> candidatesOf(const std::vector<StoredItem>& items) {
    std::vector<NameCompletion::Candidate> candidates;
    candidates.reserve(items.size());
    for (const StoredItem& stored : items)
        candidates.push_back({stored.item.name, stored.item.code, 0, stored.item.uses});
    return candidates;
}

} // namespace

ItemOffers::ItemOffers(std::vector<StoredItem> items)
    : items_(std::move(items)), completion_(candidatesOf(items_)) {}

QString ItemOffers::offerText(const Item& item) {
    // Standard, and any value not listed, falls through to the 標準 mark after the switch.
    switch (item.tax) {
    case slip::LineTax::Reduced:
        return QStringLiteral("%1　%2円　軽減").arg(item.name, item.unitPrice);
    case slip::LineTax::NonTaxable:
        return QStringLiteral("%1　%2円　対象外").arg(item.name, item.unitPrice);
    case slip::LineTax::Standard:
        break;
    }
    return QStringLiteral("%1　%2円　標準").arg(item.name, item.unitPrice);
}

// Only the name and price are written unconditionally; under any rules other than Current the
// line's tax mark is left as it was.
void ItemOffers::fillLine(slip::Slip& slip, int line, const Item& item, slip::TaxRules rules) {
    slip.setText(slip::名称(line), item.name);
    slip.setText(slip::単価(line), item.unitPrice);
    if (rules == slip::TaxRules::Current)
        slip.setLineTax(line, item.tax);
}

} // namespace ledger
