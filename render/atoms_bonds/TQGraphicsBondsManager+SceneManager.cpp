// The bonds manager as one of the frame's scene managers.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/engine/TQGraphicsCylinder.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/engine/TQGraphicsSphere.h"
#include "structure/TQStructure.h"

#include <exception>

namespace {

// Runs one kind's processing; whatever goes wrong in it (no memory for a huge
// structure) is logged instead of leaving the frame with the busy lock held.
template <typename Work>
void sceneBondsGuarded(const char *failureMessage, Work work)
{
    try {
        work();
    } catch (const std::exception &error) {
        TQLog::processLog(QStringLiteral("%1 (%2)").arg(QLatin1String(failureMessage), QString::fromUtf8(error.what())));
    } catch (...) {
        TQLog::processLog(QLatin1String(failureMessage));
    }
}

} // namespace

// Solid, dotted, wire, then the labels.
void TQGraphicsBondsManager::processDrawListsWithGraphicsEngine(TQGraphicsEngine &engine)
{
    sceneBondsGuarded("No buffers after processing bonds", [this] { processBondLists(); });
    sceneBondsGuarded("No buffers after processing dotted bonds", [this] { processSphereBondLists(); });
    sceneBondsGuarded("No buffers after processing wire bonds", [this] { processWireBondLists(); });
    sceneBondsGuarded("No buffers after processing bond labels",
                      [this, &engine] { processBondLabelListsWithGraphicsEngine(engine); });
}

void TQGraphicsBondsManager::drawForTransformFeedbackWithGraphicsEngine(TQGraphicsEngine &engine)
{
    if (m_use320Profile)
        return;
    drawBondsForTransformFeedbackWithGraphicsEngine(engine);
}

// One entry serves both passes: the frame's plot specs tell the passes
// whether this is the opaque call or a transparent layer.
void TQGraphicsBondsManager::drawOpaqueWithGraphicsEngine(TQGraphicsEngine &engine)
{
    drawBondsWithGraphicsEngine(engine);
}

void TQGraphicsBondsManager::drawTransparentLayer_withGraphicsEngine(int, TQGraphicsEngine &engine)
{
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
