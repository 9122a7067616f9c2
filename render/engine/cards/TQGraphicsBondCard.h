#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/cards/TQBondCardLook.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstdint>
#include <memory>

class TQBond;
class TQBondCardStore;

// What one queued bond looks like to its GPU records, with cards of its two
// end atoms (a moved or restyled atom moves or restyles the bond too).
//
// A crystal queues millions of bonds, so a card is a few pointers and places
// in a store that it holds (TQBondCardStore): the bond, its captured look and
// the two atom cards. The cards of one batch share the store, the atom card taken
// of each atom and the looks of bonds with the same values; a card made on
// its own has a store of its own. Everything is a snapshot that nothing
// changes: a setter gives the card a store of its own first.
class TQGraphicsBondCard
{
public:
    using AtomCardRef = std::shared_ptr<const TQGraphicsAtomCard>;

    TQGraphicsBondCard() = default;

    // Takes new cards of the bond's two atoms.
    void initWithBond(const std::shared_ptr<TQBond> &bond);
    static std::shared_ptr<TQGraphicsBondCard> createWithBond(const std::shared_ptr<TQBond> &bond);
    // Takes the given cards for the bond's atom1 and atom2: cards of those
    // atoms taken in the same collection of the scene.
    void initWithBond_atomCards(const std::shared_ptr<TQBond> &bond, AtomCardRef card1, AtomCardRef card2);
    static std::shared_ptr<TQGraphicsBondCard> createWithBond_atomCards(const std::shared_ptr<TQBond> &bond,
                                                                       AtomCardRef card1, AtomCardRef card2);
    // A new snapshot of the atom (null gives the card of no atom).
    static AtomCardRef atomCardOf(const std::shared_ptr<TQAtom> &atom);

    // ---- Batches ---------------------------------------------------------------
    // The cards of a batch are made in steps, on many threads at once (each
    // card by one): the places of the bond and look, then the atom cards,
    // then the store. Until its store is set a card shows nothing and must
    // not be copied.

    // The bond's shown values in one read, so a card holds one whole state of
    // the bond even while another thread restyles it; showLabel, when given,
    // is set from the same read.
    static TQBondCardLook lookOfBond(const TQBond &bond, bool *showLabel = nullptr);
    // Places in the store (TQBondCardStore::bondAt, looks).
    void setStoredBond_look(uint32_t bond, uint32_t look)
    {
        m_bond = bond;
        m_look = look;
    }
    uint32_t storedLook() const { return m_look; }
    void setStoredAtomCards(const TQGraphicsAtomCard *card1, const TQGraphicsAtomCard *card2)
    {
        m_atomCard1 = card1;
        m_atomCard2 = card2;
    }
    void setStore(std::shared_ptr<const TQBondCardStore> store) { m_store = std::move(store); }

    // Style, the bond itself, both atom cards, selection, both RGB colours
    // and radius.
    bool isEqual(const TQGraphicsBondCard &other) const;

    // The captured values whole.
    const TQBondCardLook &look() const;
    int32_t style() const { return look().style; }
    void setStyle(int32_t style) { ownLook().style = style; }
    const std::shared_ptr<TQBond> &bond() const;
    void setBond(std::shared_ptr<TQBond> bond);
    const TQGraphicsAtomCard &atomCard1() const { return m_atomCard1 ? *m_atomCard1 : noAtomCard(); }
    void setAtomCard1(const TQGraphicsAtomCard &card);
    const TQGraphicsAtomCard &atomCard2() const { return m_atomCard2 ? *m_atomCard2 : noAtomCard(); }
    void setAtomCard2(const TQGraphicsAtomCard &card);
    // The snapshots themselves (shared with the other bonds of the atom).
    AtomCardRef sharedAtomCard1() const { return sharedAtomCard(m_atomCard1); }
    AtomCardRef sharedAtomCard2() const { return sharedAtomCard(m_atomCard2); }
    bool selected() const { return look().selected; }
    void setSelected(bool selected) { ownLook().selected = selected; }
    ColorRec color1() const { return look().color1; }
    void setColor1(ColorRec color) { ownLook().color1 = color; }
    ColorRec color2() const { return look().color2; }
    void setColor2(ColorRec color) { ownLook().color2 = color; }
    double radius() const { return look().radius; }
    void setRadius(double radius) { ownLook().radius = radius; }

private:
    static const TQGraphicsAtomCard &noAtomCard();
    AtomCardRef sharedAtomCard(const TQGraphicsAtomCard *card) const;
    // A store of the card's own holding copies of what it shows.
    TQBondCardStore &ownStore();
    TQBondCardLook &ownLook();

    static constexpr uint32_t kNowhere = UINT32_MAX;

    std::shared_ptr<const TQBondCardStore> m_store;
    const TQGraphicsAtomCard *m_atomCard1 = nullptr;
    const TQGraphicsAtomCard *m_atomCard2 = nullptr;
    uint32_t m_bond = kNowhere;
    uint32_t m_look = kNowhere;
};
