#pragma once

#include "foundation/ValueRecords.h"

// The red/blue (anaglyph) stereo colour remap shared by every drawable colour
// and the background. rgb points at three doubles in 0..1 (the red, green and
// blue members of a ColorRec), rewritten in place; alpha is never touched.
//
// With greyscale set the triple becomes its grey 0.3 R + 0.59 G + 0.11 B.
// Otherwise black and greys (max - min below 1e-5) are left alone; any other
// colour is taken to hue, saturation and value, its value raised to 1 above
// 0.9, its saturation held to 0.6 for hues between 90 and 270 degrees, its
// hue snapped to red (within 15 degrees) or cyan (within 15 degrees of 180)
// and squeezed into 30..150 (hues below 180) or 210..330 degrees, so both
// eyes of the glasses see every colour.
// Returns whether the triple was rewritten.
bool stereoColorFromColor(double *rgb, bool greyscale);

inline bool stereoColorFromColor(ColorRec &color, bool greyscale)
{
    return stereoColorFromColor(color.components, greyscale);
}
