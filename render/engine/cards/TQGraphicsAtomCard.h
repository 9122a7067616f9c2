#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQAtomAppearance.h"
#include "render/engine/cards/TQCardOccupancy.h"

#include <QString>

#include <cstdint>
#include <memory>

class TQAtom;

// What one queued atom looks like to its GPU records: compared with the card
// of the last build, an equal card means the records can stay. The view
// coordinates are kept for reference but not compared, so a rotation alone
// rebuilds nothing.
class TQGraphicsAtomCard
{
public:
    TQGraphicsAtomCard() = default;

    void initWithAtom(const std::shared_ptr<TQAtom> &atom);
    // The same from the atom's shown values, read beforehand in one piece
    // (atom->appearance()): the caller has looked at them already.
    void initWithAtom_appearance(const std::shared_ptr<TQAtom> &atom, const TQAtomAppearance &shown);
    static std::shared_ptr<TQGraphicsAtomCard> createWithAtom(const std::shared_ptr<TQAtom> &atom);

    // Styles, the atom itself, RGB colour, radius, fractional position,
    // selection, visibility and occupancy text (two empty texts are equal).
    // The occupancy is kept as values and printed only when two cards' values
    // differ, so an unchanged scene compares without formatting any text.
    bool isEqual(const TQGraphicsAtomCard &other) const;

    int32_t style() const { return m_style; }
    void setStyle(int32_t style) { m_style = style; }
    int32_t ellipsoidStyle() const { return m_ellipsoidStyle; }
    void setEllipsoidStyle(int32_t style) { m_ellipsoidStyle = style; }
    bool plotEllipsoidAsSphere() const { return m_plotEllipsoidAsSphere; }
    void setPlotEllipsoidAsSphere(bool asSphere) { m_plotEllipsoidAsSphere = asSphere; }
    int32_t polyStyle() const { return m_polyStyle; }
    void setPolyStyle(int32_t style) { m_polyStyle = style; }
    const std::shared_ptr<TQAtom> &atom() const { return m_atom; }
    void setAtom(std::shared_ptr<TQAtom> atom) { m_atom = std::move(atom); }
    ColorRec color() const { return m_color; }
    void setColor(ColorRec color) { m_color = color; }
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    VectorRec fracCoordinates() const { return m_fracCoordinates; }
    void setFracCoordinates(VectorRec coordinates) { m_fracCoordinates = coordinates; }
    VectorRec orthoCoordinates() const { return m_orthoCoordinates; }
    void setOrthoCoordinates(VectorRec coordinates) { m_orthoCoordinates = coordinates; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    QString occupancy() const { return m_occupancy.text(); }
    void setOccupancy(const QString &occupancy) { m_occupancy.setText(occupancy); }

private:
    // Laid out without padding between the small values: a crystal holds
    // two cards of every atom (its own and the one its bonds share).
    int32_t m_style = 0;
    int32_t m_ellipsoidStyle = 0;
    int32_t m_polyStyle = 0;
    float m_radius = 0.0f;
    bool m_plotEllipsoidAsSphere = false;
    bool m_selected = false;
    bool m_visible = false;
    std::shared_ptr<TQAtom> m_atom;
    ColorRec m_color;
    VectorRec m_fracCoordinates;
    VectorRec m_orthoCoordinates;
    TQCardOccupancy m_occupancy;
};
