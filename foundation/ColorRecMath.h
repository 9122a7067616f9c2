#pragma once

#include "foundation/ValueRecords.h"

// Red, green and blue each differ by less than 0.001; alpha is ignored.
bool colorRecsEqual(ColorRec a, ColorRec b);
// Red, green and blue each differ by less than the tolerance; alpha is ignored.
bool colorRecsEqualWithin(ColorRec a, ColorRec b, double tolerance);
// c1*t + c2*(1-t) on all four members; t <= 0 gives c2, t >= 1 gives c1.
ColorRec colorRecBlend(ColorRec c1, ColorRec c2, double t);
// Relative luminance with the weights 0.21236, 0.7152, 0.0722 (sRGB primaries,
// the red weight as the program has always used it); alpha is ignored.
double colorRecLuminance(ColorRec color);
