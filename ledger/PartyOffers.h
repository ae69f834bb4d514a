#pragma once

#include "ledger/CustomerList.h"
#include "ledger/LedgerStore.h"
#include "ledger/NameCompletion.h"
#include "slip/TaxRules.h"

#include <QString>
#include <optional>
#include <vector>

namespace slip {
class Slip;
}

namespace ledger {

// What 発行先 offers as it is typed: the customers first, then the ledger's other
// counterparties (the most recent first), matched in memory at each keystroke; and what
// choosing one does to the slip.
class PartyOffers {
public:
    PartyOffers() : completion_({}) {}
    PartyOffers(std::vector<StoredCustomer> customers, const std::vector<Counterparty>& parties);

    // Indices of at most limit offers, in the order they are offered.
    std::vector<int> offers(const QString& typed, int limit) const {
        return completion_.offers(typed, limit);
    }
    const QString& name(int index) const { return completion_.candidates()[static_cast<size_t>(index)].name; }
    // The customer an offer stands for; none for a counterparty of the ledger only.
    const Customer* customer(int index) const;

    // Puts the offer in 発行先 with its 敬称. A customer under today's rules also gives a
    // slip without a due date the one its terms set from the slip's date.
    void choose(slip::Slip& slip, int index, slip::TaxRules rules) const;

private:
    std::vector<StoredCustomer> customers_; // the first candidates, in the same order
    std::vector<QString> honorifics_;       // per candidate
    NameCompletion completion_;
};

} // namespace ledger
