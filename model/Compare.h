#pragma once

#include <QColor>

// Orderings of colours by hue, and by hue, saturation and brightness: 1 when
// the receiver's component is greater, -1 when smaller, 0 when equal. No
// other colour (nullptr) makes the receiver answer 1.
class Compare
{
public:
    // A hue of exactly 1.0 counts as 0.0 (both are red).
    static int compareByHue(const QColor &receiver, const QColor *other);
    static int compareByHSB(const QColor &receiver, const QColor *other);
};
