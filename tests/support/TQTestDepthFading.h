#pragma once

#include "display/TQPlotSpecs.h"

// Depth fading on, with the profile's opacities at the far and near ends and
// where the ramp's base and plateau lie on each side (fractions of the depth).
struct TQTestDepthProfile {
    double opacityLower;
    double opacityUpper;
    double baseLower;
    double plateauLower;
    double plateauUpper;
    double baseUpper;
};

// Every depth at half opacity.
inline constexpr TQTestDepthProfile kTestHalfOpacityEverywhere{0.5, 0.5, 0.0, 0.0, 0.0, 0.0};
// 30% opacity at the back rising to full from 70% of the depth forward.
inline constexpr TQTestDepthProfile kTestFadingTowardsTheBack{0.3, 1.0, 0.0, 0.7, 1.0, 1.0};

inline void setTestDepthFading(TQPlotSpecs &plotSpecs, const TQTestDepthProfile &profile)
{
    plotSpecs.setUseDepthFading(true);
    plotSpecs.setDepthOpacityLower(profile.opacityLower);
    plotSpecs.setDepthOpacityUpper(profile.opacityUpper);
    plotSpecs.setDepthBaseLower(profile.baseLower);
    plotSpecs.setDepthPlateauLower(profile.plateauLower);
    plotSpecs.setDepthPlateauUpper(profile.plateauUpper);
    plotSpecs.setDepthBaseUpper(profile.baseUpper);
}
