#pragma once

#include "foundation/ValueRecords.h"
#include "render/engine/cards/TQGraphicsAtomCard.h"

#include <cstdint>
#include <memory>

class TQPolyhedron;

// What one queued polyhedron looks like to its GPU buffers: its host atom's
// polyhedron style and card, its own colour, selection and visibility.
class TQGraphicsPolyCard
{
public:
    TQGraphicsPolyCard() = default;

    void initWithPolyhedron(const std::shared_ptr<TQPolyhedron> &polyhedron);
    static std::shared_ptr<TQGraphicsPolyCard> createWithPolyhedron(const std::shared_ptr<TQPolyhedron> &polyhedron);

    // Style, the polyhedron itself, the host atom card, selection,
    // visibility and RGB colour (a recoloured polyhedron is rebuilt).
    bool isEqual(const TQGraphicsPolyCard &other) const;

    int32_t style() const { return m_style; }
    void setStyle(int32_t style) { m_style = style; }
    const std::shared_ptr<TQPolyhedron> &poly() const { return m_poly; }
    void setPoly(std::shared_ptr<TQPolyhedron> poly) { m_poly = std::move(poly); }
    const TQGraphicsAtomCard &hostAtomCard() const { return m_hostAtomCard; }
    void setHostAtomCard(const TQGraphicsAtomCard &card) { m_hostAtomCard = card; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    ColorRec color() const { return m_color; }
    void setColor(ColorRec color) { m_color = color; }

private:
    int32_t m_style = 0;
    std::shared_ptr<TQPolyhedron> m_poly;
    TQGraphicsAtomCard m_hostAtomCard;
    bool m_selected = false;
    bool m_visible = false;
    ColorRec m_color;
};
