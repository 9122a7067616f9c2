#pragma once

#include "foundation/ValueRecords.h"

#include <cstdint>
#include <vector>

// The filled polygons of one structure's lattice planes as GL arrays, built
// without a context: positions (3 floats), colours (4), one normal per polygon
// repeated on its vertices (3) and 32-bit indices, each polygon's run ended by
// the restart marker of that index type. Vertices are numbered consecutively
// over all polygons.
struct TQLatticePlaneGeometry {
    // The restart marker of 32-bit indices: no vertex number reaches it.
    static constexpr std::uint32_t kRestartIndex = 0xFFFFFFFFu;

    std::vector<float> positions;
    std::vector<float> colors;
    std::vector<float> normals;
    std::vector<std::uint32_t> indices;

    int numVertices() const { return int(positions.size() / 3); }
    int total() const { return int(indices.size()); }

    // Adds one polygon in the colour (red, green, blue, opacity). A polygon of
    // fewer than three vertices adds nothing; so does one with a coordinate
    // that is not finite (false then, so that the caller can log it).
    bool addPolygon_color(const std::vector<VectorRec> &vertices, ColorRec color);
    // The unit normal of the polygon's first three vertices A, B, C:
    // (C - B) x (A - B), or (0, 0, 1) when they are collinear.
    static VectorRec polygonNormal(const std::vector<VectorRec> &vertices);
};
