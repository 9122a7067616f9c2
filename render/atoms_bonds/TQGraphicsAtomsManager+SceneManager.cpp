// The atoms manager as one of the frame's scene managers.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "render/engine/TQGraphicsEngine.h"
#include "structure/TQStructure.h"

void TQGraphicsAtomsManager::drawForTransformFeedbackWithGraphicsEngine(TQGraphicsEngine &engine)
{
    if (m_use320Profile)
        return;
    drawAtomsForTransformFeedbackWithGraphicsEngine(engine);
    drawAtomLabelsForTransformFeedbackWithGraphicsEngine(engine);
}

// One entry serves both passes: the frame's plot specs tell the passes
// whether this is the opaque call or a transparent layer.
void TQGraphicsAtomsManager::drawOpaqueWithGraphicsEngine(TQGraphicsEngine &engine)
{
    drawWithGraphicsEngine(engine);
}

// Labels are drawn in the transparent layers only.
void TQGraphicsAtomsManager::drawTransparentLayer_withGraphicsEngine(int, TQGraphicsEngine &engine)
{
    drawWithGraphicsEngine(engine);
    drawAtomLabelsWithGraphicsEngine(engine);
}

void TQGraphicsAtomsManager::releaseStructure(const TQStructure &structure)
{
    auto &changed = const_cast<TQStructure &>(structure);
    clearAtomsForStructure(changed);
    clearLabelsForStructure(changed);
    clearVectorsForStructure(changed);
    clearElbowsForStructure(changed);
}

void TQGraphicsAtomsManager::teardown()
{
    clearDrawListsForPreviews();
    m_siteLabelData.clear();
    m_fontCardsForStructures.clear();
    if (m_transformFeedbackObject != 0 || m_labelTransformFeedbackObject != 0) {
        const GLuint objects[] = {m_transformFeedbackObject, m_labelTransformFeedbackObject};
        glDeleteTransformFeedbacks(2, objects);
        m_transformFeedbackObject = 0;
        m_labelTransformFeedbackObject = 0;
    }
    m_spherePrefab.reset();
    m_vectorPrefab.reset();
}
