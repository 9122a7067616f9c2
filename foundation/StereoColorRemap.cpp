/*
 * Remaps one RGB triple in place so that it stays visible through red/blue glasses. The grey path
 * is a weighted sum; the colour path goes to hue, saturation and value, adjusts all three and
 * comes back through rgbFromHsv.
 */
#include "foundation/StereoColorRemap.h"

#include <algorithm>

namespace {

struct Hsv {
    double hue; // degrees, 0..360
    double saturation;
    double value;
};

void rgbFromHsv(const Hsv &hsv, double *rgb)
{
    const double u = hsv.hue > 360.0 ? 0.0 : hsv.hue / 60.0;
    const int sector = int(u);
    const double f = u - sector;
    const double v = hsv.value;
    const double s = hsv.saturation;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    double red, green, blue;
    switch (sector) {
    case 0: red = v; green = t; blue = p; break;
    case 1: red = q; green = v; blue = p; break;
    case 2: red = p; green = v; blue = t; break;
    case 3: red = p; green = q; blue = v; break;
    case 4: red = t; green = p; blue = v; break;
    default: red = v; green = p; blue = q; break;
    }
    rgb[0] = red;
    rgb[1] = green;
    rgb[2] = blue;
}

} // namespace

bool stereoColorFromColor(double *rgb, bool greyscale)
{
    const double red = rgb[0];
    const double green = rgb[1];
    const double blue = rgb[2];
    if (greyscale) {
        const double grey = 0.3 * red + 0.59 * green + 0.11 * blue;
        rgb[0] = rgb[1] = rgb[2] = grey;
        return true;
    }

    const double value = std::max({red, green, blue});
    // This test and the one on delta guard the divisions below.
    if (value <= 0.0)
        return false;
    const double delta = value - std::min({red, green, blue});
    if (delta < 0.00001)
        return false;

    double saturation = delta / value;
    double hue;
    if (red == value)
        hue = (green - blue) / delta;
    else if (green == value)
        hue = (blue - red) / delta + 2.0;
    else
        hue = (red - green) / delta + 4.0;
    hue *= 60.0;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, which becomes 330.
    if (hue < 0.0)
        hue += 360.0;

    const double remappedValue = value > 0.9 ? 1.0 : value;
    // The test uses the hue before snapping and squeezing.
    if (saturation > 0.6 && hue > 90.0 && hue < 270.0)
        saturation = 0.6;

    double snapped = hue;
    if (hue > 345.0 || hue < 15.0)
        snapped = 0.0;
    else if (hue > 165.0 && hue < 195.0)
        snapped = 180.0;
    // Pure red has hue 0, moves to 30 and ends as (1, 0.5, 0). Pure blue has hue 240, moves to 250
    // and, with saturation 0.6, ends as (0.5, 0.4, 1).
    const double remappedHue = snapped < 180.0 ? 30.0 + snapped * 2.0 / 3.0 : 90.0 + snapped * 2.0 / 3.0;

    rgbFromHsv({remappedHue, saturation, remappedValue}, rgb);
    return true;
}
