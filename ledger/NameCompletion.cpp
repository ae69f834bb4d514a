/*
 * Folds each candidate's name and code once into a search key and sorts the candidates once into
 * their offering order; offers then walks that order, keeping the candidates whose key holds the
 * folded, trimmed text. keys_ and order_ are both indexed by candidate position, so they stay in
 * step with candidates_.
 */
#include "ledger/NameCompletion.h"

#include <algorithm>
#include <numeric>

namespace ledger {

namespace {

// Full-width letters and digits, half-width katakana and case all compare alike.
QString folded(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

} // namespace

NameCompletion::NameCompletion(std::vector<Candidate> candidates) : candidates_(std::move(candidates)) {
    keys_.reserve(candidates_.size());
    // A newline joins name and code, so a typed text without a newline never matches across the
    // end of the name and the start of the code.
    for (const Candidate& candidate : candidates_)
        keys_.push_back(candidate.code.isEmpty() ? folded(candidate.name)
                                                 : folded(candidate.name) + u'\n' + folded(candidate.code));
    order_.resize(candidates_.size());
    std::iota(order_.begin(), order_.end(), 0);
    // Stable, so candidates equal in group, uses and name keep their list order; e.g. group 0
    // before 1, then uses 5 before 2.
    std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) {
        const Candidate& x = candidates_[static_cast<size_t>(a)];
        const Candidate& y = candidates_[static_cast<size_t>(b)];
        if (x.group != y.group)
            return x.group < y.group;
        if (x.uses != y.uses)
            return x.uses > y.uses;
        return x.name < y.name;
    });
}

std::vector<int> NameCompletion::offers(const QString& typed, int limit) const {
    std::vector<int> found;
    const QString needle = folded(typed.trimmed());
    if (needle.isEmpty())
        return found;
    // order_ is already sorted, so the first limit matches are the ones offered and the scan can
    // stop there.
    for (int index : order_) {
        if (static_cast<int>(found.size()) >= limit)
            break;
        if (keys_[static_cast<size_t>(index)].contains(needle))
            found.push_back(index);
    }
    return found;
}

} // namespace ledger
