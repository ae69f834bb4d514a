#pragma once

#include <QStringView>
#include <optional>

namespace calc {

// What the slip accepts as a number: blanks (space, tab) at either end, an optional
// sign, digits with optional thousands commas (groups of three), an optional
// decimal part and an optional exponent. "1,050", " -0.5 ", ".5", "1e3" are numbers;
// "", "1,05", "5.", "１０", "¥100" are not. A value too large for a double is not a
// number; one too small to hold becomes 0. The result is always finite.
std::optional<double> parseNumber(QStringView text);

inline bool isNumber(QStringView text) {
    return parseNumber(text).has_value();
}

} // namespace calc
