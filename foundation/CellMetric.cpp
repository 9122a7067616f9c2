/*
 * Measures lengths, angles and plane normals in a crystal cell by passing cell components through
 * the metric tensor or a matrix derived from it.
 */
#include "foundation/CellMetric.h"

#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"

#include <cmath>

double metricLength(VectorRec v, const MatrixRec &metric)
{
    const double squared = vectorDot(v, matrixTimesVector(metric, v));
    return squared > 0.0 ? std::sqrt(squared) : 0.0;
}

VectorRec latticePlaneNormal(VectorRec hkl, const MatrixRec &metric)
{
    // The cofactor matrix of a symmetric tensor is its adjugate: C = det(G) G^-1.
    const MatrixRec cofactors = matrixCofactors(metric);
    // Dividing det(G) G^-1 by the root of det(G), the cell volume, leaves volume times G^-1, so
    // the determinant must be positive. With G = 4I, (1,0,0) gives 16 / 8, that is (2,0,0).
    VectorRec normal = vectorScale(matrixTimesVector(cofactors, hkl), 1.0 / std::sqrt(matrixDeterminant(metric)));
    if (vectorDot(normal, hkl) < 0.0)
        vectorNegate(&normal);
    return normal;
}

VectorRec latticeDirectionForIndices(int h, int k, int l, const MatrixRec &metric)
{
    return latticePlaneNormal(VectorRec(h, k, l), metric);
}

double latticeVectorAngle(VectorRec u, VectorRec v, const MatrixRec &metric)
{
    const MatrixRec toCartesian = defaultViewMatrix(metric);
    return vectorAngleDegrees(matrixTimesVector(toCartesian, u), matrixTimesVector(toCartesian, v));
}
