#pragma once

#include "slip/TaxRules.h"

#include <QString>

namespace slip {

// What the main window says about the rules its slips are made under: a short caption
// for its status bar and the sentence behind it. The rules in effect are named either
// way, so that the 5 % of the old rules is no surprise, and the old rules' sentence says
// where to switch.
class TaxRulesNotice {
public:
    explicit TaxRulesNotice(TaxRules rules) : rules_(rules) {}

    QString caption() const;
    QString detail() const;

private:
    TaxRules rules_;
};

} // namespace slip
