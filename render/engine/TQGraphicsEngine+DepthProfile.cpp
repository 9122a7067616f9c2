#include "render/engine/TQGraphicsEngine.h"

#include "display/TQPlotSpecs.h"
#include "render/engine/TQDepthProfile.h"
#include "structure/TQStructure.h"

void TQGraphicsEngine::generateDepthProfileForPlotSpecs(const TQPlotSpecs &plotSpecs)
{
    fillDepthProfileFractionsFromPlotSpecs(m_depthProfile, plotSpecs);
}

void TQGraphicsEngine::generateOrthoDepthProfileForStructure(TQStructure &structure)
{
    const std::shared_ptr<TQPlotSpecs> framePlotSpecs = activePlotSpecs();
    if (!framePlotSpecs)
        return;
    const double zMin = structure.atomZMin();
    const double zMax = structure.atomZMax();
    if (framePlotSpecs->useDepthFading())
        generateDepthProfileForPlotSpecs(*framePlotSpecs);
    mapDepthProfileOntoDepthRange(m_depthProfile, zMin, zMax);
    copyDepthProfileIntoPlotSpecs(m_depthProfile, *framePlotSpecs);

    const std::shared_ptr<TQPlotSpecs> ownPlotSpecs = structure.plotSpecs();
    if (!ownPlotSpecs)
        return;
    // The structure's depth culls read its own copy with its own fading
    // settings: a structure that fades in a view that does not (or fades
    // differently) must not cull by the view's profile, or by none at all.
    TQDepthProfilePairs ownProfile = m_depthProfile;
    if (ownPlotSpecs->useDepthFading()) {
        fillDepthProfileFractionsFromPlotSpecs(ownProfile, *ownPlotSpecs);
        mapDepthProfileOntoDepthRange(ownProfile, zMin, zMax);
    }
    copyDepthProfileIntoPlotSpecs(ownProfile, *ownPlotSpecs);
}
