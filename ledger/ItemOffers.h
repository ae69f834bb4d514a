#pragma once

#include "ledger/ItemCatalogue.h"
#include "ledger/NameCompletion.h"
#include "slip/TaxRules.h"

#include <QString>
#include <vector>

namespace slip {
class Slip;
}

namespace ledger {

// The items a line's 名称 offers as it is typed, read once from the store and matched in
// memory at each keystroke, and what choosing one does to the line.
class ItemOffers {
public:
    ItemOffers() : completion_({}) {}
    explicit ItemOffers(std::vector<StoredItem> items);

    // Indices into items() of at most limit offers, the most used first.
    std::vector<int> offers(const QString& typed, int limit) const {
        return completion_.offers(typed, limit);
    }
    const std::vector<StoredItem>& items() const { return items_; }
    // The line the list shows for an offer: its name, price and mark, as 「食パン　420円　軽減」.
    static QString offerText(const Item& item);

    // Fills line n with the item: 名称 and 単価, and under today's rules its mark. The
    // program's own rules have no reduced rate, so there the line's mark stays.
    static void fillLine(slip::Slip& slip, int line, const Item& item, slip::TaxRules rules);

private:
    std::vector<StoredItem> items_;
    NameCompletion completion_;
};

} // namespace ledger
