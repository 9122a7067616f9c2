// Whether the bonds of this frame reach the depth-peeling layers.
#include "render/atoms_bonds/TQGraphicsBondsManager.h"

#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondLabelBuffers.h"

#include <algorithm>

// Labels are drawn in the layers only. The 3.2 path draws every bond in the
// opaque pass (its records carry no faded opacity) but outlines and rings in
// each call; the 4.1 path cuts translucent tables from the captured records.
bool TQGraphicsBondsManager::hasTranslucentContent() const
{
    const auto anyOf = [](const auto &holders, auto predicate) {
        return std::any_of(holders.begin(), holders.end(),
                           [&predicate](const auto &holder) { return holder && predicate(*holder); });
    };
    if (anyOf(m_allLabelBuffers, [](const TQGraphicsBondLabelBuffers &holder) { return holder.total() > 0; }))
        return true;
    if (m_use320Profile)
        return anyOf(m_allBuffers, [](const TQGraphicsBondBuffers &holder) { return holder.totalOutlines() > 0; });
    const auto hasTranslucentRecords = [](const TQGraphicsBondBuffers &holder) {
        return holder.transparent() > 0 || holder.transparentOutlines() > 0 || !holder.transparentShaderTable().empty()
               || !holder.transparentOutlineShaderTable().empty();
    };
    return anyOf(m_allBuffers, hasTranslucentRecords) || anyOf(m_allWireBuffers, hasTranslucentRecords)
           || anyOf(m_allSphereBuffers, hasTranslucentRecords);
}
