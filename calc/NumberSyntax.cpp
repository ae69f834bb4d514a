/*
 * Checks typed text against the slip's number form by hand and copies each accepted character into
 * an ASCII string, which std::from_chars then converts. The text is read in a fixed order:
 * trimming, sign, grouped integer part, fraction, exponent. Each step returns nothing at the first
 * character that breaks the form. The digit counts and the exponent are kept so that a result out
 * of range can be judged: too large is rejected, too small becomes zero.
 */
#include "calc/NumberSyntax.h"

#include <charconv>
#include <string>
#include <system_error>

namespace calc {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<double> parseNumber(QStringView text) {
    qsizetype pos = 0;
    qsizetype end = text.size();
    // Blanks are trimmed from both ends, so text made only of blanks ends as empty and is
    // rejected.
    while (pos < end && isBlank(text[pos]))
        ++pos;
    while (end > pos && isBlank(text[end - 1]))
        --end;
    if (pos == end)
        return std::nullopt;

    // The ASCII form that from_chars reads: no "+", no commas.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(end - pos));
    bool negative = false;
    // A "+" is dropped because from_chars does not read one; a "-" is copied.
    if (text[pos] == u'+' || text[pos] == u'-') {
        negative = text[pos] == u'-';
        if (negative)
            ascii += '-';
        ++pos;
    }

    // Integer part; once a comma appears every group after the first has three digits.
    qsizetype intDigits = 0;
    qsizetype leadingZeros = 0; // zeros before the first significant digit, fraction included
    bool significant = false;
    qsizetype group = 0;
    bool grouped = false;
    // Leading zeros are counted across the integer and fraction digits until the first nonzero
    // digit: "0.003" gives intDigits 1 and leadingZeros 3.
    auto takeDigit = [&](QChar c) {
        const char d = static_cast<char>(c.unicode());
        if (!significant && d == '0')
            ++leadingZeros;
        else
            significant = true;
        ascii += d;
    };
    for (; pos < end; ++pos) {
        const QChar c = text[pos];
        if (isDigit(c)) {
            takeDigit(c);
            ++intDigits;
            ++group;
        } else if (c == u',') {
            // The first group may hold one to three digits and later groups exactly three. A comma
            // with no digits before it fails, so ",5", "1,,000" and "-,5" are rejected; "1234,567"
            // fails because its first group has four digits.
            if (group == 0 || (grouped ? group != 3 : group > 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    // The last group is checked here, because no comma follows it: "1,05" ends with a group of 2.
    if (grouped && group != 3)
        return std::nullopt;

    qsizetype fracDigits = 0;
    if (pos < end && text[pos] == u'.') {
        ascii += '.';
        for (++pos; pos < end && isDigit(text[pos]); ++pos) {
            takeDigit(text[pos]);
            ++fracDigits;
        }
        // "5." is rejected, while ".5" passes because it has one fraction digit.
        if (fracDigits == 0)
            return std::nullopt;
    }
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;

    long long exponent = 0; // saturated; only its size matters past the double's range
    if (pos < end && (text[pos] == u'e' || text[pos] == u'E')) {
        ascii += 'e';
        ++pos;
        bool expNegative = false;
        if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) {
            expNegative = text[pos] == u'-';
            ascii += expNegative ? '-' : '+';
            ++pos;
        }
        qsizetype expDigits = 0;
        for (; pos < end && isDigit(text[pos]); ++pos, ++expDigits) {
            ascii += static_cast<char>(text[pos].unicode());
            // The exponent stops growing at one billion, so a long run of digits cannot overflow;
            // from_chars still reads them all from ascii.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[pos].unicode() - u'0');
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    // Any character left over, such as a letter or a second point, rejects the whole text.
    if (pos != end)
        return std::nullopt;

    double value = 0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Out of range either way: decide by the position of the first significant digit.
        const long long magnitude = static_cast<long long>(intDigits) - leadingZeros - 1 + exponent;
        if (magnitude >= 0)
            return std::nullopt; // too large for a double
        return negative ? -0.0 : 0.0;
    }
    // The whole ASCII string must be consumed.
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

} // namespace calc
