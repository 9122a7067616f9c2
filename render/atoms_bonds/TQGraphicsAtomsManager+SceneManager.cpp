// The atoms manager as one of the frame's scene managers.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"
#include "render/atoms_bonds/TQGraphicsMultiColoredAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsVectorBuffers.h"
#include "render/atoms_bonds/TQManagerHolders.h"
#include "render/engine/TQPassContext.h"

#include <algorithm>
#include "structure/TQStructure.h"

void TQGraphicsAtomsManager::drawForTransformFeedbackWithGraphicsEngine(TQPassContext &engine)
{
    if (m_use320Profile)
        return;
    drawAtomsForTransformFeedbackWithGraphicsEngine(engine);
    drawAtomLabelsForTransformFeedbackWithGraphicsEngine(engine);
}

// One entry serves both passes: the frame's plot specs tell the passes
// whether this is the opaque call or a transparent layer.
void TQGraphicsAtomsManager::drawOpaqueWithGraphicsEngine(TQPassContext &engine)
{
    drawWithGraphicsEngine(engine);
}

// Labels are drawn in the transparent layers only.
void TQGraphicsAtomsManager::drawTransparentLayer_withGraphicsEngine(int, TQPassContext &engine)
{
    drawWithGraphicsEngine(engine);
    drawAtomLabelsWithGraphicsEngine(engine);
}

// Translucent sphere batches, pie charts (drawn in the layers only), labels
// and translucent vectors reach the layers; so may any ellipsoid (its axes
// are drawn there), which is not worth telling apart.
bool TQGraphicsAtomsManager::hasTranslucentContent() const
{
    using TQManagerHolders::anyHolder;
    const auto hasTranslucentBatch = [](const TQGraphicsAtomBuffers &holder) {
        const auto &batches = holder.transparentAtomShaderTable();
        return std::any_of(batches.begin(), batches.end(), [](const auto &batch) { return batch.total() > 0; });
    };
    return anyHolder(m_allSingleColorAtomBuffers, hasTranslucentBatch)
           || anyHolder(m_allMultiColorAtomBuffers, [](const auto &holder) { return holder.total() > 0; })
           || anyHolder(m_allEllipsoidBuffers, [](const auto &holder) { return holder.total() > 0; })
           || anyHolder(m_allLabelBuffers, [](const auto &holder) { return holder.total() > 0; })
           || anyHolder(m_allVectorBuffers, [](const auto &holder) { return holder.transparent() > 0; });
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
