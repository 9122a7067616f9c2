#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstdint>
#include <memory>

class TQBond;

// What one queued bond looks like to its GPU records, with cards of its two
// end atoms (a moved or restyled atom moves or restyles the bond too).
//
// The atom cards are held as shared, unchanging snapshots: the bonds queued
// in one collection share the one card taken of each atom, so a crystal's
// bond cards hold no copies of their atoms' cards (an atom ends some six
// bonds) and each atom is read once. Setting an atom card replaces the
// snapshot, never changes a shared one.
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
    // The bond and its shown values only; the atom cards follow with
    // setSharedAtomCards. Safe on many threads at once for different cards.
    // showLabel, when given, is set from the same read of the bond.
    void initWithBondValues(std::shared_ptr<TQBond> bond, bool *showLabel = nullptr);
    void setSharedAtomCards(AtomCardRef card1, AtomCardRef card2)
    {
        m_atomCard1 = std::move(card1);
        m_atomCard2 = std::move(card2);
    }
    // A new snapshot of the atom (null gives the card of no atom).
    static AtomCardRef atomCardOf(const std::shared_ptr<TQAtom> &atom);

    // Style, the bond itself, both atom cards, selection, both RGB colours
    // and radius.
    bool isEqual(const TQGraphicsBondCard &other) const;

    int32_t style() const { return m_style; }
    void setStyle(int32_t style) { m_style = style; }
    const std::shared_ptr<TQBond> &bond() const { return m_bond; }
    void setBond(std::shared_ptr<TQBond> bond) { m_bond = std::move(bond); }
    const TQGraphicsAtomCard &atomCard1() const { return m_atomCard1 ? *m_atomCard1 : noAtomCard(); }
    void setAtomCard1(const TQGraphicsAtomCard &card) { m_atomCard1 = std::make_shared<const TQGraphicsAtomCard>(card); }
    const TQGraphicsAtomCard &atomCard2() const { return m_atomCard2 ? *m_atomCard2 : noAtomCard(); }
    void setAtomCard2(const TQGraphicsAtomCard &card) { m_atomCard2 = std::make_shared<const TQGraphicsAtomCard>(card); }
    // The snapshots themselves (shared with the other bonds of the atom).
    const AtomCardRef &sharedAtomCard1() const { return m_atomCard1; }
    const AtomCardRef &sharedAtomCard2() const { return m_atomCard2; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    ColorRec color1() const { return m_color1; }
    void setColor1(ColorRec color) { m_color1 = color; }
    ColorRec color2() const { return m_color2; }
    void setColor2(ColorRec color) { m_color2 = color; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }

private:
    static const TQGraphicsAtomCard &noAtomCard();
    void captureBondValues(const TQBond &bond, bool *showLabel = nullptr);

    int32_t m_style = 0;
    std::shared_ptr<TQBond> m_bond;
    AtomCardRef m_atomCard1;
    AtomCardRef m_atomCard2;
    bool m_selected = false;
    ColorRec m_color1;
    ColorRec m_color2;
    double m_radius = 0.0;
};
