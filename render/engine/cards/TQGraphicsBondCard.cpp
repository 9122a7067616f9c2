#include "render/engine/cards/TQGraphicsBondCard.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/engine/cards/TQCardComparisons.h"

void TQGraphicsBondCard::initWithBond(const std::shared_ptr<TQBond> &bond)
{
    m_bond = bond;
    if (!bond)
        return;
    m_style = bond->style();
    m_atomCard1.initWithAtom(bond->atom1());
    m_atomCard2.initWithAtom(bond->atom2());
    m_selected = bond->selected();
    m_color1 = bond->color1();
    m_color2 = bond->color2();
    m_radius = bond->radius();
}

std::shared_ptr<TQGraphicsBondCard> TQGraphicsBondCard::createWithBond(const std::shared_ptr<TQBond> &bond)
{
    auto card = std::make_shared<TQGraphicsBondCard>();
    card->initWithBond(bond);
    return card;
}

bool TQGraphicsBondCard::isEqual(const TQGraphicsBondCard &other) const
{
    return m_style == other.style() && m_bond == other.bond() && m_atomCard1.isEqual(other.atomCard1())
           && m_atomCard2.isEqual(other.atomCard2()) && m_selected == other.selected()
           && sameColorRGB(m_color1, other.color1()) && sameColorRGB(m_color2, other.color2())
           && m_radius == other.radius();
}
