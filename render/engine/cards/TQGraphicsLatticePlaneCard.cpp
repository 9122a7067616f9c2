/*
 * Copies a lattice plane's drawing values into a card, so that a later card shows whether the
 * plane would look different.
 */
#include "render/engine/cards/TQGraphicsLatticePlaneCard.h"

#include "model/TQLatticePlane.h"
#include "render/engine/cards/TQCardComparisons.h"

void TQGraphicsLatticePlaneCard::initWithLatticePlane(const std::shared_ptr<TQLatticePlane> &plane)
{
    m_plane = plane;
    // On a new card without a plane the fields keep their defaults.
    if (!plane)
        return;
    m_showMultiple = plane->showMultiple();
    m_indices = plane->indices();
    m_sliderFrac = plane->sliderFrac();
    m_color = plane->colorRec();
}

std::shared_ptr<TQGraphicsLatticePlaneCard>
TQGraphicsLatticePlaneCard::createWithLatticePlane(const std::shared_ptr<TQLatticePlane> &plane)
{
    auto card = std::make_shared<TQGraphicsLatticePlaneCard>();
    card->initWithLatticePlane(plane);
    return card;
}

bool TQGraphicsLatticePlaneCard::isEqual(const TQGraphicsLatticePlaneCard *other) const
{
    if (other == nullptr)
        return false;
    // Two separate planes with the same values agree here. The slider position is compared
    // exactly, so 0.5 and 0.5001 differ.
    return m_showMultiple == other->showMultiple() && sameVector(m_indices, other->indices())
           && m_sliderFrac == other->sliderFrac() && sameColorRGBA(m_color, other->color());
}
