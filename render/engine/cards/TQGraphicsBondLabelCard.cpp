/*
 * Takes a snapshot of a bond and its structure's label font, so that two snapshots can be compared
 * to tell whether the label has to be made again. The create function makes an empty card and
 * fills it through the init function, which measures the bond from its atoms' orthogonal
 * coordinates. The values don't follow the bond afterwards.
 */
#include "render/engine/cards/TQGraphicsBondLabelCard.h"

#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQStructure.h"

namespace {

// A bond missing an atom has no length to show.
float viewLengthOfBond(const TQBond &bond)
{
    const std::shared_ptr<TQAtom> atom1 = bond.atom1();
    const std::shared_ptr<TQAtom> atom2 = bond.atom2();
    if (!atom1 || !atom2)
        return 0.0f;
    // Atoms at (0, 0, 0) and (3, 4, 0) give 5.
    return float(vectorLength(vectorSubtract(atom1->orthoCoordinates(), atom2->orthoCoordinates())));
}

} // namespace

void TQGraphicsBondLabelCard::initWithBond_inStructure(const std::shared_ptr<TQBond> &bond,
                                                       const TQStructure &structure)
{
    m_bond = bond;
    m_fontName = structure.labelFontName();
    m_fontGeneration = structure.labelFontGeneration();
    m_fontSize = float(structure.labelFontSize());
    // The font is already stored by now; a new card without a bond keeps zero length, style and
    // radius.
    if (!bond)
        return;
    m_length = viewLengthOfBond(*bond);
    m_bondStyle = bond->style();
    m_bondRadius = bond->radius();
}

std::shared_ptr<TQGraphicsBondLabelCard>
TQGraphicsBondLabelCard::createWithBond_inStructure(const std::shared_ptr<TQBond> &bond, const TQStructure &structure)
{
    auto card = std::make_shared<TQGraphicsBondLabelCard>();
    card->initWithBond_inStructure(bond, structure);
    return card;
}

bool TQGraphicsBondLabelCard::isEqual(const TQGraphicsBondLabelCard &other) const
{
    // The font name is left out, as the generation stands for it.
    return m_bond == other.bond() && m_bondRadius == other.bondRadius() && m_length == other.length()
           && m_fontGeneration == other.fontGeneration() && m_fontSize == other.fontSize()
           && m_bondStyle == other.bondStyle();
}
