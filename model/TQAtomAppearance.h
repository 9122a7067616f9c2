#pragma once

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <cstring>

// How a site or atom is shown, apart from its label, occupants and
// position: the display flags and styles, colour, radii, the real colour
// kept while a red/blue stereo frame is drawn, and for an atom its selection
// and material. The atoms of one site mostly show alike, so atoms share these
// records (TQSharedRecordProperty).
struct TQAtomAppearance {
    // The material of a new atom.
    static constexpr ReflectivityRec kNewAtomReflectivity{0.25, 0.75, 1.0, 30};

    ColorRec color{};
    ColorRec saveColorRec{};
    ReflectivityRec reflectivity{};
    double radius = 0.0;
    double plotRadius = 0.0;
    int32_t sphereStyle = 0;
    int32_t polyStyle = 0;
    int32_t ellipsoidStyle = 0;
    bool visible = false;
    bool showLabel = false;
    bool plotEllipsoidAsSphere = false;
    bool selected = false;

    bool sameAs(const TQAtomAppearance &other) const
    {
        const auto same = [](const auto &a, const auto &b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return same(color, other.color) && same(saveColorRec, other.saveColorRec) &&
               same(reflectivity.ambient, other.reflectivity.ambient) &&
               same(reflectivity.diffuse, other.reflectivity.diffuse) &&
               same(reflectivity.specular, other.reflectivity.specular) &&
               reflectivity.focus == other.reflectivity.focus &&
               same(radius, other.radius) && same(plotRadius, other.plotRadius) &&
               sphereStyle == other.sphereStyle && polyStyle == other.polyStyle &&
               ellipsoidStyle == other.ellipsoidStyle && visible == other.visible && showLabel == other.showLabel &&
               plotEllipsoidAsSphere == other.plotEllipsoidAsSphere && selected == other.selected;
    }
};
