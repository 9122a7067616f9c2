/*
 * Captures the values an atom's label is drawn from, so that two captures can be compared later
 * from their stored fields alone.
 */
#include "render/engine/cards/TQGraphicsAtomLabelCard.h"

#include "model/TQAtom.h"
#include "render/engine/cards/TQCardComparisons.h"
#include "structure/TQStructure.h"

void TQGraphicsAtomLabelCard::initWithAtom_structure(const std::shared_ptr<TQAtom> &atom,
                                                     const TQStructure &structure)
{
    m_atom = atom;
    m_labelChanged = true;
    // A null atom leaves radius, position and text as they were, which on a new card means their
    // defaults.
    if (!atom)
        return;
    m_radius = float(atom->radius());
    m_fracCoordinates = atom->fracCoordinates();
    m_label = structure.labelForAtom(atom.get());
}

std::shared_ptr<TQGraphicsAtomLabelCard>
TQGraphicsAtomLabelCard::createWithAtom_structure(const std::shared_ptr<TQAtom> &atom, const TQStructure &structure)
{
    auto card = std::make_shared<TQGraphicsAtomLabelCard>();
    card->initWithAtom_structure(atom, structure);
    return card;
}

bool TQGraphicsAtomLabelCard::isEqual(const TQGraphicsAtomLabelCard &other)
{
    // Set before the return because the && chain stops at the first difference, and the flag must
    // be right even then.
    m_labelChanged = m_label != other.label();
    return m_atom == other.atom() && m_radius == other.radius()
           && sameVector(m_fracCoordinates, other.fracCoordinates()) && !m_labelChanged;
}
