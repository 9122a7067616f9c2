#include "model/Compare.h"

#include "foundation/Comparisons.h"

namespace {

// Hue in 0..1 as the colour panel reads it: achromatic colours have hue 0.
double hueOf(const QColor &color)
{
    const double hue = color.hsvHueF();
    return hue < 0.0 ? 0.0 : hue;
}

// Hue 1.0 and hue 0.0 are the same red.
double wrappedHueOf(const QColor &color)
{
    const double hue = hueOf(color);
    return hue == 1.0 ? 0.0 : hue;
}

} // namespace

int Compare::compareByHue(const QColor &receiver, const QColor *other)
{
    if (other == nullptr)
        return 1;
    return compareValues(wrappedHueOf(receiver), wrappedHueOf(*other));
}

int Compare::compareByHSB(const QColor &receiver, const QColor *other)
{
    if (other == nullptr)
        return 1;
    if (const int byHue = compareValues(hueOf(receiver), hueOf(*other)))
        return byHue;
    if (const int bySaturation = compareValues(receiver.hsvSaturationF(), other->hsvSaturationF()))
        return bySaturation;
    return compareValues(receiver.valueF(), other->valueF());
}
