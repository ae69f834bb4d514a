#include "calc/TaxBreakdown.h"

#include "calc/NumberSyntax.h"
#include "calc/RoundYen.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

namespace {

// Rates have at most three characters ("10", "8", "2.5"): thousandths hold them exactly.
constexpr long long kRateScale = 1000;
// Past this the totals are no whole yen a slip can hold: left to the double expressions.
constexpr double kExactLimit = 1e18;

// q = numerator / denominator brought to a whole number the way given; the denominator
// is positive.
double dividedRounded(__int128 numerator, __int128 denominator, TaxRounding rounding) {
    const __int128 quotient = numerator / denominator; // towards zero
    const __int128 remainder = numerator % denominator;
    if (remainder == 0 || rounding == TaxRounding::Down)
        return static_cast<double>(quotient);
    const int away = numerator < 0 ? -1 : 1;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (rounding == TaxRounding::Up || twice >= denominator)
        return static_cast<double>(quotient + away);
    return static_cast<double>(quotient);
}

// The tax of one rate's total in whole numbers: tax-exclusive total × rate / 100,
// tax-inclusive total × rate / (100 + rate). Nothing when the total or the rate is
// beyond what whole numbers hold, or the rate is -100 % tax-inclusive.
std::optional<double> exactTax(double total, double rate, bool taxIncluded, TaxRounding rounding) {
    const double scaledRate = rate * kRateScale;
    if (!std::isfinite(total) || std::abs(total) >= kExactLimit || total != std::trunc(total) ||
        !std::isfinite(scaledRate) || std::abs(scaledRate) >= kExactLimit)
        return std::nullopt;
    if (std::abs(scaledRate - std::round(scaledRate)) > 1e-6)
        return std::nullopt; // a rate finer than thousandths of a percent
    const __int128 a = std::llround(scaledRate);
    const __int128 yen = static_cast<long long>(total);
    __int128 denominator = taxIncluded ? 100 * kRateScale + a : 100 * kRateScale;
    __int128 numerator = yen * a;
    if (denominator == 0)
        return std::nullopt;
    if (denominator < 0) {
        denominator = -denominator;
        numerator = -numerator;
    }
    const double tax = dividedRounded(numerator, denominator, rounding);
    return tax == 0 ? 0 : tax; // no "-0"
}

} // namespace

TaxBreakdown computeTaxBreakdown(const std::vector<TaxedLine>& lines, const RateOfSlip& standard,
                                 const RateOfSlip& reduced, bool taxIncluded, TaxRounding rounding,
                                 slip::TaxRules rules) {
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
        if (rules == slip::TaxRules::Current) {
            if (const std::optional<double> tax = exactTax(share.total, share.rate, taxIncluded, rounding)) {
                share.tax = *tax;
                continue;
            }
        }
        // The single-rate slip's own expressions, so that a slip of one rate gives the same
        // tax through either path.
        const double raw = taxIncluded ? share.total - share.total / (share.rate * 0.01 + 1)
                                       : share.rate * 0.01 * share.total;
        share.tax = roundTax(raw, rounding);
    }
    return breakdown;
}

std::optional<TaxBreakdown> slipTaxBreakdown(const slip::Slip& slip, TaxRounding rounding,
                                             slip::TaxRules rules) {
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
    return computeTaxBreakdown(lines, standard, reduced, slip.tax1(), rounding, rules);
}

} // namespace calc
