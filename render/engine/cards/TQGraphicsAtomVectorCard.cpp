/*
 * Captures what an atom vector shows, together with its host atom's radius and position, so that
 * two captures can be compared field by field.
 */
#include "render/engine/cards/TQGraphicsAtomVectorCard.h"

#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "render/engine/cards/TQCardComparisons.h"

void TQGraphicsAtomVectorCard::initWithAtomVector(const std::shared_ptr<TQAtomVector> &vector)
{
    m_vector = vector;
    if (!vector)
        return;
    // The host is fetched once and held for both reads, so radius and position come from the same
    // atom.
    if (const std::shared_ptr<TQAtom> host = vector->hostAtom()) {
        m_radius = float(host->radius());
        m_fracCoordinates = host->fracCoordinates();
    }
    m_direction = vector->direction();
    m_length = float(vector->length());
    m_style = vector->style();
    m_color = vector->color();
    m_selected = vector->selected();
}

std::shared_ptr<TQGraphicsAtomVectorCard>
TQGraphicsAtomVectorCard::createWithAtomVector(const std::shared_ptr<TQAtomVector> &vector)
{
    auto card = std::make_shared<TQGraphicsAtomVectorCard>();
    card->initWithAtomVector(vector);
    return card;
}

bool TQGraphicsAtomVectorCard::isEqual(const TQGraphicsAtomVectorCard &other) const
{
    // The vector is compared by pointer, so two distinct vectors with the same values differ; the
    // plain numbers must match exactly, with no tolerance.
    return m_vector == other.vector() && m_radius == other.radius() && sameVector(m_direction, other.direction())
           && m_length == other.length() && m_style == other.style()
           && sameVector(m_fracCoordinates, other.fracCoordinates()) && sameColorRGB(m_color, other.color())
           && m_selected == other.selected();
}
