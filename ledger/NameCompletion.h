#pragma once

#include <QString>
#include <vector>

namespace ledger {

// What a name field offers as the user types: the candidates whose name or code holds
// what was typed, whatever its width or case (「ｼｮｸ」 finds 「ショクパン」), in the order of
// their group (customers before the ledger's other counterparties), then the most used,
// then by name. Built once for a list; a keystroke only scans the prepared keys.
class NameCompletion {
public:
    struct Candidate {
        QString name;
        QString code;
        int group = 0; // lower groups are offered first
        qint64 uses = 0;
    };

    explicit NameCompletion(std::vector<Candidate> candidates);

    // Indices into candidates() of at most limit offers, in the order they are offered;
    // nothing for an empty text.
    std::vector<int> offers(const QString& typed, int limit) const;
    const std::vector<Candidate>& candidates() const { return candidates_; }

private:
    std::vector<Candidate> candidates_;
    std::vector<int> order_;    // candidates in the order they are offered
    std::vector<QString> keys_; // per candidate: its name and code, folded
};

} // namespace ledger
