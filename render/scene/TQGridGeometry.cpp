/*
 * Computes the numbers behind a background grid: label interval and minor divisions, line steps,
 * and vertex lists for a flat grid or a box seen in perspective. The functions keep no state and
 * pass plain values to one another through the caller. The line builders need steps such as
 * lineStepForSpacing_scale_viewport returns, and the perspective builders take the ratio from
 * backWallRatioForViewDistance_maxDim. Vertices are x, y pairs in a square from -1 to 1.
 */
#include "render/scene/TQGridGeometry.h"

#include "foundation/ColorRecMath.h"

#include <cmath>
#include <initializer_list>

namespace TQGridGeometry {

// The first column is the label interval, the rest are minor intervals from finest to coarsest,
// with 0 ending the row early. Rows must stay in ascending order of label interval, since the
// lookup takes the first that is large enough.
const std::array<std::array<float, 4>, kDivisionRows> kDivisionTable{{
    {0.1f, 0.01f, 0.02f, 0.05f},
    {0.2f, 0.05f, 0.1f, 0.0f},
    {0.5f, 0.1f, 0.25f, 0.0f},
    {1.0f, 0.1f, 0.2f, 0.5f},
    {2.0f, 0.25f, 0.5f, 1.0f},
    {5.0f, 1.0f, 0.0f, 0.0f},
    {10.0f, 1.0f, 2.0f, 5.0f},
    {20.0f, 2.0f, 5.0f, 10.0f},
    {25.0f, 5.0f, 0.0f, 0.0f},
    {50.0f, 5.0f, 10.0f, 25.0f},
    {100.0f, 10.0f, 20.0f, 50.0f},
    {200.0f, 20.0f, 50.0f, 100.0f},
    {250.0f, 50.0f, 0.0f, 0.0f},
    {500.0f, 50.0f, 100.0f, 250.0f},
    {1000.0f, 100.0f, 200.0f, 500.0f},
    {2000.0f, 200.0f, 500.0f, 1000.0f},
}};

namespace {

constexpr float kTargetSpacingPoints = 75.0f;
constexpr double kNarrowestMinorPoints = 8.0;

int rowForModelSpacing(float spacing)
{
    // The loop starts at row 1, so spacings at or below the smallest interval are settled here.
    if (spacing <= kDivisionTable[0][0])
        return 0;
    for (int row = 1; row < kDivisionRows; ++row) {
        if (kDivisionTable[std::size_t(row)][0] >= spacing)
            return row;
    }
    // Spacings beyond the table use its widest interval.
    return kDivisionRows - 1;
}

void appendGridLine(std::vector<float> &lines, std::initializer_list<float> ends)
{
    lines.insert(lines.end(), ends);
}

} // namespace

// Picks the smallest label interval at least 75 points wide, then the finest subdivision whose
// ticks stay more than 8 points apart. At scale 75 the interval is 1 and the limit 75 / 8 = 9.375,
// so ten divisions are refused and five accepted.
TQGridDivisions divisionsForScale_viewWidth_previous(double scale, double viewWidthPoints, TQGridDivisions previous)
{
    const auto s = float(scale);
    // The negated tests also catch NaN; the caller then keeps its previous divisions.
    if (!(viewWidthPoints > 0.0) || !(s >= 0.01f))
        return previous;
    const float spacing = kTargetSpacingPoints / s;
    const std::array<float, 4> &row = kDivisionTable[std::size_t(rowForModelSpacing(spacing))];
    TQGridDivisions divisions;
    divisions.tickLabelInterval = row[0];
    divisions.numMinorTicks = 1;
    const double limit = std::trunc(scale * divisions.tickLabelInterval) / kNarrowestMinorPoints;
    for (std::size_t minor = 1; minor < row.size() && row[minor] > 0.0f; ++minor) {
        const double count = double(row[0]) / double(row[minor]);
        // Counts fall along a row, so the first one accepted stands. The small addend offsets
        // float rounding: 1 / 0.1f is just under 10 and would truncate to 9.
        if (count > divisions.numMinorTicks && count < limit)
            divisions.numMinorTicks = int(count + 1e-4);
    }
    return divisions;
}

// Scales dy by the aspect ratio so that cells are square on screen: spacing 2, scale 50 and factor
// 1 in an 800 by 400 viewport give 0.125 and 0.25.
std::array<float, 2> lineStepForSpacing_scale_viewport(double spacing, double scale, int viewportWidth,
                                                      int viewportHeight, double stereoFactor)
{
    auto dx = float(std::fabs(stereoFactor * spacing * scale / double(viewportWidth)));
    auto dy = float(std::fabs(double(dx) * double(viewportWidth) / double(viewportHeight)));
    // A zero step would keep the line loops from ever reaching 1, so zero, NaN and infinite
    // results become 0.1.
    if (!(dx > 0.0f) || !std::isfinite(dx))
        dx = 0.1f;
    if (!(dy > 0.0f) || !std::isfinite(dy))
        dy = 0.1f;
    return {dx, dy};
}

// Works outwards from the centre and mirrors each line, so the centre lines are emitted twice.
// Steps must be positive; 0.25 gives lines at 0, 0.25, 0.5 and 0.75, leaving out the edge.
std::vector<float> orthoLinesWithStep(float dx, float dy)
{
    std::vector<float> lines;
    for (int i = 0;; ++i) {
        // Multiplying the index rather than adding up steps keeps rounding errors from
        // accumulating.
        const float x = float(i) * dx;
        if (!(x < 1.0f))
            break;
        appendGridLine(lines, {x, 1.0f, x, -1.0f, -x, 1.0f, -x, -1.0f});
    }
    for (int i = 0;; ++i) {
        const float y = float(i) * dy;
        if (!(y < 1.0f))
            break;
        appendGridLine(lines, {1.0f, y, -1.0f, y, 1.0f, -y, -1.0f, -y});
    }
    return lines;
}

// The back wall's size relative to the front: distance 30 and maxDim 10 give 0.75. A zero sum
// gives 1, a back wall as large as the front.
float backWallRatioForViewDistance_maxDim(double viewDistance, double maxDim)
{
    const double sum = viewDistance + maxDim;
    return sum != 0.0 ? float(viewDistance / sum) : 1.0f;
}

std::vector<float> perspectiveLinesWithStep_ratio(float dx, float dy, float ratio)
{
    const float rx = ratio;
    const float ry = ratio;
    std::vector<float> lines;
    for (int i = 0;; ++i) {
        const float x = float(i) * dx;
        if (!(x < 1.0f))
            break;
        const float xr = x * rx;
        // The first call draws on the back wall; the next two join its line ends to the front edge
        // along floor and ceiling.
        appendGridLine(lines, {xr, ry, xr, -ry, -xr, ry, -xr, -ry});
        appendGridLine(lines, {-x, -1.0f, -xr, -ry, -xr, ry, -x, 1.0f});
        appendGridLine(lines, {x, -1.0f, xr, -ry, xr, ry, x, 1.0f});
    }
    for (int i = 0;; ++i) {
        const float y = float(i) * dy;
        if (!(y < 1.0f))
            break;
        const float yr = y * ry;
        appendGridLine(lines, {rx, yr, -rx, yr, rx, -yr, -rx, -yr});
        appendGridLine(lines, {-1.0f, y, -rx, yr, -1.0f, -y, -rx, -yr});
        appendGridLine(lines, {1.0f, y, rx, yr, 1.0f, -y, rx, -yr});
    }
    // Frames around the four side walls, shrinking from the front edge towards the back wall. With
    // ratio 0.75 and dx 0.25, t takes 0 and 0.5, giving half-widths 1 and 0.875.
    for (int i = 0;; ++i) {
        const float t = float(i) * 2.0f * dx;
        if (!(t < 1.0f))
            break;
        const float a = t * (1.0f - rx);
        const float b = t * (1.0f - ry);
        appendGridLine(lines, {a - 1.0f, b - 1.0f, 1.0f - a, b - 1.0f});
        appendGridLine(lines, {a - 1.0f, 1.0f - b, 1.0f - a, 1.0f - b});
        appendGridLine(lines, {1.0f - a, b - 1.0f, 1.0f - a, 1.0f - b});
        appendGridLine(lines, {a - 1.0f, b - 1.0f, a - 1.0f, 1.0f - b});
    }
    return lines;
}

// Emits left, top, right, bottom and back walls, each with four corners in order round its
// outline. Positions and colours run in parallel, two floats and four floats per corner, so both
// must be extended together.
TQGridWalls perspectiveWallsWithRatio_opacity(float ratio, double opacity)
{
    const float r = ratio;
    struct Wall {
        std::array<float, 8> corners;
        float shade;
    };
    const std::array<Wall, 5> walls{{
        {{-1, -1, -r, -r, -r, r, -1, 1}, 0.75f},
        {{-1, 1, -r, r, r, r, 1, 1}, 0.925f},
        {{1, 1, r, r, r, -r, 1, -1}, 1.0f},
        {{1, -1, r, -r, -r, -r, -1, -1}, 0.875f},
        {{-r, -r, -r, r, r, r, r, -r}, 0.65f},
    }};
    TQGridWalls result;
    for (const Wall &wall : walls) {
        result.positions.insert(result.positions.end(), wall.corners.begin(), wall.corners.end());
        for (int corner = 0; corner < 4; ++corner)
            result.colors.insert(result.colors.end(), {wall.shade, wall.shade, wall.shade, float(opacity)});
    }
    return result;
}

// Light backgrounds get the darker grey; a luminance of exactly 0.5 still counts as dark.
double lineGreyForBackground(double red, double green, double blue)
{
    return colorRecLuminance(colorRecMake(red, green, blue, 1.0)) > 0.5 ? 0.6 : 0.85;
}

} // namespace TQGridGeometry
