#include "render/engine/cards/TQGraphicsBondCard.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/engine/cards/TQCardComparisons.h"

void TQGraphicsBondCard::initWithBond(const std::shared_ptr<TQBond> &bond)
{
    if (!bond) {
        initWithBond_atomCards(bond, nullptr, nullptr);
        return;
    }
    initWithBond_atomCards(bond, atomCardOf(bond->atom1()), atomCardOf(bond->atom2()));
}

std::shared_ptr<TQGraphicsBondCard> TQGraphicsBondCard::createWithBond(const std::shared_ptr<TQBond> &bond)
{
    auto card = std::make_shared<TQGraphicsBondCard>();
    card->initWithBond(bond);
    return card;
}

void TQGraphicsBondCard::initWithBond_atomCards(const std::shared_ptr<TQBond> &bond, AtomCardRef card1,
                                                AtomCardRef card2)
{
    m_bond = bond;
    if (!bond)
        return;
    m_atomCard1 = std::move(card1);
    m_atomCard2 = std::move(card2);
    captureBondValues(*bond);
}

std::shared_ptr<TQGraphicsBondCard> TQGraphicsBondCard::createWithBond_atomCards(const std::shared_ptr<TQBond> &bond,
                                                                                AtomCardRef card1, AtomCardRef card2)
{
    auto card = std::make_shared<TQGraphicsBondCard>();
    card->initWithBond_atomCards(bond, std::move(card1), std::move(card2));
    return card;
}

void TQGraphicsBondCard::initWithBondValues(std::shared_ptr<TQBond> bond, bool *showLabel)
{
    m_bond = std::move(bond);
    if (m_bond)
        captureBondValues(*m_bond, showLabel);
}

TQGraphicsBondCard::AtomCardRef TQGraphicsBondCard::atomCardOf(const std::shared_ptr<TQAtom> &atom)
{
    auto card = std::make_shared<TQGraphicsAtomCard>();
    card->initWithAtom(atom);
    return card;
}

const TQGraphicsAtomCard &TQGraphicsBondCard::noAtomCard()
{
    static const TQGraphicsAtomCard empty;
    return empty;
}

void TQGraphicsBondCard::captureBondValues(const TQBond &bond, bool *showLabel)
{
    // One read of the bond's shown values: a card holds one whole state of
    // the bond even while another thread restyles it.
    bond.readAppearance([this, showLabel](const TQBondAppearance &shown) {
        if (showLabel)
            *showLabel = shown.showLabel;
        m_style = shown.style;
        m_selected = shown.selected;
        m_color1 = shown.color1;
        m_color2 = shown.color2;
        m_radius = shown.radius;
    });
}

bool TQGraphicsBondCard::isEqual(const TQGraphicsBondCard &other) const
{
    // Shared snapshots are compared like any others: a card holding a NaN
    // equals nothing, itself included.
    return m_style == other.style() && m_bond == other.bond() && atomCard1().isEqual(other.atomCard1())
           && atomCard2().isEqual(other.atomCard2()) && m_selected == other.selected()
           && sameColorRGB(m_color1, other.color1()) && sameColorRGB(m_color2, other.color2())
           && m_radius == other.radius();
}
