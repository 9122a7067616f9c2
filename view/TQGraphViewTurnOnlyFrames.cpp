/*
 * Compares a change counter, scale and structures with those recorded at the last frame.
 * beginFrame must precede frameDrawn, which adopts its counter snapshot.
 */
#include "view/TQGraphViewTurnOnlyFrames.h"

#include "display/TQPlotSpecs.h"
#include "structure/TQStructure.h"

bool TQGraphViewTurnOnlyFrames::frameMayOnlyTurn(const Structures &visible, const TQPlotSpecs &settings) const
{
    // Before the first frame the optional is empty and equals no count.
    return m_turned && m_changesAtLastFrame == m_changes.load() && !settings.useDepthFading()
           && !settings.useRedBlueStereo() && settings.scale() == m_lastScale && sameStructuresAsLastFrame(visible);
}

bool TQGraphViewTurnOnlyFrames::beginFrame(const Structures &visible, const TQPlotSpecs &settings)
{
    m_changesAtFrameStart = m_changes.load();
    return frameMayOnlyTurn(visible, settings);
}

void TQGraphViewTurnOnlyFrames::frameDrawn(const Structures &visible, const TQPlotSpecs &settings)
{
    m_turned = false;
    // With 5 changes at the start and 6 now, 5 is stored, so the next frame queues fully.
    m_changesAtLastFrame = m_changesAtFrameStart;
    m_lastScale = settings.scale();
    m_lastVisible.assign(visible.begin(), visible.end());
}

bool TQGraphViewTurnOnlyFrames::sameStructuresAsLastFrame(const Structures &visible) const
{
    if (visible.size() != m_lastVisible.size())
        return false;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        // Order matters, and an expired entry locks to null, matching no live structure.
        if (visible[i] != m_lastVisible[i].lock())
            return false;
    }
    return true;
}
