#pragma once

#include <QString>

namespace calc {

// The amount format of computed fields: whole yen (rounded with RoundYen), a comma
// between groups of three digits, "0" for zero, a leading "-" when negative. Large
// values are written digit for digit from the double, never with an exponent.
// Empty for a value that is not finite.
QString formatAmount(double value);

// A number as plain text: at most 15 significant digits, "." as decimal point, no
// separators, no exponent, no trailing zeros, a leading "-" when negative
// (1234.5 -> "1234.5", 0.25 -> "0.25", 1e16 -> "10000000000000000").
// Empty for a value that is not finite.
QString plainNumberText(double value);

// The quantity format of printed quantities and unit prices ("###,###.###"): a text
// that reads as a number is written with thousands commas, at most three decimals
// (halves away from zero, judged on its plainNumberText digits), no digit before the
// point when the integer part is zero, and the point always written: "5" -> "5.",
// "1200" -> "1,200.", "0.25" -> ".25", "0" -> ".". Any other text comes back unchanged.
QString formatQuantity(QStringView text);

} // namespace calc
