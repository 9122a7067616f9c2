#pragma once

#include "foundation/ValueRecords.h"

// A flat disc to draw in the opaque pass: centre, normal, radius, colour
// (its alpha is not used) and material. Drawn as one instance of the disc
// program; holds no GL names.
class TQRendererDiscRequest
{
public:
    float radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    VectorRec location() const { return m_location; }
    void setLocation(VectorRec location) { m_location = location; }
    VectorRec normal() const { return m_normal; }
    void setNormal(VectorRec normal) { m_normal = normal; }
    ColorRec color() const { return m_color; }
    void setColor(ColorRec color) { m_color = color; }
    ReflectivityRec reflectivity() const { return m_reflectivity; }
    void setReflectivity(ReflectivityRec reflectivity) { m_reflectivity = reflectivity; }

private:
    float m_radius = 0.0f;
    VectorRec m_location{};
    VectorRec m_normal{};
    ColorRec m_color{};
    ReflectivityRec m_reflectivity{};
};
