#pragma once

#include "foundation/ValueRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// How a polyhedron is shown: its styles, frame width, translucency, colour
// and material, and the real colour kept while a red/blue stereo frame is
// drawn. The polyhedra of a structure mostly show alike, so they share these
// records (TQSharedRecordProperty).
struct PolyhedronAppearance {
    ColorRec color{};
    ColorRec saveColorRec{};
    ReflectivityRec reflectivity{};
    double frameWidth = 0.0;
    double translucency = 0.0;
    int32_t style = 0;
    int32_t frameStyle = 0;

    bool sameAs(const PolyhedronAppearance &other) const
    {
        const auto same = [](const auto &a, const auto &b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return same(color, other.color) && same(saveColorRec, other.saveColorRec) &&
               same(reflectivity.ambient, other.reflectivity.ambient) &&
               same(reflectivity.diffuse, other.reflectivity.diffuse) &&
               same(reflectivity.specular, other.reflectivity.specular) &&
               reflectivity.focus == other.reflectivity.focus && same(frameWidth, other.frameWidth) &&
               same(translucency, other.translucency) && style == other.style && frameStyle == other.frameStyle;
    }

    // A structure's polyhedra take a few colours of their hosts' sites.
    static constexpr std::size_t kRecentRecordCount = 8;
};
