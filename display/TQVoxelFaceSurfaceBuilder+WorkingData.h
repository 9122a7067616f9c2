#pragma once

#include "display/TQVoxelFaceSurfaceBuilder.h"

#include <cstdint>
#include <vector>

// Everything a build needs between its steps; gone when the mesh is handed
// over. Per-vertex arrays are indexed by vertex number - 1.
struct TQVoxelFaceSurfaceBuilder::WorkingData {
    // One classification byte per mesh point, until the faces are found.
    std::vector<uint8_t> pointCodes;
    // Per (x, y) row: the code all its points share, or 0xFF when they differ.
    std::vector<uint8_t> rowCodes;

    // The cell corner each vertex stands on.
    std::vector<IntVectorRec> vertexCorners;
    std::vector<float> valueSums;
    std::vector<int32_t> faceCounts;
    std::vector<int32_t> vertexFlags;
    // The vertex numbers (0 for none) of each vertex's six neighbours in the
    // order x-1, x+1, y-1, y+1, z-1, z+1: the vertices in the same entry of
    // the neighbouring corners, the entry being the last of its own corner
    // that holds the vertex.
    std::vector<uint32_t> neighbours;
    std::vector<float> originalVertexData;
    std::vector<float> vertexDataOne;
    std::vector<float> vertexDataTwo;
    bool frontIsOne = true;
    std::vector<float> vertexNormals;
    std::vector<uint32_t> allFaceIndices;
    IntVectorRec meshRangeMin;
    IntVectorRec meshRangeMax;

    std::vector<float> &front() { return frontIsOne ? vertexDataOne : vertexDataTwo; }
    std::vector<float> &back() { return frontIsOne ? vertexDataTwo : vertexDataOne; }
};
