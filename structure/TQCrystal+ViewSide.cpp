// Lattice directions of the crystal's view: the most vertical lattice vector
// or plane normal, the axis auto-rotation spins about, and conversions
// between the cell and the view.
#include "structure/TQCrystal.h"

#include "foundation/AngleConstants.h"
#include "foundation/CellMetric.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

const VectorRec kViewSideScreenUp(0.0, 1.0, 0.0);
const VectorRec kViewSideViewingDirection(0.0, 0.0, -1.0);
constexpr double kViewSideNoAngleYet = 9.99e99;
// A cell plane's normal this near the vertical is spun about in preference to
// any lattice vector.
constexpr double kPlaneNormalPreferenceDegrees = 36.0;

// The angle between the screen's up direction and a cell direction as the
// orientation shows it; none when the direction has no length on screen.
std::optional<double> angleToScreenUp(const MatrixRec &orientation, VectorRec cellDirection)
{
    const double angle = vectorAngleDegrees(kViewSideScreenUp, matrixTimesVector(orientation, cellDirection));
    if (angle == kUndefinedAngle || std::isnan(angle))
        return std::nullopt;
    return angle;
}

// Up and down count the same: 150 degrees is 30.
std::optional<double> foldedAngleToScreenUp(const MatrixRec &orientation, VectorRec cellDirection)
{
    const std::optional<double> angle = angleToScreenUp(orientation, cellDirection);
    if (!angle)
        return std::nullopt;
    return *angle > 90.0 ? 180.0 - *angle : *angle;
}

// The inverse of an orientation that is neither zero nor singular.
std::optional<MatrixRec> usableInverseOrientation(const MatrixRec &orientation)
{
    MatrixRec inverse = matrixIdentity();
    if (matrixIsZero(orientation) || !matrixInverse(orientation, &inverse))
        return std::nullopt;
    return inverse;
}

} // namespace

VectorRec TQCrystal::mostVerticalDirectionToN_isLatticeVector(int n, bool isLatticeVector) const
{
    VectorRec best = kViewSideScreenUp;
    if (n < 0)
        return best;
    const MatrixRec orientation = oriMat();
    const MatrixRec metric = directMetricTensor();
    // No entry of a triple within the bound exceeds sqrt(n).
    const int reach = int(std::floor(std::sqrt(double(n))));
    double bestAngle = kViewSideNoAngleYet;
    for (int i = -reach; i <= reach; ++i) {
        for (int j = -reach; j <= reach; ++j) {
            for (int k = -reach; k <= reach; ++k) {
                const int64_t squaredLength = int64_t(i) * i + int64_t(j) * j + int64_t(k) * k;
                if (squaredLength == 0 || squaredLength > n)
                    continue;
                const VectorRec direction =
                    isLatticeVector ? VectorRec(i, j, k) : latticeDirectionForIndices(i, j, k, metric);
                // A direction that vanishes on screen (a degenerate cell or
                // orientation) has no angle and never wins.
                const std::optional<double> angle = angleToScreenUp(orientation, direction);
                if (angle && *angle < bestAngle) {
                    bestAngle = *angle;
                    best = VectorRec(i, j, k);
                }
            }
        }
    }
    return best;
}

VectorRec TQCrystal::mostVerticalLatticeVectorToN(int n) const
{
    return mostVerticalDirectionToN_isLatticeVector(n, true);
}

VectorRec TQCrystal::mostVerticalPlaneNormalToN(int n) const
{
    return mostVerticalDirectionToN_isLatticeVector(n, false);
}

bool TQCrystal::findBestLatticeVectorForAutoRotation(VectorRec *direction) const
{
    if (direction == nullptr)
        return false;
    const MatrixRec orientation = oriMat();
    const VectorRec normal = latticePlaneNormal(mostVerticalPlaneNormalToN(1), directMetricTensor());
    const std::optional<double> normalAngle = foldedAngleToScreenUp(orientation, normal);
    if (normalAngle && *normalAngle <= kPlaneNormalPreferenceDegrees) {
        *direction = normal;
        return true;
    }
    const VectorRec latticeVector = mostVerticalLatticeVectorToN(3);
    const std::optional<double> latticeAngle = foldedAngleToScreenUp(orientation, latticeVector);
    if (latticeAngle && (!normalAngle || *normalAngle > *latticeAngle)) {
        *direction = latticeVector;
        return true;
    }
    return false;
}

MatrixRec TQCrystal::fracToOrthoTransformationMatrix() const
{
    const double cosAlphaStar = std::cos(alphaStar() * kDegreesToRadians);
    const double sinAlphaStar = std::sin(alphaStar() * kDegreesToRadians);
    const double cosBeta = std::cos(beta() * kDegreesToRadians);
    const double sinBeta = std::sin(beta() * kDegreesToRadians);
    const double cosGamma = std::cos(gamma() * kDegreesToRadians);
    const double sinGamma = std::sin(gamma() * kDegreesToRadians);
    return matrixMake(a(), b() * cosGamma, c() * cosBeta,
                      0.0, b() * sinGamma, -c() * sinBeta * cosAlphaStar,
                      0.0, 0.0, c() * sinBeta * sinAlphaStar);
}

MatrixRec TQCrystal::rotationMatrixWithOrientationMatrix(const MatrixRec &orientation) const
{
    MatrixRec inverse = matrixIdentity();
    if (!matrixInverse(oriMat(), &inverse))
        return matrixIdentity();
    return matrixMultiply(orientation, inverse);
}

VectorRec TQCrystal::verticalDirectionAsLatticeVector() const
{
    const std::optional<MatrixRec> inverse = usableInverseOrientation(oriMat());
    return inverse ? matrixTimesVector(*inverse, kViewSideScreenUp) : kViewSideScreenUp;
}

VectorRec TQCrystal::viewDirectionAsLatticeVector() const
{
    const std::optional<MatrixRec> inverse = usableInverseOrientation(oriMat());
    return inverse ? matrixTimesVector(*inverse, kViewSideViewingDirection) : kViewSideViewingDirection;
}

void TQCrystal::viewLatticePlaneIndicesHorizontally(VectorRec indices)
{
    // (0 0 0) names no plane and has no normal to turn.
    if (vectorIsZero(indices) || !vectorIsFinite(indices))
        return;
    const MatrixRec metric = directMetricTensor();
    const VectorRec normal = latticePlaneNormal(indices, metric);
    setViewDn(normal);
    applyOrientationMatrix_updateViewDn(viewMatrixForDirection(metric, normal), false);
    // The normal leaves the viewing direction for the screen's vertical: the
    // plane is seen edge-on, as a horizontal line.
    rotateByXAmount_yAmount_zAmount(-90.0, 0.0, 0.0);
    replotAndUpdatePreview();
}
