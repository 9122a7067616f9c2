#pragma once

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <memory>

class TQAtom;

// What one queued thermal ellipsoid looks like to its GPU records.
class TQGraphicsEllipsoidCard
{
public:
    TQGraphicsEllipsoidCard() = default;

    // xpa is the identity for an atom drawn as a sphere, so switching an
    // ellipsoid to a sphere is seen as a change.
    void initWithAtom(const std::shared_ptr<TQAtom> &atom);
    static std::shared_ptr<TQGraphicsEllipsoidCard> createWithAtom(const std::shared_ptr<TQAtom> &atom);

    // Style, the atom itself, RGB colour, radius, fractional position,
    // selection and the nine entries of xpa.
    bool isEqual(const TQGraphicsEllipsoidCard &other) const;

    int32_t style() const { return m_style; }
    void setStyle(int32_t style) { m_style = style; }
    const std::shared_ptr<TQAtom> &atom() const { return m_atom; }
    void setAtom(std::shared_ptr<TQAtom> atom) { m_atom = std::move(atom); }
    ColorRec color() const { return m_color; }
    void setColor(ColorRec color) { m_color = color; }
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    VectorRec fracCoordinates() const { return m_fracCoordinates; }
    void setFracCoordinates(VectorRec coordinates) { m_fracCoordinates = coordinates; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    MatrixRec xpa() const { return m_xpa; }
    void setXpa(const MatrixRec &xpa) { m_xpa = xpa; }

private:
    int32_t m_style = 0;
    std::shared_ptr<TQAtom> m_atom;
    ColorRec m_color;
    float m_radius = 0.0f;
    VectorRec m_fracCoordinates;
    bool m_selected = false;
    MatrixRec m_xpa;
};
