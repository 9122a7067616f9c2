/*
 * Builds a depth-fading curve in two stages and hands it over as plain floats. The six points in
 * fractions are filled from the settings first; the mapping step reads them to write the six in
 * view depth, so it has to run after the fill and again whenever the fractions or the range
 * change. The copy then flattens all pairs into the settings' own array.
 */
#include "render/engine/TQDepthProfile.h"

#include "display/TQPlotSpecs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDepthProfilePoints = 6;
// Far beyond any scene, and far enough inside the float range that
// depth x range + start cannot overflow.
constexpr double kDepthProfileLimit = 1.0e30;

double depthHeldInFloatRange(double z)
{
    // NaN needs its own test: std::clamp only compares, every comparison with NaN is false, and it
    // would come back unchanged.
    if (std::isnan(z))
        return 0.0;
    return std::clamp(z, -kDepthProfileLimit, kDepthProfileLimit);
}

} // namespace

void fillDepthProfileFractionsFromPlotSpecs(TQDepthProfilePairs &profile, const TQPlotSpecs &plotSpecs)
{
    const float lowerOpacity = float(plotSpecs.depthOpacityLower());
    const float upperOpacity = float(plotSpecs.depthOpacityUpper());
    profile[0] = {0.0f, lowerOpacity};
    profile[1] = {float(plotSpecs.depthBaseLower()), lowerOpacity};
    profile[2] = {float(plotSpecs.depthPlateauLower()), 1.0f};
    profile[3] = {float(plotSpecs.depthPlateauUpper()), 1.0f};
    profile[4] = {float(plotSpecs.depthBaseUpper()), upperOpacity};
    profile[5] = {1.0f, upperOpacity};
}

void mapDepthProfileOntoDepthRange(TQDepthProfilePairs &profile, double zMin, double zMax)
{
    const double low = depthHeldInFloatRange(zMin);
    const double high = depthHeldInFloatRange(zMax);
    const float range = float(high - low);
    const float start = float(low);
    // The opacity is carried over and only the depth moves: with zMin -10 and zMax 30, a fraction
    // of 0.25 becomes 0.25 x 40 - 10 = 0.
    for (int point = 0; point < kDepthProfilePoints; ++point)
        profile[kDepthProfilePoints + point] = {profile[point][0] * range + start, profile[point][1]};
}

void copyDepthProfileIntoPlotSpecs(const TQDepthProfilePairs &profile, TQPlotSpecs &plotSpecs)
{
    float *target = plotSpecs.pointerToDepthProfile();
    for (size_t pair = 0; pair < profile.size(); ++pair) {
        target[2 * pair] = profile[pair][0];
        target[2 * pair + 1] = profile[pair][1];
    }
}
