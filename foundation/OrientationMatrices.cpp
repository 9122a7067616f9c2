/*
 * Builds viewing frames for a crystal cell. The view functions construct three mutually
 * perpendicular unit axes in lattice components, measuring lengths and angles through the metric
 * G, and place them as columns of a matrix. That matrix takes view coordinates to lattice
 * components, so its inverse is the orientation returned.
 */
#include "foundation/OrientationMatrices.h"

#include "foundation/AngleConstants.h"
#include "foundation/CellMetric.h"
#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <cmath>
#include <cstdio>

namespace {

// The Cartesian cross product written in lattice components:
// ((G p) x (G q)) / sqrt(det G).
VectorRec latticeCross(VectorRec p, VectorRec q, const MatrixRec &metric)
{
    const VectorRec cross = vectorCross(matrixTimesVector(metric, p), matrixTimesVector(metric, q));
    return vectorScale(cross, 1.0 / std::sqrt(matrixDeterminant(metric)));
}

// Needs a v of non-zero length, since it divides by that length.
VectorRec unitInMetric(VectorRec v, const MatrixRec &metric)
{
    return vectorScale(v, 1.0 / metricLength(v, metric));
}

// The constructor takes its values row by row, so the first row collects the three x components.
MatrixRec matrixWithColumns(VectorRec x, VectorRec y, VectorRec z)
{
    return MatrixRec(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

} // namespace

MatrixRec rotationMatrixFromAngles(double a, double b, double c)
{
    const double sa = std::sin(a * kDegreesToRadians), ca = std::cos(a * kDegreesToRadians);
    const double sb = std::sin(b * kDegreesToRadians), cb = std::cos(b * kDegreesToRadians);
    const double sc = std::sin(c * kDegreesToRadians), cc = std::cos(c * kDegreesToRadians);
    return MatrixRec(cb * cc, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa,
                     cb * sc, sb * sa * sc + cc * ca, sb * ca * sc - cc * sa,
                     -sb, cb * sa, cb * ca);
}

MatrixRec viewMatrixForDirection(const MatrixRec &metric, VectorRec direction)
{
    const VectorRec w = unitInMetric(vectorScale(direction, -1.0), metric);
    // The plain dot product of a vector with g = G w is its metric product with w. (-g.y, g.x, 0)
    // makes it zero; when g.x is near 0 that vector could vanish, so the y and z components are
    // used.
    const VectorRec g = matrixTimesVector(metric, w);
    // Any vector G-orthogonal to w serves as the vertical.
    const VectorRec yPrime = std::fabs(g.x) > 1e-5 ? VectorRec(-g.y, g.x, 0.0) : VectorRec(0.0, g.z, -g.y);
    const VectorRec y = unitInMetric(yPrime, metric);
    const VectorRec x = latticeCross(y, w, metric);

    // Stays in place as the result if the inversion fails.
    MatrixRec orientation = matrixIdentity();
    matrixInverse(matrixWithColumns(x, y, w), &orientation);
    return orientation;
}

MatrixRec viewMatrixForDirectionAndVertical(const MatrixRec &metric, VectorRec direction, VectorRec up)
{
    if (vectorDot(direction, direction) < 1e-6 || vectorDot(up, up) < 1e-6 || vectorsParallel(direction, up))
        return viewMatrixForDirection(metric, direction);

    const VectorRec w = unitInMetric(vectorScale(direction, -1.0), metric);
    const VectorRec u = unitInMetric(up, metric);
    // Normalised because u and w need not be perpendicular. The y below needs no scaling, being
    // the product of two perpendicular unit vectors.
    const VectorRec x = unitInMetric(latticeCross(u, w, metric), metric);
    const VectorRec y = latticeCross(w, x, metric);

    MatrixRec orientation = matrixIdentity();
    if (!matrixInverse(matrixWithColumns(x, y, w), &orientation))
        std::fputs("Error inverting matrix", stderr);
    return orientation;
}

// With the identity as metric, w is (0,0,-1), y is (0,-1,0) and x is (1,0,0), so the result is
// diag(1,-1,-1).
MatrixRec defaultViewMatrix(const MatrixRec &metric)
{
    return viewMatrixForDirection(metric, VectorRec(0.0, 0.0, 1.0));
}
