/*
 * Gathers what a crystal's cell frame is drawn from out of two separate objects, the frame and the
 * plot settings, and compares it with another card.
 */
#include "render/engine/cards/TQGraphicsUnitCellCard.h"

#include "display/TQPlotSpecs.h"
#include "model/TQUnitCellFrame.h"
#include "render/engine/cards/TQCardComparisons.h"
#include "structure/TQCrystal.h"

void TQGraphicsUnitCellCard::initWithStructure(const std::shared_ptr<TQCrystal> &crystal)
{
    m_crystal = crystal;
    if (!crystal)
        return;
    // The frame and the plot settings are looked up independently, so either may be missing
    // without losing the other's value.
    if (const std::shared_ptr<TQUnitCellFrame> frame = crystal->cellFrame())
        m_numCells = frame->getNumCells();
    if (const std::shared_ptr<TQPlotSpecs> plotSpecs = crystal->plotSpecs())
        m_scale = plotSpecs->scale();
}

std::shared_ptr<TQGraphicsUnitCellCard>
TQGraphicsUnitCellCard::createWithStructure(const std::shared_ptr<TQCrystal> &crystal)
{
    auto card = std::make_shared<TQGraphicsUnitCellCard>();
    card->initWithStructure(crystal);
    return card;
}

bool TQGraphicsUnitCellCard::isEqual(const TQGraphicsUnitCellCard *other) const
{
    if (other == nullptr)
        return false;
    // A change of scale alone makes the cards differ, even with the same cells.
    return sameWeakReference(m_crystal, other->crystal()) && sameIntVector(m_numCells, other->numCells())
           && m_scale == other->scale();
}
