// The atom passes of one call of the frame, in their fixed order, and the
// 3.2 path's ordering of the records on the processor.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "display/TQPlotSpecs.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/engine/TQGraphicsEngine.h"

#include <algorithm>

namespace {

bool anyAtomHolderAwaitsOrdering(const TQGraphicsAtomsManager &manager)
{
    const auto waiting = [](const auto &holder) { return holder && holder->isDepthFeedbackWaiting(); };
    return std::ranges::any_of(manager.allSingleColorAtomBuffers(), waiting) ||
           std::ranges::any_of(manager.allMultiColorAtomBuffers(), waiting) ||
           std::ranges::any_of(manager.allEllipsoidBuffers(), waiting);
}

} // namespace

void TQGraphicsAtomsManager::drawWithGraphicsEngine(TQGraphicsEngine &engine)
{
    drawElbowJointsWithGraphicsEngine(engine);
    checkGLError();
    if (m_use320Profile) {
        // The order of the 3.2 records does not follow the view, so it is
        // made once per frame, in its first (opaque) call, and again only
        // for records built since.
        const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
        const bool firstCallOfFrame = !plotSpecs || !plotSpecs->transparent();
        if (firstCallOfFrame || anyAtomHolderAwaitsOrdering(*this))
            sortFor320Profile();
        drawAtoms320WithGraphicsEngine(engine);
    } else {
        drawAtoms410WithGraphicsEngine(engine);
    }
    drawAtomVectorsWithGraphicsEngine(engine);
    checkGLError();
}

void TQGraphicsAtomsManager::sortFor320Profile()
{
    for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : m_allSingleColorAtomBuffers)
        holder->sortAtoms();
    for (const std::shared_ptr<TQGraphicsMultiColoredAtomBuffers> &holder : m_allMultiColorAtomBuffers)
        holder->rebuildShaderTables();
    for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : m_allEllipsoidBuffers)
        holder->sortEllipsoids();
}
