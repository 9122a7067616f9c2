/*
 * Captures a bond's look and its two end atoms as a snapshot, and compares such snapshots. A
 * card's places and raw pointers mean something only together with the store it holds, since that
 * reference keeps the bond, the look and the atom cards alive. Reads fall back to empty values
 * when a card has none. Setters go through ownStore, which copies what the card shows into a new
 * store before anything is written.
 */
#include "render/engine/cards/TQGraphicsBondCard.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/engine/cards/TQBondCardStore.h"
#include "render/engine/cards/TQCardComparisons.h"

#include <utility>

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
    *this = TQGraphicsBondCard();
    // The card has just been reset, so a null bond leaves it empty and the given atom cards are
    // dropped.
    if (!bond)
        return;
    auto store = std::make_shared<TQBondCardStore>();
    store->bonds.push_back(bond);
    store->looks.push_back(lookOfBond(*bond));
    m_bond = TQBondCardStore::kOtherBond;
    m_look = 0;
    // The raw pointers must be taken before the moves below empty card1 and card2; heldAtomCards
    // then keeps their targets alive as long as the store.
    m_atomCard1 = card1.get();
    m_atomCard2 = card2.get();
    store->heldAtomCards = {std::move(card1), std::move(card2)};
    m_store = std::move(store);
}

std::shared_ptr<TQGraphicsBondCard> TQGraphicsBondCard::createWithBond_atomCards(const std::shared_ptr<TQBond> &bond,
                                                                                AtomCardRef card1, AtomCardRef card2)
{
    auto card = std::make_shared<TQGraphicsBondCard>();
    card->initWithBond_atomCards(bond, std::move(card1), std::move(card2));
    return card;
}

TQGraphicsBondCard::AtomCardRef TQGraphicsBondCard::atomCardOf(const std::shared_ptr<TQAtom> &atom)
{
    // A card names its atom without holding it: the snapshot holds it.
    auto held = std::make_shared<std::pair<TQGraphicsAtomCard, std::shared_ptr<TQAtom>>>();
    held->first.initWithAtom(atom);
    held->second = atom;
    // This pointer shares ownership of the whole pair but points at its first half, so whoever
    // holds the card holds the atom as well.
    return AtomCardRef(held, &held->first);
}

TQBondCardLook TQGraphicsBondCard::lookOfBond(const TQBond &bond, bool *showLabel)
{
    return bond.readAppearance([showLabel](const TQBondAppearance &shown) {
        if (showLabel)
            *showLabel = shown.showLabel;
        return TQBondCardLook{shown.color1, shown.color2, shown.radius, shown.style, shown.selected};
    });
}

const std::shared_ptr<TQBond> &TQGraphicsBondCard::bond() const
{
    // A static null pointer, because the method returns a reference and needs something that
    // outlives the call.
    static const std::shared_ptr<TQBond> none;
    return m_store && m_bond != kNowhere ? m_store->bondAt(m_bond) : none;
}

void TQGraphicsBondCard::setBond(std::shared_ptr<TQBond> bond)
{
    ownStore().bonds.front() = std::move(bond);
}

void TQGraphicsBondCard::setAtomCard1(const TQGraphicsAtomCard &card)
{
    ownStore().ownAtomCards[0] = card;
}

void TQGraphicsBondCard::setAtomCard2(const TQGraphicsAtomCard &card)
{
    ownStore().ownAtomCards[1] = card;
}

const TQGraphicsAtomCard &TQGraphicsBondCard::noAtomCard()
{
    static const TQGraphicsAtomCard empty;
    return empty;
}

const TQBondCardLook &TQGraphicsBondCard::look() const
{
    static const TQBondCardLook none;
    return m_store && m_look != kNowhere ? m_store->looks[m_look] : none;
}

TQGraphicsBondCard::AtomCardRef TQGraphicsBondCard::sharedAtomCard(const TQGraphicsAtomCard *card) const
{
    if (!card)
        return nullptr;
    // The result shares ownership of the store, so holding one atom card keeps alive everything
    // else that store holds.
    return AtomCardRef(m_store, card);
}

// Each call builds a new store, even for a card that already has one to itself. Copies of the card
// and atom cards shared out earlier therefore keep showing the old values.
TQBondCardStore &TQGraphicsBondCard::ownStore()
{
    auto store = std::make_shared<TQBondCardStore>();
    // The accessors here still read through the old store, so the places, pointers and m_store may
    // change only after all the copies are made.
    store->bonds.push_back(bond());
    store->looks.push_back(look());
    store->ownAtomCards = {atomCard1(), atomCard2()};
    m_bond = TQBondCardStore::kOtherBond;
    m_look = 0;
    m_atomCard1 = &store->ownAtomCards[0];
    m_atomCard2 = &store->ownAtomCards[1];
    // Taken before the move, because m_store points to a const store and this reference is the
    // caller's way to write to it.
    TQBondCardStore &own = *store;
    m_store = std::move(store);
    return own;
}

TQBondCardLook &TQGraphicsBondCard::ownLook()
{
    return ownStore().looks.front();
}

bool TQGraphicsBondCard::isEqual(const TQGraphicsBondCard &other) const
{
    // Shared snapshots are compared like any others: a card holding a NaN
    // equals nothing, itself included.
    const TQBondCardLook &mine = look();
    const TQBondCardLook &theirs = other.look();
    return mine.style == theirs.style && bond() == other.bond() && atomCard1().isEqual(other.atomCard1()) &&
           atomCard2().isEqual(other.atomCard2()) && mine.selected == theirs.selected &&
           sameColorRGB(mine.color1, theirs.color1) && sameColorRGB(mine.color2, theirs.color2) &&
           mine.radius == theirs.radius;
}
