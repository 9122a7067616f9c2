// The bonds manager as one of the frame's scene managers.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQManagerHolders.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsSphere.h"
#include "structure/TQStructure.h"

#include <exception>

// Solid, dotted, wire, then the labels. The solid records are written on
// worker threads while the frame goes on; every later stage that looks at
// the bonds waits for them first.
void TQGraphicsBondsManager::processDrawListsWithGraphicsEngine(TQPassContext &engine)
{
    TQManagerHolders::runLoggingFailure("No buffers after processing bonds",
                                        [this] { processBondListsInBackground(); });
    TQManagerHolders::runLoggingFailure("No buffers after processing dotted bonds", [this] { processSphereBondLists(); });
    TQManagerHolders::runLoggingFailure("No buffers after processing wire bonds", [this] { processWireBondLists(); });
    TQManagerHolders::runLoggingFailure("No buffers after processing bond labels",
                                        [this, &engine] { processBondLabelListsWithGraphicsEngine(engine); });
}

// The capture waits for the solid records, so it runs at the frame's first
// draw of the bonds: the records written in the background have the other
// managers' captures and the atoms' opaque pass to be finished in.
void TQGraphicsBondsManager::drawForTransformFeedbackWithGraphicsEngine(TQPassContext &)
{
    m_capturePending = !m_use320Profile;
}

void TQGraphicsBondsManager::capturePendingWithGraphicsEngine(TQPassContext &engine)
{
    if (!m_capturePending)
        return;
    m_capturePending = false;
    drawBondsForTransformFeedbackWithGraphicsEngine(engine);
    glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
}

// One entry serves both passes: the frame's plot specs tell the passes
// whether this is the opaque call or a transparent layer.
void TQGraphicsBondsManager::drawOpaqueWithGraphicsEngine(TQPassContext &engine)
{
    finishRecordBuilds();
    capturePendingWithGraphicsEngine(engine);
    drawBondsWithGraphicsEngine(engine);
}

void TQGraphicsBondsManager::drawTransparentLayer_withGraphicsEngine(int, TQPassContext &engine)
{
    finishRecordBuilds();
    capturePendingWithGraphicsEngine(engine);
    drawBondsWithGraphicsEngine(engine);
}

void TQGraphicsBondsManager::releaseStructure(const TQStructure &structure)
{
    auto &changed = const_cast<TQStructure &>(structure);
    clearBondsForStructure(changed);
    clearLabelsForStructure(changed);
}

void TQGraphicsBondsManager::teardown()
{
    clearDrawListsForPreviews();
    m_bondLabelData.clear();
    cleanUp();
    m_bondPrefab.reset();
    m_spherePrefab.reset();
}
