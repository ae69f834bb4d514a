#pragma once

#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <QString>
#include <optional>
#include <vector>

namespace calc {

// One rate's share of a slip: the total of the lines taxed at it and the tax on that
// total, rounded once. The total includes the tax when the slip's prices do.
struct RateShare {
    double rate = 0;      // percent
    QString rateText;     // the rate as the slip holds it ("10", "8")
    bool reduced = false; // the reduced-rate lines are taxed at this rate
    double total = 0;
    double tax = 0;
};

// The consumption tax of a slip, rate by rate. The tax the slip shows (消費税) is the
// sum of the rates' taxes; nothing is rounded again after them. This is what documents
// print as the per-rate summary and what is recorded of an issued document.
struct TaxBreakdown {
    bool taxIncluded = false;     // the slip's prices include tax (tax1)
    std::vector<RateShare> rates; // each rate that a line with an amount is taxed at, highest first
    double nonTaxable = 0;        // the total of the lines marked non-taxable (対象外)
    bool anyNonTaxable = false;   // some non-taxable line has an amount

    double tax() const;
    const RateShare* share(double rate) const;
};

// A line amount and how its line is taxed.
struct TaxedLine {
    double amount = 0;
    slip::LineTax tax = slip::LineTax::Standard;
};

struct RateOfSlip {
    double rate = 0;
    QString text;
};

// Each rate's tax over its lines, brought to whole yen once the way given: tax-exclusive
// rate × the lines' total, tax-inclusive the lines' total less the total divided by
// 1 + rate. Lines at equal rates share one total. Under today's rules in whole numbers,
// exact at every amount; under the program's own in the double expressions it has
// always used, so its slips keep their figures.
TaxBreakdown computeTaxBreakdown(const std::vector<TaxedLine>& lines, const RateOfSlip& standard,
                                 const RateOfSlip& reduced, bool taxIncluded, slip::TaxRounding rounding,
                                 slip::TaxRules rules = slip::TaxRules::Current);

// A tax amount in whole yen the way given. Down and up go towards and away from zero;
// a value a hair from a whole number (1.1 × 3) counts as that number.
double roundTax(double tax, slip::TaxRounding rounding);

// The breakdown of a computed slip, from the line amounts, marks and rates it holds
// (the slip's rate and reduced rate as typed, so the same as the calculation used).
// Nothing when the calculation left no tax amount (never run, nothing to compute,
// stopped by the user). Use the rounding the slip was computed with: half up under the
// program's own rules, the stored choice under today's.
std::optional<TaxBreakdown> slipTaxBreakdown(const slip::Slip& slip, slip::TaxRounding rounding,
                                             slip::TaxRules rules = slip::TaxRules::Current);

} // namespace calc
