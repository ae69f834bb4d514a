#pragma once

#include "slip/TaxRules.h"

#include <QString>

namespace calc {

// The revenue stamp duty text ("非課税", "200" … "200,000") for a receipt of the given
// amount: the amount without tax when the receipt shows the tax, else the whole amount.
QString stampDuty(double base, slip::TaxRules rules);

} // namespace calc
