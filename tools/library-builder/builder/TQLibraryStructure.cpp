#include "TQLibraryStructure.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesToRadians = 0.0174532925199;
constexpr double kRadiansToDegrees = 57.2957795131;

} // namespace

TQLibraryCell reciprocalCellOf(const TQLibraryCell &cell)
{
    const double alpha = cell.alpha * kDegreesToRadians;
    const double beta = cell.beta * kDegreesToRadians;
    const double gamma = cell.gamma * kDegreesToRadians;
    TQLibraryCell reciprocal;
    reciprocal.alpha = std::acos((std::cos(beta) * std::cos(gamma) - std::cos(alpha)) / (std::sin(beta) * std::sin(gamma))) *
                       kRadiansToDegrees;
    reciprocal.beta = std::acos((std::cos(gamma) * std::cos(alpha) - std::cos(beta)) / (std::sin(gamma) * std::sin(alpha))) *
                      kRadiansToDegrees;
    reciprocal.gamma = std::acos((std::cos(alpha) * std::cos(beta) - std::cos(gamma)) / (std::sin(alpha) * std::sin(beta))) *
                       kRadiansToDegrees;
    reciprocal.a = 1.0 / (cell.a * std::sin(reciprocal.beta * kDegreesToRadians) * std::sin(gamma));
    reciprocal.b = 1.0 / (cell.b * std::sin(reciprocal.gamma * kDegreesToRadians) * std::sin(alpha));
    reciprocal.c = 1.0 / (cell.c * std::sin(reciprocal.alpha * kDegreesToRadians) * std::sin(beta));
    return reciprocal;
}

MatrixRec metricTensorOf(const TQLibraryCell &cell)
{
    const double ab = cell.a * cell.b * std::cos(cell.gamma * kDegreesToRadians);
    const double ac = cell.a * cell.c * std::cos(cell.beta * kDegreesToRadians);
    const double bc = cell.b * cell.c * std::cos(cell.alpha * kDegreesToRadians);
    return matrixMake(cell.a * cell.a, ab, ac, ab, cell.b * cell.b, bc, ac, bc, cell.c * cell.c);
}

void setViewExtentFromPositions(TQLibraryStructure &structure, const std::vector<VectorRec> &positions)
{
    VectorRec low = positions.empty() ? VectorRec() : positions.front();
    VectorRec high = low;
    for (const VectorRec &position : positions)
        for (int axis = 0; axis < 3; ++axis) {
            low.xyz[axis] = std::min(low.xyz[axis], position.xyz[axis]);
            high.xyz[axis] = std::max(high.xyz[axis], position.xyz[axis]);
        }
    structure.plotCentre = vectorMidpoint(low, high);
    structure.maxDimension = vectorDistance(low, high);
}
