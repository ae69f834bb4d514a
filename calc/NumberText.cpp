/*
 * Turns doubles into the slip's texts. formatAmount rounds to whole yen and prints every integer
 * digit with to_chars. plainNumberText takes 15 significant digits from to_chars' scientific form
 * and places the point itself. formatQuantity parses typed text, takes the plainNumberText digits
 * and rounds them to three decimals as decimal text. appendGrouped adds the commas for both
 * formatted forms.
 */
#include "calc/NumberText.h"

#include "calc/NumberSyntax.h"
#include "calc/RoundYen.h"

#include <array>
#include <charconv>
#include <cmath>

namespace calc {

namespace {

// Room for the 309 integer digits of the largest double, or its 15 significant digits
// with an exponent.
using Buffer = std::array<char, 400>;

// Appends the digits with a comma between groups of three, counted from the right.
template <typename Digits> void appendGrouped(QString& text, Digits digits) {
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        // A comma goes before a digit when the number of digits left is a multiple of three:
        // "1234567" gets commas before index 1 and index 4. An empty digit string adds nothing,
        // which gives ".25".
        if (i > 0 && (count - i) % 3 == 0)
            text += u',';
        text += digits[i];
    }
}

} // namespace

QString formatAmount(double value) {
    if (!std::isfinite(value))
        return {};
    const double rounded = RoundYen(value);
    // Values that round to zero, such as -0.4, are caught here, so no "-0" is written.
    if (rounded == 0)
        return QStringLiteral("0");

    Buffer digits;
    // Precision 0 in fixed form writes every integer digit of the absolute value. The sign is
    // added separately so that grouping sees only digits.
    const auto [ptr, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), std::fabs(rounded),
                                         std::chars_format::fixed, 0);
    if (ec != std::errc())
        return {};
    const qsizetype count = ptr - digits.data();

    QString text;
    text.reserve(count + count / 3 + 1);
    if (rounded < 0)
        text += u'-';
    appendGrouped(text, QLatin1StringView(digits.data(), count));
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
    // The digits are collected with the point skipped, stopping at 'e'; p is left on the 'e'.
    for (; p < ptr && *p != 'e'; ++p) {
        if (*p != '.')
            digits[static_cast<size_t>(count++)] = *p;
    }
    int exponent = 0;
    // The 'e' and any '+' are skipped because from_chars reads a '-' but not a '+':
    // "1.23450000000000e+03" gives exponent 3.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), ptr, exponent);
    // Trailing zeros are dropped: 1234.5 keeps the digits "12345", count 5.
    while (count > 1 && digits[static_cast<size_t>(count - 1)] == '0')
        --count;

    QString text;
    text.reserve(count + std::abs(exponent) + 3);
    if (value < 0)
        text += u'-';
    // For 0.0025 the digits are "25" and the exponent is -3, so the text is "0." followed by two
    // zeros and the digits.
    if (exponent < 0) {
        text += QLatin1String("0.");
        text += QString(-exponent - 1, u'0');
        for (int i = 0; i < count; ++i)
            text += QLatin1Char(digits[static_cast<size_t>(i)]);
        return text;
    }
    // The integer part is exponent+1 digits, padded with zeros past the stored ones: 1e16 is "1"
    // and sixteen zeros. 1234.5 gives "1234" here, then ".5" below.
    for (int i = 0; i <= exponent; ++i)
        text += QLatin1Char(i < count ? digits[static_cast<size_t>(i)] : '0');
    if (count > exponent + 1) {
        text += u'.';
        for (int i = exponent + 1; i < count; ++i)
            text += QLatin1Char(digits[static_cast<size_t>(i)]);
    }
    return text;
}

QString formatQuantity(QStringView text) {
    const std::optional<double> value = parseNumber(text);
    if (!value)
        return text.toString();
    // Rounding the decimal digits rather than the double keeps a typed 1.2345 a half.
    const QString plain = plainNumberText(*value);
    const bool negative = plain.startsWith(u'-');
    const QStringView unsignedText = QStringView(plain).mid(negative ? 1 : 0);
    const qsizetype point = unsignedText.indexOf(u'.');
    QString digits = unsignedText.left(point < 0 ? unsignedText.size() : point).toString();
    QString decimals = point < 0 ? QString() : unsignedText.mid(point + 1).toString();

    // Only the fourth decimal decides, halves away from zero: "1.2345" has the decimals "2345", so
    // it rounds up to "1.235".
    const bool roundUp = decimals.size() > 3 && decimals[3] >= u'5';
    decimals.truncate(3);
    if (roundUp) {
        // Carry through the kept decimals and the integer digits as one number.
        QString all = digits + decimals;
        qsizetype i = all.size() - 1;
        for (; i >= 0 && all[i] == u'9'; --i)
            all[i] = u'0';
        if (i < 0)
            all.prepend(u'1');
        else
            all[i] = QChar(all[i].unicode() + 1);
        digits = all.left(all.size() - decimals.size());
        decimals = all.right(decimals.size());
    }
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    // A zero integer part is emptied, so 0.25 gives ".25" and 0 gives ".".
    if (digits == QLatin1String("0"))
        digits.clear();

    QString result;
    // The sign is written only when a digit remains: "-0.0001" keeps no decimals and comes back as
    // "." without a minus.
    if (negative && !(digits.isEmpty() && decimals.isEmpty()))
        result += u'-';
    appendGrouped(result, QStringView(digits));
    result += u'.';
    result += decimals;
    return result;
}

} // namespace calc
