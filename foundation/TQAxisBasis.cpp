/*
 * Builds a column frame from an oriented lattice axis: the normalised difference of two
 * transformed points is the third column, and cross products, or a fixed choice near the vertical,
 * supply the other two.
 */
#include "foundation/TQAxisBasis.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <cmath>

namespace {

constexpr double kAlongVerticalTolerance = 1e-4;

GLMatrix4 frameWithColumns(VectorRec first, VectorRec second, VectorRec third)
{
    GLMatrix4 frame;
    const VectorRec columns[] = {first, second, third};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            frame.at(row, column) = float(columns[column].xyz[row]);
    }
    frame.at(3, 3) = 1.0f;
    return frame;
}

} // namespace

GLMatrix4 basisForAxis_withOrientationMatrix(const std::array<float, 3> &axis, const MatrixRec &orientation)
{
    const VectorRec tip = matrixTimesVector(orientation, VectorRec(axis[0], axis[1], axis[2]));
    // Subtracting the image of the origin cancels any shift the matrix adds to both points.
    const VectorRec origin = matrixTimesVector(orientation, vectorRecZero());
    const VectorRec direction = vectorNormalize(vectorSubtract(tip, origin));

    // The cross product with y has length sqrt(x*x + z*z), which is close to zero here and gives
    // no usable direction to normalise.
    if (std::fabs(direction.x) < kAlongVerticalTolerance && std::fabs(direction.z) < kAlongVerticalTolerance) {
        const double sign = direction.y < 0.0 ? -1.0 : 1.0;
        return frameWithColumns(VectorRec(1, 0, 0), VectorRec(0, 0, 1), VectorRec(0, sign, 0));
    }
    // The first column is level (perpendicular to y), so the frame turns
    // smoothly into the fixed one as the direction nears +y.
    const VectorRec first = vectorNormalize(vectorCross(VectorRec(0, 1, 0), direction));
    // Both factors have unit length and are perpendicular, so the product needs no normalising.
    const VectorRec second = vectorCross(first, direction);
    return frameWithColumns(first, second, direction);
}
