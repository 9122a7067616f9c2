/*
 * Picks how finely a bond's cylinder is drawn from its radius in pixels. pixelsPerUnit and
 * largestAxisScale supply the factors for getting from lengths to pixels; the choosers turn a
 * pixel radius into a side count, patch divisions or a strip. Doubtful figures become 0 pixels,
 * which the choosers answer with full detail. One process-wide flag overrides the choosers.
 */
#include "render/atoms_bonds/TQBondDetail.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace {

// Relaxed access is enough, since the flag publishes no other data.
std::atomic<bool> bondDetailAlwaysFull{false};

} // namespace

double TQBondDetail::pixelsPerUnit(const GLMatrix4 &projection, int viewportWidth, int viewportHeight,
                                   double reach)
{
    if (viewportWidth <= 0 || viewportHeight <= 0 || !(reach >= 0.0))
        return 0.0;
    // Column-major: w = m[3] x + m[7] y + m[11] z + m[15], whose least value
    // within reach divides what the point's x and y become on the screen.
    const float *m = projection.m;
    // With m[11] = -0.1, m[15] = 1 and a reach of 5 this is 0.5, which doubles the figure; an
    // orthographic matrix just leaves m[15].
    const double nearestW =
        double(m[15]) - (std::fabs(m[3]) + std::fabs(m[7]) + std::fabs(m[11])) * reach;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(nearestW > 1e-6 * std::fabs(m[15])) || !(nearestW > 0.0))
        return 0.0;
    // The length in pixels of a unit step along x or y, whichever way the
    // projection turns it.
    const double alongX = std::hypot(m[0], m[1]) * 0.5 * viewportWidth;
    const double alongY = std::hypot(m[4], m[5]) * 0.5 * viewportHeight;
    const double pixels = std::max(alongX, alongY) / nearestW;
    return std::isfinite(pixels) ? pixels : 0.0;
}

double TQBondDetail::largestAxisScale(const GLMatrix4 &matrix)
{
    const float *m = matrix.m;
    double largest = 0.0;
    for (int column = 0; column < 3; ++column) {
        const float *axis = m + 4 * column;
        largest = std::max(largest, std::sqrt(double(axis[0]) * axis[0] + double(axis[1]) * axis[1] +
                                              double(axis[2]) * axis[2]));
    }
    return largest;
}

int TQBondDetail::sidesForRadius(double radiusPixels, int fewest, int full, int step)
{
    if (alwaysFullDetail() || !(radiusPixels > 0.0) || !std::isfinite(radiusPixels))
        return full;
    const double sag = kSilhouetteTolerancePixels / radiusPixels;
    // At a quarter of a pixel or less even the centre is within tolerance, and acos could leave
    // its domain.
    if (sag >= 1.0)
        return fewest;
    // Solves r (1 - cos(pi / n)) = tolerance for n. A radius of 5 gives a sag of 0.05 and 9.9
    // sides: 10 in steps of 2, or 12 in steps of 4, which is 3 divisions per patch.
    const double needed = std::numbers::pi / std::acos(1.0 - sag);
    // Also catches the infinity that a huge radius gives, before the conversion to int.
    if (!(needed < double(full)))
        return full;
    const int sides = int(std::ceil(needed / step)) * step;
    return std::clamp(sides, fewest, full);
}

int TQBondDetail::prefabSidesForRadius(double radiusPixels)
{
    return sidesForRadius(radiusPixels, kFewestPrefabSides, kFullPrefabSides, 2);
}

int TQBondDetail::patchDivisionsForRadius(double radiusPixels)
{
    return sidesForRadius(radiusPixels, 4, 4 * kFullPatchDivisions, 4) / 4;
}

bool TQBondDetail::drawsAsViewFacingStrip(double radiusPixels)
{
    return !alwaysFullDetail() && radiusPixels > 0.0 && radiusPixels <= kViewFacingStripRadiusPixels;
}

bool TQBondDetail::alwaysFullDetail()
{
    return bondDetailAlwaysFull.load(std::memory_order_relaxed);
}

void TQBondDetail::setAlwaysFullDetail(bool full)
{
    bondDetailAlwaysFull.store(full, std::memory_order_relaxed);
}
