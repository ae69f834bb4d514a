#include "calc/RoundYen.h"

#include <cmath>

namespace calc {

double RoundYen(double x) {
    if (x == 0)
        return 0; // also turns -0 into 0, so no "-0" is ever written
    if (x > 0)
        return std::floor(x + 0.5);
    return -std::floor(0.5 - x);
}

} // namespace calc
