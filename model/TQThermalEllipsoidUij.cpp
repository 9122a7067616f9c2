/*
 * Adds a full displacement tensor to the single Uiso of the base class. The two are stored
 * separately, so the initialisers from a tensor and the component setters store the tensor first
 * and then recompute Uiso from it, while copying and decoding carry both values over as they are.
 * The semi-axes come from decomposing the tensor in an orthogonal frame, with Uiso as the fallback
 * when that gives no real ellipsoid.
 */
#include "model/TQThermalEllipsoidUij.h"

#include "foundation/EigenDecomposition.h"
#include "foundation/MatrixMath.h"
#include "foundation/RecordCoding.h"
#include "foundation/RecordConversions.h"
#include "model/TQAnisotropicThermalEllipsoid.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"

#include <cmath>

// The 0.1 set by the base is replaced at once: the identity tensor has three eigenvalues of 1, so
// Uiso ends at 1.
void TQThermalEllipsoidUij::init()
{
    TQThermalEllipsoid::init();
    setUAni(matrixIdentity());
    setUIso(uIsoEquivalent());
}

void TQThermalEllipsoidUij::initWithUij(const MatrixRec &uij)
{
    TQThermalEllipsoid::init();
    setUAni(uij);
    // Must follow setUAni, because uIsoEquivalent reads the stored tensor and not the argument.
    setUIso(uIsoEquivalent());
}

void TQThermalEllipsoidUij::initWithThermalEllipsoid(const TQThermalEllipsoid &ellipsoid)
{
    const auto *source = dynamic_cast<const TQThermalEllipsoidUij *>(&ellipsoid);
    // Thrown before anything is changed, so a failed copy leaves the receiver as it was.
    if (source == nullptr)
        throw TQInternalInconsistency(QStringLiteral("TQThermalEllipsoidUij copied from an ellipsoid of another kind"));
    TQThermalEllipsoid::initWithThermalEllipsoid(ellipsoid);
    // Uiso is not recomputed here; the copy takes the source's value even if setUAni had changed
    // the source's tensor without updating it.
    setUAni(source->uAni());
}

std::shared_ptr<TQThermalEllipsoidUij> TQThermalEllipsoidUij::create()
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoidUij>();
    ellipsoid->init();
    return ellipsoid;
}

std::shared_ptr<TQThermalEllipsoidUij> TQThermalEllipsoidUij::createWithUij(const MatrixRec &uij)
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoidUij>();
    ellipsoid->initWithUij(uij);
    return ellipsoid;
}

std::shared_ptr<TQThermalEllipsoid> TQThermalEllipsoidUij::copyWithZone() const
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoidUij>();
    ellipsoid->initWithThermalEllipsoid(*this);
    return ellipsoid;
}

bool TQThermalEllipsoidUij::isTensorValid(const MatrixRec &tensor)
{
    return TQAnisotropicThermalEllipsoid::isTensorValid(tensor);
}

bool TQThermalEllipsoidUij::isValid() const
{
    return isTensorValid(uAni());
}

// The getters narrow to float, so reading a component and setting it back can lose digits of the
// stored double.
float TQThermalEllipsoidUij::u1() const { return tensorComponent(uAni(), 1); }
float TQThermalEllipsoidUij::u2() const { return tensorComponent(uAni(), 2); }
float TQThermalEllipsoidUij::u3() const { return tensorComponent(uAni(), 3); }
float TQThermalEllipsoidUij::u4() const { return tensorComponent(uAni(), 4); }
float TQThermalEllipsoidUij::u5() const { return tensorComponent(uAni(), 5); }
float TQThermalEllipsoidUij::u6() const { return tensorComponent(uAni(), 6); }

// uAni() returns a copy, so the edited tensor has to be stored back before Uiso is recomputed.
// Changing component 1 of a diagonal 0.02, 0.04, 0.06 to 0.05 moves Uiso from 0.04 to 0.05.
// Components 4 to 6 leave the trace, and so the mean, unchanged.
void TQThermalEllipsoidUij::setComponent(int component, float value)
{
    MatrixRec tensor = uAni();
    setTensorComponent(&tensor, component, value);
    setUAni(tensor);
    setUIso(uIsoEquivalent());
}

void TQThermalEllipsoidUij::setU1(float value) { setComponent(1, value); }
void TQThermalEllipsoidUij::setU2(float value) { setComponent(2, value); }
void TQThermalEllipsoidUij::setU3(float value) { setComponent(3, value); }
void TQThermalEllipsoidUij::setU4(float value) { setComponent(4, value); }
void TQThermalEllipsoidUij::setU5(float value) { setComponent(5, value); }
void TQThermalEllipsoidUij::setU6(float value) { setComponent(6, value); }

