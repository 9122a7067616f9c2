#include "display/TQDepthFadeCull.h"

#include "display/TQPlotSpecs.h"

namespace {

// Indexes into the profile's 24 floats: (depth, opacity) pairs, the far and
// near base in fractions (pairs 1 and 4) and in view z (pairs 7 and 10).
constexpr int kFadeFarBaseOpacity = 2 * 1 + 1;
constexpr int kFadeNearBaseOpacity = 2 * 4 + 1;
constexpr int kFadeFarBaseViewDepth = 2 * 7;
constexpr int kFadeNearBaseViewDepth = 2 * 10;

} // namespace

TQDepthFadeCull::TQDepthFadeCull(const TQPlotSpecs *settings)
{
    if (settings == nullptr || !settings->useDepthFading())
        return;
    const float *profile = settings->pointerToDepthProfile();
    m_cullsFar = profile[kFadeFarBaseOpacity] == 0.0f;
    m_farDepth = profile[kFadeFarBaseViewDepth];
    m_cullsNear = profile[kFadeNearBaseOpacity] == 0.0f;
    m_nearDepth = profile[kFadeNearBaseViewDepth];
}
