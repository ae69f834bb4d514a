#include "calc/TaxBreakdown.h"

#include "calc/NumberSyntax.h"
#include "calc/RoundYen.h"

#include <algorithm>
#include <cmath>

namespace calc {

using slip::LineTax;
using slip::SlipField;
using slip::TaxRounding;

double TaxBreakdown::tax() const {
    double sum = 0;
    for (const RateShare& share : rates)
        sum += share.tax;
    return sum;
}

const RateShare* TaxBreakdown::share(double rate) const {
    const auto found = std::find_if(rates.begin(), rates.end(),
                                    [rate](const RateShare& share) { return share.rate == rate; });
    return found == rates.end() ? nullptr : &*found;
}

double roundTax(double tax, TaxRounding rounding) {
    if (rounding == TaxRounding::HalfUp || !std::isfinite(tax))
        return RoundYen(tax);
    // 0.01 × rate is no exact binary fraction: 10 % of 1,000 may come out a hair above
    // 100, which must not round up to 101.
    const double nearest = std::round(tax);
    if (std::abs(tax - nearest) <= 1e-9 * std::max(1.0, std::abs(tax)))
        return nearest == 0 ? 0 : nearest;
    const double rounded = rounding == TaxRounding::Down ? std::trunc(tax)
                           : tax > 0                     ? std::ceil(tax)
                                                         : std::floor(tax);
    return rounded == 0 ? 0 : rounded; // no "-0"
}

TaxBreakdown computeTaxBreakdown(const std::vector<TaxedLine>& lines, const RateOfSlip& standard,
                                 const RateOfSlip& reduced, bool taxIncluded, TaxRounding rounding) {
    TaxBreakdown breakdown;
    breakdown.taxIncluded = taxIncluded;
    for (const TaxedLine& line : lines) {
        if (line.tax == LineTax::NonTaxable) {
            breakdown.nonTaxable += line.amount;
            breakdown.anyNonTaxable = true;
            continue;
        }
        const RateOfSlip& rate = line.tax == LineTax::Reduced ? reduced : standard;
        auto share = std::find_if(breakdown.rates.begin(), breakdown.rates.end(),
                                  [&rate](const RateShare& s) { return s.rate == rate.rate; });
        if (share == breakdown.rates.end()) {
            breakdown.rates.push_back({rate.rate, rate.text, false, 0, 0});
            share = breakdown.rates.end() - 1;
        }
        share->total += line.amount;
        share->reduced = share->reduced || line.tax == LineTax::Reduced;
    }
    std::stable_sort(breakdown.rates.begin(), breakdown.rates.end(),
                     [](const RateShare& a, const RateShare& b) { return a.rate > b.rate; });
    for (RateShare& share : breakdown.rates) {
        // The expressions the single-rate slip has always been computed with.
        const double raw = taxIncluded ? share.total - share.total / (share.rate * 0.01 + 1)
                                       : share.rate * 0.01 * share.total;
        share.tax = roundTax(raw, rounding);
    }
    return breakdown;
}

std::optional<TaxBreakdown> slipTaxBreakdown(const slip::Slip& slip, TaxRounding rounding) {
    if (!parseNumber(slip.text(SlipField::消費税)))
        return std::nullopt;
    std::vector<TaxedLine> lines;
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        if (const std::optional<double> amount = parseNumber(slip.text(slip::合計(n))))
            lines.push_back({*amount, slip.lineTax(n)});
    }
    const QString& rateText = slip.text(SlipField::税率);
    const RateOfSlip standard{parseNumber(rateText).value_or(0), rateText};
    const RateOfSlip reduced{parseNumber(slip.reducedRate()).value_or(slip::kReducedRate),
                             slip.reducedRate()};
    return computeTaxBreakdown(lines, standard, reduced, slip.tax1(), rounding);
}

} // namespace calc
