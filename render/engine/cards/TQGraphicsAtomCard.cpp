#include "render/engine/cards/TQGraphicsAtomCard.h"

#include "model/TQAtom.h"
#include "render/engine/cards/TQCardComparisons.h"

void TQGraphicsAtomCard::initWithAtom(const std::shared_ptr<TQAtom> &atom)
{
    m_atom = atom;
    if (!atom)
        return;
    m_style = atom->sphereStyle();
    m_ellipsoidStyle = atom->ellipsoidStyle();
    m_plotEllipsoidAsSphere = atom->plotEllipsoidAsSphere();
    m_polyStyle = atom->polyStyle();
    m_color = atom->color();
    m_radius = float(atom->radius());
    m_fracCoordinates = atom->fracCoordinates();
    m_orthoCoordinates = atom->orthoCoordinates();
    m_selected = atom->selected();
    m_visible = atom->visible();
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
