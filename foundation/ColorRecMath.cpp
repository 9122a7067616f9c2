/*
 * Compares, blends and weighs colours component by component.
 */
#include "foundation/ColorRecMath.h"

#include <cmath>

bool colorRecsEqual(ColorRec a, ColorRec b)
{
    return colorRecsEqualWithin(a, b, 0.001);
}

bool colorRecsEqualWithin(ColorRec a, ColorRec b, double tolerance)
{
    // The comparisons are strict, so a tolerance of 0 makes even identical colours unequal.
    return std::fabs(a.red - b.red) < tolerance && std::fabs(a.green - b.green) < tolerance &&
           std::fabs(a.blue - b.blue) < tolerance;
}

ColorRec colorRecBlend(ColorRec c1, ColorRec c2, double t)
{
    if (t <= 0.0)
        return c2;
    if (t >= 1.0)
        return c1;
    ColorRec blend;
    // Alpha is mixed too. With t = 0.25, components 0.8 and 0.4 give 0.2 + 0.3 = 0.5.
    for (int i = 0; i < 4; ++i)
        blend.components[i] = c1.components[i] * t + c2.components[i] * (1.0 - t);
    return blend;
}

double colorRecLuminance(ColorRec color)
{
    return 0.21236 * color.red + 0.7152 * color.green + 0.0722 * color.blue;
}
