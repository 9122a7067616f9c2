#pragma once

#include "foundation/ValueRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The geometry of one voxel-face isosurface, built without OpenGL and ready to
// upload as it stands: one entry per vertex in each per-vertex array, three
// element indices per triangle. The GPU side copies each array into the
// buffer of the same role (positions, normals, values, flags, indices).
struct TQVoxelFaceMesh {
    // Smoothed positions, x y z per vertex (fractional cell coordinates).
    std::vector<float> vertexPositions;
    // Unit normals, x y z per vertex; they point into the shown region.
    std::vector<float> vertexNormals;
    // Mean value of the faces at each vertex, normalised over the data range.
    std::vector<float> vertexValues;
    // -1 below the lower threshold, +1 above the upper one, else 0.
    std::vector<int32_t> vertexFlags;
    // Counter-clockwise seen from outside the shown region.
    std::vector<uint32_t> elementIndices;
    // The corner indices the vertices occupy, both bounds included; min above
    // max when the mesh is empty.
    IntVectorRec meshRangeMin;
    IntVectorRec meshRangeMax;

    std::size_t vertexCount() const { return vertexFlags.size(); }
    // The draw's index count: three per triangle.
    std::size_t numberOfTriangles() const { return elementIndices.size(); }
    bool isEmpty() const { return elementIndices.empty(); }
};
