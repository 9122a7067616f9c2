// Whether the bonds of this frame reach the depth-peeling layers.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondLabelBuffers.h"
#include "render/atoms_bonds/TQManagerHolders.h"

// Labels are drawn in the layers only. The 3.2 path draws every bond in the
// opaque pass (its records carry no faded opacity) but outlines and rings in
// each call; the 4.1 path cuts translucent tables from the captured records.
bool TQGraphicsBondsManager::hasTranslucentContent() const
{
    using TQManagerHolders::anyHolder;
    builtHolders();
    if (anyHolder(m_allLabelBuffers, [](const TQGraphicsBondLabelBuffers &holder) { return holder.total() > 0; }))
        return true;
    if (m_use320Profile)
        return anyHolder(m_allBuffers, [](const TQGraphicsBondBuffers &holder) { return holder.totalOutlines() > 0; });
    const auto hasTranslucentRecords = [](const TQGraphicsBondBuffers &holder) {
        return holder.transparent() > 0 || holder.transparentOutlines() > 0 || !holder.transparentShaderTable().empty()
               || !holder.transparentOutlineShaderTable().empty();
    };
    return anyHolder(m_allBuffers, hasTranslucentRecords) || anyHolder(m_allWireBuffers, hasTranslucentRecords)
           || anyHolder(m_allSphereBuffers, hasTranslucentRecords);
}
