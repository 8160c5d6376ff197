#pragma once

#include <QColor>

namespace common {

// Blends two colours in HSV, hue taken the shorter way round the circle:
// fraction 0 gives the first colour, 1 the second. Alpha is always 255.
QColor Mix(const QColor& first, const QColor& second, float fraction);

// A new distinct colour on each call (hue steps of 79 degrees). GUI thread only.
QColor GetRandomColor();

} // namespace common
