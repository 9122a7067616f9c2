#pragma once

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <memory>

class TQAtomVector;

// What one queued atom vector looks like to its GPU records; the host atom's
// radius and position stand for the vector's place.
class TQGraphicsAtomVectorCard
{
public:
    TQGraphicsAtomVectorCard() = default;

    // Without a host atom the radius and position stay zero.
    void initWithAtomVector(const std::shared_ptr<TQAtomVector> &vector);
    static std::shared_ptr<TQGraphicsAtomVectorCard> createWithAtomVector(const std::shared_ptr<TQAtomVector> &vector);

    // The vector itself, radius, direction, length, style, fractional
    // position, RGB colour and selection.
    bool isEqual(const TQGraphicsAtomVectorCard &other) const;

    const std::shared_ptr<TQAtomVector> &vector() const { return m_vector; }
    void setVector(std::shared_ptr<TQAtomVector> vector) { m_vector = std::move(vector); }
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    VectorRec direction() const { return m_direction; }
    void setDirection(VectorRec direction) { m_direction = direction; }
    float length() const { return m_length; }
    void setLength(float length) { m_length = length; }
    int32_t style() const { return m_style; }
    void setStyle(int32_t style) { m_style = style; }
    VectorRec fracCoordinates() const { return m_fracCoordinates; }
    void setFracCoordinates(VectorRec coordinates) { m_fracCoordinates = coordinates; }
    ColorRec color() const { return m_color; }
    void setColor(ColorRec color) { m_color = color; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

private:
    std::shared_ptr<TQAtomVector> m_vector;
    float m_radius = 0.0f;
    VectorRec m_direction;
    float m_length = 0.0f;
    int32_t m_style = 0;
    VectorRec m_fracCoordinates;
    ColorRec m_color;
    bool m_selected = false;
};
