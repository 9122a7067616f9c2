/*
 * Builds the line and face vertices of a block of unit cells from its cell counts, first cell and
 * metric tensor. The metric is checked first, since the normals need a cell with volume; it then
 * yields one normal per pair of opposite faces. Positions stay in cell units, whereas normals are
 * Cartesian. Edges are appended in three runs whose vertex counts let a renderer draw each axis
 * separately, so the order of the loops matters.
 */
#include "render/scene/TQUnitCellGeometry.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"

#include <array>
#include <cmath>

namespace {

void appendUnitCellVector(std::vector<float> &values, VectorRec v)
{
    values.push_back(float(v.x));
    values.push_back(float(v.y));
    values.push_back(float(v.z));
}

// The normal of an edge on the first (index 0) or last (index count) plane of
// a family, zero in between.
VectorRec boundaryNormal(int index, int count, VectorRec normal)
{
    // Opposite faces are parallel, so one normal serves both, negated on the last plane. The count
    // is at least 1 here, so the first and last planes never coincide.
    if (index == 0)
        return normal;
    if (index == count)
        return vectorScale(normal, -1.0);
    return VectorRec(0.0, 0.0, 0.0);
}

struct UnitCellEdge {
    VectorRec from;
    VectorRec to;
    VectorRec firstNormal;
    VectorRec secondNormal;
};

void appendUnitCellEdge(TQUnitCellGeometry &geometry, const UnitCellEdge &edge)
{
    appendUnitCellVector(geometry.edgePositions, edge.from);
    appendUnitCellVector(geometry.edgePositions, edge.to);
    appendUnitCellVector(geometry.edgeNormals, edge.firstNormal);
    appendUnitCellVector(geometry.edgeNormals, edge.secondNormal);
}

} // namespace

bool TQUnitCellGeometry::isDrawableCell(const MatrixRec &metric)
{
    if (!matrixIsFinite(metric))
        return false;
    // The diagonal holds the squared edge lengths, so each must be positive.
    if (!(metric.m11 > 0.0 && metric.m22 > 0.0 && metric.m33 > 0.0))
        return false;
    // det G is the squared cell volume.
    const double volumeSquared = matrixDeterminant(metric);
    // The limit scales with the squared edge lengths, so the test depends on the cell's shape and
    // not on its size. A cubic cell with edge 10 has determinant 1e6 against a limit of 1e-6; a
    // nearly flat cell falls below its limit.
    return std::isfinite(volumeSquared) && volumeSquared > 1e-12 * metric.m11 * metric.m22 * metric.m33;
}

void TQUnitCellGeometry::faceNormalsForMetric(const MatrixRec &metric, VectorRec *nA, VectorRec *nB, VectorRec *nC)
{
    const MatrixRec view = defaultViewMatrix(metric);
    // Multiplying the unit vectors by the view matrix gives the cell axes in Cartesian form. The
    // cross product of two axes is perpendicular to the face they span, also in an oblique cell.
    const VectorRec a = matrixTimesVector(view, VectorRec(1.0, 0.0, 0.0));
    const VectorRec b = matrixTimesVector(view, VectorRec(0.0, 1.0, 0.0));
    const VectorRec c = matrixTimesVector(view, VectorRec(0.0, 0.0, 1.0));
    *nA = vectorNormalize(vectorCross(b, c));
    *nB = vectorNormalize(vectorCross(c, a));
    *nC = vectorNormalize(vectorCross(a, b));
}

TQUnitCellGeometry TQUnitCellGeometry::buildForCounts_cellMin_metric(IntVectorRec counts, IntVectorRec cellMin,
                                                                     const MatrixRec &metric)
{
    TQUnitCellGeometry geometry;
    const int nx = counts.x;
    const int ny = counts.y;
    const int nz = counts.z;
    if (nx < 1 || ny < 1 || nz < 1 || !isDrawableCell(metric))
        return geometry;

    VectorRec nA;
    VectorRec nB;
    VectorRec nC;
    faceNormalsForMetric(metric, &nA, &nB, &nC);
    const double x0 = cellMin.x;
    const double y0 = cellMin.y;
    const double z0 = cellMin.z;

    // Lines along a, one for each (j, k) grid point. A line at j = 0, k = 0 gets both normals; one
    // with j strictly between 0 and ny gets a zero first normal.
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j)
            appendUnitCellEdge(geometry, {VectorRec(x0, y0 + j, z0 + k), VectorRec(x0 + nx, y0 + j, z0 + k),
                                          boundaryNormal(j, ny, nB), boundaryNormal(k, nz, nC)});
    }
    // Counts vertices, two per line. A 2 x 1 x 1 block has numX 8, numY 12 and numZ 12, so the b
    // lines start at vertex 8 and the c lines at vertex 20.
    geometry.numX = 2 * (nz + 1) * (ny + 1);
    for (int k = 0; k <= nz; ++k) {
        for (int i = 0; i <= nx; ++i)
            appendUnitCellEdge(geometry, {VectorRec(x0 + i, y0, z0 + k), VectorRec(x0 + i, y0 + ny, z0 + k),
                                          boundaryNormal(i, nx, nA), boundaryNormal(k, nz, nC)});
    }
    geometry.numY = 2 * (nz + 1) * (nx + 1);
    for (int i = 0; i <= nx; ++i) {
        for (int j = 0; j <= ny; ++j)
            appendUnitCellEdge(geometry, {VectorRec(x0 + i, y0 + j, z0), VectorRec(x0 + i, y0 + j, z0 + nz),
                                          boundaryNormal(j, ny, nB), boundaryNormal(i, nx, nA)});
    }
    geometry.numZ = 2 * (nx + 1) * (ny + 1);

    // Corner 0 is the block's origin, 1 to 3 lie one block length along a, b and c, 4 to 6 combine
    // two axes and 7 all three. The index table below depends on this order.
    const std::array<VectorRec, 8> corners{
        VectorRec(x0, y0, z0),           VectorRec(x0 + nx, y0, z0),      VectorRec(x0, y0 + ny, z0),
        VectorRec(x0, y0, z0 + nz),      VectorRec(x0 + nx, y0, z0 + nz), VectorRec(x0 + nx, y0 + ny, z0),
        VectorRec(x0, y0 + ny, z0 + nz), VectorRec(x0 + nx, y0 + ny, z0 + nz)};
    // Four corners per face, walked round its rim: first the faces at the c, b and a minimum, then
    // those at the b, a and c maximum. With right-handed axes each runs counter-clockwise seen
    // from outside, so reordering corners would upset face culling.
    constexpr std::array<int, 24> faceCorners{0, 2, 5, 1, 0, 1, 4, 3, 0, 3, 6, 2, 7, 5, 2, 6, 7, 4, 1, 5, 7, 6, 3, 4};
    for (int corner : faceCorners)
        appendUnitCellVector(geometry.facePositions, corners[std::size_t(corner)]);
    return geometry;
}
