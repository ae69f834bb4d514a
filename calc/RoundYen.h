#pragma once

namespace calc {

// Nearest whole yen, halves away from zero: 2.5 -> 3, -2.5 -> -3; zero stays 0.
double RoundYen(double x);

} // namespace calc
