/*
 * Copies the values an atom's ellipsoid is drawn from, so that later edits to the atom show up as
 * a difference between an old card and a newly filled one.
 */
#include "render/engine/cards/TQGraphicsEllipsoidCard.h"

#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "render/engine/cards/TQCardComparisons.h"

void TQGraphicsEllipsoidCard::initWithAtom(const std::shared_ptr<TQAtom> &atom)
{
    m_atom = atom;
    // Without an atom the other fields stay as they were, which on a new card means their
    // defaults.
    if (!atom)
        return;
    m_style = atom->ellipsoidStyle();
    m_color = atom->color();
    m_radius = float(atom->radius());
    m_fracCoordinates = atom->fracCoordinates();
    m_selected = atom->selected();
    m_xpa = atom->plotEllipsoidAsSphere() ? matrixIdentity() : atom->xpa();
}

std::shared_ptr<TQGraphicsEllipsoidCard> TQGraphicsEllipsoidCard::createWithAtom(const std::shared_ptr<TQAtom> &atom)
{
    auto card = std::make_shared<TQGraphicsEllipsoidCard>();
    card->initWithAtom(atom);
    return card;
}

bool TQGraphicsEllipsoidCard::isEqual(const TQGraphicsEllipsoidCard &other) const
{
    // Atoms are compared by pointer, so two atoms with the same values still differ.
    return m_style == other.style() && m_atom == other.atom() && sameColorRGB(m_color, other.color())
           && m_radius == other.radius() && sameVector(m_fracCoordinates, other.fracCoordinates())
           && m_selected == other.selected() && sameMatrix(m_xpa, other.xpa());
}