double TQThermalEllipsoidUij::uIsoEquivalent() const
{
    return meanEigenvalue(uAni());
}

MatrixRec TQThermalEllipsoidUij::betaijWithAStar_bStar_cStar(double aStar, double bStar, double cStar) const
{
    return TQAnisotropicThermalEllipsoid::betaijWithUij_aStar_bStar_cStar(uAni(), aStar, bStar, cStar);
}

MatrixRec TQThermalEllipsoidUij::principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(const MatrixRec &direct,
                                                                                        const MatrixRec &reciprocal,
                                                                                        double cFactor) const
{
    const MatrixRec uij = uAni();

    // The tensor in the orthogonal frame: (R^T)^-1 U R^-1. Without those
    // inverses there is no tensor to decompose, which is reported below as
    // an invalid tensor (all eigenvalues 0) rather than read unset.
    VectorRec eigenvalues;
    // Gives the eigenvectors a defined value for the case where an inverse is missing and the
    // decomposition is skipped.
    MatrixRec eigenvectors = matrixIdentity();
    MatrixRec reciprocalInverse;
    MatrixRec reciprocalTransposeInverse;
    if (matrixInverse(reciprocal, &reciprocalInverse)
        && matrixInverse(matrixTranspose(reciprocal), &reciprocalTransposeInverse)) {
        const MatrixRec orthogonal = matrixMultiply(reciprocalTransposeInverse, matrixMultiply(uij, reciprocalInverse));
        symmetricEigenDecomposition(orthogonal, &eigenvalues, &eigenvectors);
    }

    // Zero is refused along with negative values, as it would flatten the ellipsoid. One bad
    // eigenvalue replaces all three, so the result is a sphere and not a partly corrected shape.
    if (eigenvalues.x <= 0.0 || eigenvalues.y <= 0.0 || eigenvalues.z <= 0.0) {
        TQLog::processLog(QStringLiteral("WARNING! Invalid thermal ellipsoid tensor:\n") + matrixRecDescription(&uij)
                          + QStringLiteral("\n")
                          + QString::asprintf("Eigenvalues must all be positive and non-zero! (%.5f %.5f %.5f)",
                                              eigenvalues.x, eigenvalues.y, eigenvalues.z)
                          + QStringLiteral("\n"));
        // Uiso is normally the mean of the eigenvalues, so it can be positive while one of them is
        // not: 0.05, 0.04 and -0.03 give a sphere of 0.02. If the mean is not positive either, 0.1
        // keeps the square root below real and the sphere visible.
        const double sphere = uIso() > 0.0 ? uIso() : 0.1;
        eigenvalues = VectorRec(sphere, sphere, sphere);
        eigenvectors = matrixIdentity();
    }

    MatrixRec directInverse;
    if (!matrixInverse(direct, &directInverse))
        return matrixIdentity();

    MatrixRec semiAxes;
    for (int i = 0; i < 3; ++i) {
        // The square root turns a mean-square displacement into a length: an eigenvalue of 0.04
        // with cFactor 1.5 gives a semi-axis of 0.3. The eigenvectors are columns, hence the
        // swapped indices that lay them out as rows.
        const double length = cFactor * std::sqrt(eigenvalues.xyz[i]);
        for (int j = 0; j < 3; ++j)
            semiAxes.m[i][j] = length * eigenvectors.m[j][i];
    }
    // The axes are rows, so multiplying by the transposed inverse on the right equals applying the
    // inverse to each axis as a column. For a sphere this gives the same matrix as the base class
    // does.
    return matrixMultiply(semiAxes, matrixTranspose(directInverse));
}

bool TQThermalEllipsoidUij::isAnisotropic() const
{
    return true;
}

QString TQThermalEllipsoidUij::description() const
{
    return tensorDescription("Uij", uAni());
}

void TQThermalEllipsoidUij::encodeWithCoder(TQKeyedArchiver &coder) const
{
    // The base stores Uiso under its own key, next to the tensor's u1 to u6.
    TQThermalEllipsoid::encodeWithCoder(coder);
    encodeTensor(coder, uAni(), QStringLiteral("u"));
}

// Uiso comes from the archive and is not derived from the decoded tensor, so the stored pair is
// restored as written.
void TQThermalEllipsoidUij::initWithCoder(TQKeyedUnarchiver &coder)
{
    TQThermalEllipsoid::initWithCoder(coder);
    setUAni(decodeTensor(coder, QStringLiteral("u")));
}
