#include "calc/NumberText.h"

#include "calc/RoundYen.h"

#include <array>
#include <charconv>
#include <cmath>

namespace calc {

namespace {

// Room for the 309 integer digits of the largest double, or its 15 significant digits
// with an exponent.
using Buffer = std::array<char, 400>;

} // namespace

QString formatAmount(double value) {
    if (!std::isfinite(value))
        return {};
    const double rounded = RoundYen(value);
    if (rounded == 0)
        return QStringLiteral("0");

    Buffer digits;
    const auto [ptr, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), std::fabs(rounded),
                                         std::chars_format::fixed, 0);
    if (ec != std::errc())
        return {};
    const qsizetype count = ptr - digits.data();

    QString text;
    text.reserve(count + count / 3 + 1);
    if (rounded < 0)
        text += u'-';
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            text += u',';
        text += QLatin1Char(digits[static_cast<size_t>(i)]);
    }
    return text;
}

QString plainNumberText(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");

    // d.ddddddddddddddde±x: the 15 significant digits and where the point goes.
    Buffer sci;
    const auto [ptr, ec] = std::to_chars(sci.data(), sci.data() + sci.size(), std::fabs(value),
                                         std::chars_format::scientific, 14);
    if (ec != std::errc())
        return {};
    std::array<char, 15> digits{};
    int count = 0;
    const char* p = sci.data();
    for (; p < ptr && *p != 'e'; ++p) {
        if (*p != '.')
            digits[static_cast<size_t>(count++)] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), ptr, exponent);
    while (count > 1 && digits[static_cast<size_t>(count - 1)] == '0')
        --count;

    QString text;
    text.reserve(count + std::abs(exponent) + 3);
    if (value < 0)
        text += u'-';
    if (exponent < 0) {
        text += QLatin1String("0.");
        text += QString(-exponent - 1, u'0');
        for (int i = 0; i < count; ++i)
            text += QLatin1Char(digits[static_cast<size_t>(i)]);
        return text;
    }
    for (int i = 0; i <= exponent; ++i)
        text += QLatin1Char(i < count ? digits[static_cast<size_t>(i)] : '0');
    if (count > exponent + 1) {
        text += u'.';
        for (int i = exponent + 1; i < count; ++i)
            text += QLatin1Char(digits[static_cast<size_t>(i)]);
    }
    return text;
}

} // namespace calc
