#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstdint>
#include <memory>

class TQBond;

// What one queued bond looks like to its GPU records, with cards of its two
// end atoms (a moved or restyled atom moves or restyles the bond too).
class TQGraphicsBondCard
{
public:
    TQGraphicsBondCard() = default;

    void initWithBond(const std::shared_ptr<TQBond> &bond);
    static std::shared_ptr<TQGraphicsBondCard> createWithBond(const std::shared_ptr<TQBond> &bond);

    // Style, the bond itself, both atom cards, selection, both RGB colours
    // and radius.
    bool isEqual(const TQGraphicsBondCard &other) const;

    int32_t style() const { return m_style; }
    void setStyle(int32_t style) { m_style = style; }
    const std::shared_ptr<TQBond> &bond() const { return m_bond; }
    void setBond(std::shared_ptr<TQBond> bond) { m_bond = std::move(bond); }
    const TQGraphicsAtomCard &atomCard1() const { return m_atomCard1; }
    void setAtomCard1(const TQGraphicsAtomCard &card) { m_atomCard1 = card; }
    const TQGraphicsAtomCard &atomCard2() const { return m_atomCard2; }
    void setAtomCard2(const TQGraphicsAtomCard &card) { m_atomCard2 = card; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    ColorRec color1() const { return m_color1; }
    void setColor1(ColorRec color) { m_color1 = color; }
    ColorRec color2() const { return m_color2; }
    void setColor2(ColorRec color) { m_color2 = color; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }

private:
    int32_t m_style = 0;
    std::shared_ptr<TQBond> m_bond;
    TQGraphicsAtomCard m_atomCard1;
    TQGraphicsAtomCard m_atomCard2;
    bool m_selected = false;
    ColorRec m_color1;
    ColorRec m_color2;
    double m_radius = 0.0;
};
