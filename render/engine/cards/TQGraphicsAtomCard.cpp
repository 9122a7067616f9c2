#include "render/engine/cards/TQGraphicsAtomCard.h"

#include "model/TQAtom.h"
#include "render/engine/cards/TQCardComparisons.h"

void TQGraphicsAtomCard::initWithAtom(const std::shared_ptr<TQAtom> &atom)
{
    if (!atom) {
        m_atom = atom;
        return;
    }
    // The styles, colour, radius and flags are one record of the atom: one
    // read under its lock gives them all, as consistent as the atom holds them.
    initWithAtom_appearance(atom, atom->appearance());
}

void TQGraphicsAtomCard::initWithAtom_appearance(const std::shared_ptr<TQAtom> &atom, const TQAtomAppearance &shown)
{
    m_atom = atom;
    if (!atom)
        return;
    m_style = shown.sphereStyle;
    m_ellipsoidStyle = shown.ellipsoidStyle;
    m_plotEllipsoidAsSphere = shown.plotEllipsoidAsSphere;
    m_polyStyle = shown.polyStyle;
    m_color = shown.color;
    m_radius = float(shown.radius);
    m_selected = shown.selected;
    m_visible = shown.visible;
    m_fracCoordinates = atom->fracCoordinates();
    m_orthoCoordinates = atom->orthoCoordinates();
    m_occupancy.captureOccupantsOfAtom(*atom);
}

std::shared_ptr<TQGraphicsAtomCard> TQGraphicsAtomCard::createWithAtom(const std::shared_ptr<TQAtom> &atom)
{
    auto card = std::make_shared<TQGraphicsAtomCard>();
    card->initWithAtom(atom);
    return card;
}

bool TQGraphicsAtomCard::isEqual(const TQGraphicsAtomCard &other) const
{
    return m_style == other.style() && m_ellipsoidStyle == other.ellipsoidStyle()
           && m_plotEllipsoidAsSphere == other.plotEllipsoidAsSphere() && m_polyStyle == other.polyStyle()
           && m_atom == other.atom() && sameColorRGB(m_color, other.color()) && m_radius == other.radius()
           && sameVector(m_fracCoordinates, other.fracCoordinates()) && m_selected == other.selected()
           && m_visible == other.visible() && m_occupancy.isEqual(other.m_occupancy);
}
