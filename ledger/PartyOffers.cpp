/*
 * Merges the stored customers and the ledger's counterparties into one candidate list: customers
 * in group 0, then in group 1 only those counterparties whose name no customer has. The
 * constructor fills honorifics_ with the same order and the same skipping, so one offer index
 * addresses the candidate, its honorific and, below customers_.size(), its customer.
 */
#include "ledger/PartyOffers.h"

#include "ledger/SlipDate.h"
#include "slip/Slip.h"

#include <QSet>

namespace ledger {

namespace {

std::vector<NameCompletion::Candidate> candidatesOf(const std::vector<StoredCustomer>& customers,
                                                    const std::vector<Counterparty>& parties) {
    std::vector<NameCompletion::Candidate> candidates;
    candidates.reserve(customers.size() + parties.size());
    QSet<QString> kept;
    for (const StoredCustomer& stored : customers) {
        candidates.push_back({stored.customer.name, {}, 0, 0});
        kept.insert(stored.customer.name);
    }
    // The ledger's own order (the most recent first) kept through the uses.
    qint64 recent = static_cast<qint64>(parties.size());
    for (const Counterparty& party : parties) {
        --recent;
        if (!kept.contains(party.name))
            candidates.push_back({party.name, {}, 1, recent});
    }
    return candidates;
}

} // namespace

PartyOffers::PartyOffers(std::vector<StoredCustomer> customers, const std::vector<Counterparty>& parties)
    : customers_(std::move(customers)), completion_(candidatesOf(customers_, parties)) {
    // Must skip exactly the names candidatesOf skips, or the honorifics would no longer line up
    // with the candidates.
    QSet<QString> kept;
    for (const StoredCustomer& stored : customers_) {
        honorifics_.push_back(stored.customer.honorific);
        kept.insert(stored.customer.name);
    }
    for (const Counterparty& party : parties)
        if (!kept.contains(party.name))
            honorifics_.push_back(party.honorific);
}

// Indices past the customers are counterparties only, so they give nullptr.
const Customer* PartyOffers::customer(int index) const {
    if (index < 0 || index >= static_cast<int>(customers_.size()))
        return nullptr;
    return &customers_[static_cast<size_t>(index)].customer;
}

void PartyOffers::choose(slip::Slip& slip, int index, slip::TaxRules rules) const {
    slip.setText(slip::SlipField::発行先, name(index));
    slip.setText(slip::SlipField::敬称, honorifics_[static_cast<size_t>(index)]);
    const Customer* chosen = customer(index);
    // The due date is set only for a customer under TaxRules::Current on a slip that has none; a
    // slip whose 年/月/日 do not make a date is left without one.
    if (!chosen || rules != slip::TaxRules::Current || slip.dueDate().isValid())
        return;
    const std::optional<QDate> date = slipDate(slip.text(slip::SlipField::年), slip.text(slip::SlipField::月),
                                               slip.text(slip::SlipField::日));
    if (date)
        slip.setDueDate(chosen->dueDateFor(*date));
}

} // namespace ledger
