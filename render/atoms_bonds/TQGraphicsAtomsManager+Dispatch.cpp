// The atom passes of one call of the frame, in their fixed order, and the
// 3.2 path's ordering of the records on the processor.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "display/TQPlotSpecs.h"
#include "render/engine/TQPassContext.h"
#include "structure/TQStructure.h"

void TQGraphicsAtomsManager::drawWithGraphicsEngine(TQPassContext &engine)
{
    drawElbowJointsWithGraphicsEngine(engine);
    checkGLError();
    if (m_use320Profile) {
        // Once per frame: the opaque call comes first and the peel layers
        // draw what it ordered and placed.
        const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
        if (plotSpecs && plotSpecs->transparent())
            orderRecordsAwaitingOrder();
        else
            sortFor320Profile();
        drawAtoms320WithGraphicsEngine(engine);
        drawEllipsoids320WithGraphicsEngine(engine);
        drawEllipsoidAxesWithGraphicsEngine(engine);
        drawEllipsoidEquators320WithGraphicsEngine(engine);
        drawEllipsoidOutlines320WithGraphicsEngine(engine);
    } else {
        drawAtoms410WithGraphicsEngine(engine);
        drawEllipsoids410WithGraphicsEngine(engine);
        drawEllipsoidAxesWithGraphicsEngine(engine);
        drawEllipsoidEquators410WithGraphicsEngine(engine);
        drawEllipsoidOutlines410WithGraphicsEngine(engine);
    }
    drawAtomVectorsWithGraphicsEngine(engine);
    checkGLError();
}

// The 3.2 records carry no view-dependent opacity, so their order cannot
// change between builds: a holder is ordered and cut once, in the first call
// after its records were built, and every later call and frame draws its
// tables as they are.
void TQGraphicsAtomsManager::orderRecordsAwaitingOrder()
{
    const auto awaitsOrdering = [](const auto &holder) { return holder && holder->isDepthFeedbackWaiting(); };
    for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : m_allSingleColorAtomBuffers)
        if (awaitsOrdering(holder))
            holder->sortAtoms();
    for (const std::shared_ptr<TQGraphicsMultiColoredAtomBuffers> &holder : m_allMultiColorAtomBuffers)
        if (awaitsOrdering(holder))
            holder->rebuildShaderTables();
    for (const std::shared_ptr<TQGraphicsAtomBuffers> &holder : m_allEllipsoidBuffers)
        if (awaitsOrdering(holder))
            holder->sortEllipsoids();
}

void TQGraphicsAtomsManager::sortFor320Profile()
{
    orderRecordsAwaitingOrder();
    // Without a feedback pass, labels placed automatically are placed here,
    // around the atoms of this frame's cards.
    for (const std::shared_ptr<TQGraphicsAtomLabelBuffers> &holder : m_allLabelBuffers) {
        const std::shared_ptr<TQStructure> structure = holder ? holder->structure() : nullptr;
        if (!structure || !structure->atomLabelAutoPosition())
            continue;
        const auto queued = m_labelsToDrawForStructures.find(structure);
        if (queued != m_labelsToDrawForStructures.end() && !queued->second.empty())
            autoPositionLabels_withStructure_buffers(queued->second, structure.get(), *holder);
    }
}
