#include "calc/StampDuty.h"

#include <array>

namespace calc {

namespace {

struct StampRow {
    double upTo;
    const char16_t* duty;
};

constexpr std::array<StampRow, 14> kStampDuty = {{
    {29'999, u"非課税"},
    {1'000'000, u"200"},
    {2'000'000, u"400"},
    {3'000'000, u"600"},
    {5'000'000, u"1,000"},
    {10'000'000, u"2,000"},
    {20'000'000, u"4,000"},
    {30'000'000, u"6,000"},
    {50'000'000, u"10,000"},
    {100'000'000, u"20,000"},
    {200'000'000, u"40,000"},
    {300'000'000, u"60,000"},
    {500'000'000, u"100,000"},
    {1'000'000'000, u"150,000"},
}};

// Today's rules raise the first band: a receipt below ¥50,000 needs no stamp. The
// higher bands are the same.
constexpr double kCurrentNoStampUpTo = 49'999;

} // namespace

QString stampDuty(double base, slip::TaxRules rules) {
    if (rules == slip::TaxRules::Current && base <= kCurrentNoStampUpTo)
        return QString::fromUtf16(kStampDuty.front().duty);
    for (const StampRow& row : kStampDuty) {
        if (base <= row.upTo)
            return QString::fromUtf16(row.duty);
    }
    return QStringLiteral("200,000");
}

} // namespace calc
