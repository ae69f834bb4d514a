#pragma once

#include <QRect>
#include <QtMath>

namespace platform {

// Window layouts are given in twips (1/1440 inch); on screen 15 twips make a pixel.
inline constexpr double kTwipsPerPixel = 15.0;

inline int twipsToPixels(int twips) {
    return qRound(twips / kTwipsPerPixel);
}

inline QRect twipRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace platform
