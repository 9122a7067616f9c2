/*
 * Captures a polyhedron's look together with a nested card of its host atom, so a change in either
 * one makes two cards differ.
 */
#include "render/engine/cards/TQGraphicsPolyCard.h"

#include "model/TQAtom.h"
#include "render/engine/cards/TQCardComparisons.h"
#include "structure/TQPolyhedron.h"

void TQGraphicsPolyCard::initWithPolyhedron(const std::shared_ptr<TQPolyhedron> &polyhedron)
{
    m_poly = polyhedron;
    if (!polyhedron)
        return;
    const std::shared_ptr<TQAtom> host = polyhedron->hostAtom();
    // A polyhedron without a host gets style 0, and the nested card is filled from a null atom.
    m_style = host ? host->polyStyle() : 0;
    m_hostAtomCard.initWithAtom(host);
    m_selected = polyhedron->selected();
    m_visible = polyhedron->visible();
    m_color = polyhedron->color();
}

std::shared_ptr<TQGraphicsPolyCard>
TQGraphicsPolyCard::createWithPolyhedron(const std::shared_ptr<TQPolyhedron> &polyhedron)
{
    auto card = std::make_shared<TQGraphicsPolyCard>();
    card->initWithPolyhedron(polyhedron);
    return card;
}

bool TQGraphicsPolyCard::isEqual(const TQGraphicsPolyCard &other) const
{
    // The host is compared through its card's own isEqual, so whatever that card counts as a
    // change counts here too.
    return m_style == other.style() && m_poly == other.poly() && m_hostAtomCard.isEqual(other.hostAtomCard())
           && m_selected == other.selected() && m_visible == other.visible() && sameColorRGB(m_color, other.color());
}
