#pragma once

#include <array>

class TQPlotSpecs;

// The depth-fading profile as plain arithmetic: twelve (depth, opacity)
// pairs, six in fractions of the depth range (0 the far end, 1 the near end)
// and then the same six points in view z for one structure.
using TQDepthProfilePairs = std::array<std::array<float, 2>, 12>;

// Pairs 0 to 5 from the settings' bases, plateaus and opacities.
void fillDepthProfileFractionsFromPlotSpecs(TQDepthProfilePairs &profile, const TQPlotSpecs &plotSpecs);

// Pairs 6 to 11: pairs 0 to 5 with their depths mapped onto zMin..zMax.
// Ends beyond any real scene (the lowest double of a structure showing no
// atom) are held to a large finite depth, so no infinity or NaN reaches the
// shaders or the depth culls.
void mapDepthProfileOntoDepthRange(TQDepthProfilePairs &profile, double zMin, double zMax);

// Copies all twelve pairs into the settings' profile.
void copyDepthProfileIntoPlotSpecs(const TQDepthProfilePairs &profile, TQPlotSpecs &plotSpecs);
