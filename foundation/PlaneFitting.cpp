/*
 * Finds the normal of a plane through a point set in two ways: from the eigenvectors of the
 * points' scatter matrix, or by averaging the normals of their triangles. Both hand three points
 * straight to triangleNormal and return a zero vector for fewer.
 */
#include "foundation/PlaneFitting.h"

#include "foundation/EigenDecomposition.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Unnormalised scatter matrix of the points about their centroid, in the
// 1-based storage of the Jacobi routine.
void scatterMatrix(const VectorRec *points, int count, double scatter[4][4])
{
    // Adds to scatter without clearing it, so the caller must pass zeroes. Row and column 0 stay
    // unused.
    const VectorRec centroid = pointsCentroid(points, count);
    for (int i = 0; i < count; ++i) {
        const VectorRec p = vectorSubtract(points[i], centroid);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                scatter[r + 1][c + 1] += p.xyz[r] * p.xyz[c];
        }
    }
}

} // namespace

VectorRec bestFitPlaneNormal(const VectorRec *points, int count, double *residual)
{
    if (residual != nullptr)
        *residual = 0.0;
    if (points == nullptr || count < 3)
        return vectorRecZero();
    if (count == 3)
        return triangleNormal(points[0], points[1], points[2]);

    double scatter[4][4] = {};
    double eigenvalues[4] = {};
    double eigenvectors[4][4] = {};
    int rotations = 0;
    scatterMatrix(points, count, scatter);
    jacobiEigen(scatter, eigenvalues, eigenvectors, &rotations);

    // The eigenvalue is the sum of squared distances along its eigenvector, so the smallest marks
    // the normal. The corners (±1,±1,0) give 4, 4 and 0, and the normal lies along z.
    int smallest = 1;
    double smallestValue = std::min(eigenvalues[1], 9.99e99);
    for (int i = 2; i <= 3; ++i) {
        if (eigenvalues[i] < smallestValue) {
            smallest = i;
            smallestValue = eigenvalues[i];
        }
    }
    // Rounding can leave a tiny negative eigenvalue for flat points.
    if (residual != nullptr)
        *residual = std::fabs(smallestValue);
    // Eigenvectors are columns: the component comes first, the eigenvalue's number second.
    return VectorRec(eigenvectors[1][smallest], eigenvectors[2][smallest], eigenvectors[3][smallest]);
}

VectorRec averageTripleNormal(const VectorRec *points, int count)
{
    if (points == nullptr || count < 3)
        return vectorRecZero();
    if (count == 3)
        return triangleNormal(points[0], points[1], points[2]);

    VectorRec sum;
    long long triples = 0;
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            for (int k = j + 1; k < count; ++k) {
                VectorRec normal = triangleNormal(points[i], points[j], points[k]);
                // A triangle's normal depends on the order of its points; without this flip
                // opposite normals would cancel in the sum.
                if (triples > 0 && vectorDot(normal, sum) < 0.0)
                    vectorNegate(&normal);
                sum = vectorAdd(sum, normal);
                ++triples;
            }
        }
    }
    // At least 4 points get here, so triples is 4 or more.
    return vectorScale(sum, 1.0 / double(triples));
}
