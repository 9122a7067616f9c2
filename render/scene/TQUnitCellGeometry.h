#pragma once

#include "foundation/ValueRecords.h"

#include <vector>

// The edges and outer faces of a block of unit cells, in cell units, built
// without a GL context. Every grid line of the block spans the whole block and
// is stored once: the lines along a, then along b, then along c. Each edge
// vertex carries the unit normal of one outer face holding the edge (the first
// vertex the first face, the second vertex the second face), or zero where the
// edge lies inside the block.
struct TQUnitCellGeometry {
    std::vector<float> edgePositions; // 3 floats per vertex
    std::vector<float> edgeNormals;   // 3 floats per vertex
    std::vector<float> facePositions; // 24 vertices, 4 per face
    int numX = 0;
    int numY = 0;
    int numZ = 0;

    int total() const { return numX + numY + numZ; }
    bool isEmpty() const { return total() == 0; }

    // counts (nx, ny, nz), the first cell and the crystal's direct metric
    // tensor. Counts below 1 give an empty geometry, as does a metric whose
    // cell has no volume or is not finite (see isDrawableCell).
    static TQUnitCellGeometry buildForCounts_cellMin_metric(IntVectorRec counts, IntVectorRec cellMin,
                                                            const MatrixRec &metric);
    // Whether the metric tensor describes a real cell: finite, positive edges
    // and a positive volume.
    static bool isDrawableCell(const MatrixRec &metric);
    // The outward-facing normals nA, nB, nC of the faces at the first a, b and
    // c planes, in the Cartesian frame of the metric's default view.
    static void faceNormalsForMetric(const MatrixRec &metric, VectorRec *nA, VectorRec *nB, VectorRec *nC);
};
