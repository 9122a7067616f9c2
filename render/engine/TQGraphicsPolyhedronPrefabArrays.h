#pragma once

#include <cstdint>
#include <vector>

// The CPU side of a polyhedron prefab: the arrays its face and edge buffers
// are uploaded from, tightly packed as the buffers hold them. Built without a
// GL context, so the geometry can be checked on its own.

// Faces: every face is its loop vertices followed by its centre vertex,
// fanned into triangles around the centre.
struct TQPolyFaceArrays {
    std::vector<float> positions;      // 3 per vertex: fractional coordinates
    std::vector<float> colors;         // 3 per vertex: the host atom's red, green, blue
    std::vector<float> selections;     // 1 per vertex: 1 selected, 0 not
    std::vector<float> atomOrigins;    // 3 per vertex: the host atom's fractional coordinates
    std::vector<float> convexNormals;  // 3 per vertex: the face's outward normal, Cartesian
    std::vector<float> concaveNormals; // 3 per vertex: smoothed within concave groups
    std::vector<std::uint32_t> indices;
    // 0, then after each face the first free vertex: entry f is face f's first
    // vertex and the last entry the vertex count.
    std::vector<std::int32_t> offsets;

    std::uint32_t vertexCount() const { return std::uint32_t(positions.size() / 3); }
};

// Edges: two vertices per edge, the polyhedra's first edge sets followed by
// their second edge sets.
struct TQPolyEdgeArrays {
    std::vector<float> positions;   // 3 per vertex: fractional coordinates
    std::vector<float> colors;      // 3 per vertex
    std::vector<float> selections;  // 1 per vertex
    std::vector<float> atomOrigins; // 3 per vertex: the polyhedron's fractional centroid
    std::vector<float> normals;     // 3 per vertex: the edge group's normal (translucent styles)
    int firstSetVertices = 0;

    int vertexCount() const { return int(selections.size()); }
};
