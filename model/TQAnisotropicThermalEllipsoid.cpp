/*
 * Keeps an anisotropic displacement tensor in its dimensionless form and derives U values and
 * temperature factors from it on demand. Each initialiser lets the base class set its part first
 * and then stores the tensor; the create functions wrap an initialiser and turn its refusal into a
 * null pointer. Tensors given at creation are tested, while those stored later by setters,
 * blending, scaling, rotation or decoding are not, so isValid has to be asked again after such
 * changes. Conversions to and from U need the reciprocal cell lengths, which the object does not
 * keep.
 */
#include "model/TQAnisotropicThermalEllipsoid.h"

#include "foundation/MatrixMath.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPiSquared = 2.0 * std::numbers::pi * std::numbers::pi;

} // namespace

void TQAnisotropicThermalEllipsoid::init()
{
    TQThermalEllipsoid::init();
    setBAni(matrixIdentity());
}

bool TQAnisotropicThermalEllipsoid::initWithBetaij(const MatrixRec &betaij)
{
    // Tested before the base is touched, so a refused tensor leaves the object as it was.
    if (!isTensorValid(betaij))
        return false;
    TQThermalEllipsoid::init();
    setBAni(betaij);
    return true;
}

bool TQAnisotropicThermalEllipsoid::initWithUij_aStar_bStar_cStar(const MatrixRec &uij, double aStar, double bStar,
                                                                  double cStar)
{
    if (!isTensorValid(uij))
        return false;
    TQThermalEllipsoid::init();
    setBAni(betaijWithUij_aStar_bStar_cStar(uij, aStar, bStar, cStar));
    // Has to follow setBAni: the equivalent value is computed from the stored tensor.
    setUIso(uIsoEquivalentWithAStar_bStar_cStar(aStar, bStar, cStar));
    return true;
}

void TQAnisotropicThermalEllipsoid::initWithThermalEllipsoid(const TQThermalEllipsoid &ellipsoid)
{
    const auto *source = dynamic_cast<const TQAnisotropicThermalEllipsoid *>(&ellipsoid);
    if (source == nullptr)
        throw TQInternalInconsistency(QStringLiteral("TQAnisotropicThermalEllipsoid copied from an ellipsoid of another kind"));
    TQThermalEllipsoid::initWithThermalEllipsoid(ellipsoid);
    setBAni(source->bAni());
}

bool TQAnisotropicThermalEllipsoid::initWithThermalEllipsoidA_thermalEllipsoidB_fractionA(
    const TQAnisotropicThermalEllipsoid *a, const TQAnisotropicThermalEllipsoid *b, double fractionA)
{
    if (!TQThermalEllipsoid::initWithThermalEllipsoidA_thermalEllipsoidB_fractionA(a, b, fractionA))
        return false;
    MatrixRec tensor = bAni();
    const MatrixRec tensorA = a->bAni();
    const MatrixRec tensorB = b->bAni();
    // Read and stored through the single-precision components.
    for (int component = 1; component <= 6; ++component) {
        // With fractionA 0.25, components 0.004 and 0.008 blend to 0.007. The sum is taken in
        // double and rounded to float for storing.
        const float value = float(fractionA * tensorComponent(tensorA, component)
                                  + (1.0 - fractionA) * tensorComponent(tensorB, component));
        setTensorComponent(&tensor, component, value);
    }
    setBAni(tensor);
    return true;
}

std::shared_ptr<TQAnisotropicThermalEllipsoid> TQAnisotropicThermalEllipsoid::create()
{
    auto ellipsoid = std::make_shared<TQAnisotropicThermalEllipsoid>();
    ellipsoid->init();
    return ellipsoid;
}

std::shared_ptr<TQAnisotropicThermalEllipsoid> TQAnisotropicThermalEllipsoid::createWithBetaij(const MatrixRec &betaij)
{
    auto ellipsoid = std::make_shared<TQAnisotropicThermalEllipsoid>();
    if (!ellipsoid->initWithBetaij(betaij))
        return nullptr;
    return ellipsoid;
}

std::shared_ptr<TQAnisotropicThermalEllipsoid> TQAnisotropicThermalEllipsoid::createWithUij_aStar_bStar_cStar(
    const MatrixRec &uij, double aStar, double bStar, double cStar)
{
    auto ellipsoid = std::make_shared<TQAnisotropicThermalEllipsoid>();
    if (!ellipsoid->initWithUij_aStar_bStar_cStar(uij, aStar, bStar, cStar))
        return nullptr;
    return ellipsoid;
}

std::shared_ptr<TQAnisotropicThermalEllipsoid>
TQAnisotropicThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(
    const TQAnisotropicThermalEllipsoid *a, const TQAnisotropicThermalEllipsoid *b, double fractionA)
{
    auto ellipsoid = std::make_shared<TQAnisotropicThermalEllipsoid>();
    if (!ellipsoid->initWithThermalEllipsoidA_thermalEllipsoidB_fractionA(a, b, fractionA))
        return nullptr;
    return ellipsoid;
}

std::shared_ptr<TQThermalEllipsoid> TQAnisotropicThermalEllipsoid::copyWithZone() const
{
    auto ellipsoid = std::make_shared<TQAnisotropicThermalEllipsoid>();
    ellipsoid->initWithThermalEllipsoid(*this);
    return ellipsoid;
}

bool TQAnisotropicThermalEllipsoid::isTensorValid(const MatrixRec &tensor)
{
    // Both parts are needed: a diagonal of -1, -1, 1 has determinant 1 but fails on m11, and a
    // unit diagonal with m12 and m21 of 2 has determinant -3. A NaN fails too, as its comparisons
    // are false.
    return matrixDeterminant(tensor) > 0.0 && tensor.m11 > 0.0 && tensor.m22 > 0.0 && tensor.m33 > 0.0;
}

bool TQAnisotropicThermalEllipsoid::isValid() const
{
    return isTensorValid(bAni());
}

float TQAnisotropicThermalEllipsoid::b1() const { return tensorComponent(bAni(), 1); }
float TQAnisotropicThermalEllipsoid::b2() const { return tensorComponent(bAni(), 2); }
float TQAnisotropicThermalEllipsoid::b3() const { return tensorComponent(bAni(), 3); }
float TQAnisotropicThermalEllipsoid::b4() const { return tensorComponent(bAni(), 4); }
float TQAnisotropicThermalEllipsoid::b5() const { return tensorComponent(bAni(), 5); }
float TQAnisotropicThermalEllipsoid::b6() const { return tensorComponent(bAni(), 6); }

void TQAnisotropicThermalEllipsoid::setComponent(int component, float value)
{
    // bAni returns a copy, so the changed tensor has to be stored back whole; the components not
    // being set stay unrounded.
    MatrixRec tensor = bAni();
    setTensorComponent(&tensor, component, value);
    setBAni(tensor);
}

void TQAnisotropicThermalEllipsoid::setB1(float value) { setComponent(1, value); }
void TQAnisotropicThermalEllipsoid::setB2(float value) { setComponent(2, value); }
void TQAnisotropicThermalEllipsoid::setB3(float value) { setComponent(3, value); }
void TQAnisotropicThermalEllipsoid::setB4(float value) { setComponent(4, value); }
void TQAnisotropicThermalEllipsoid::setB5(float value) { setComponent(5, value); }
void TQAnisotropicThermalEllipsoid::setB6(float value) { setComponent(6, value); }

MatrixRec TQAnisotropicThermalEllipsoid::betaijWithUij_aStar_bStar_cStar(const MatrixRec &uij, double aStar,
                                                                         double bStar, double cStar)
{
    const double reciprocal[3] = {aStar, bStar, cStar};
    MatrixRec betaij;
    // Row and column each bring their own reciprocal length. With 0.1 for all three and U11 = 0.05
    // the result is 19.74 x 0.01 x 0.05, about 0.0099.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            betaij.m[i][j] = kTwoPiSquared * reciprocal[i] * reciprocal[j] * uij.m[i][j];
    return betaij;
}

MatrixRec TQAnisotropicThermalEllipsoid::uijWithAStar_bStar_cStar(double aStar, double bStar, double cStar) const
{
    const double reciprocal[3] = {aStar, bStar, cStar};
    const MatrixRec betaij = bAni();
    MatrixRec uij;
    // Undoes the conversion element by element, so all three lengths must be non-zero.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            uij.m[i][j] = betaij.m[i][j] / (kTwoPiSquared * reciprocal[i] * reciprocal[j]);
    return uij;
}

double TQAnisotropicThermalEllipsoid::uIsoEquivalentWithAStar_bStar_cStar(double aStar, double bStar,
                                                                          double cStar) const
{
    // The average is taken in U, since the beta axes are scaled by lengths that may differ.
    return meanEigenvalue(uijWithAStar_bStar_cStar(aStar, bStar, cStar));
}

void TQAnisotropicThermalEllipsoid::scaleWithFactor(double factor)
{
    TQThermalEllipsoid::scaleWithFactor(factor);
    // The factor multiplies mean-square displacements, so 4 doubles the lengths of the ellipsoid's
    // axes.
    setBAni(matrixScale(bAni(), factor));
}

bool TQAnisotropicThermalEllipsoid::isAnisotropic() const
{
    return true;
}

// The unnamed spacing is not needed: beta already contains the cell's reciprocal lengths.
double TQAnisotropicThermalEllipsoid::temperatureFactorWithH_K_L_dSpacing(int32_t h, int32_t k, int32_t l,
                                                                         double) const
{
    const MatrixRec b = bAni();
    const double x = h;
    const double y = k;
    const double z = l;
    // Off-diagonal terms count twice because the symmetric tensor holds each of them twice. For h
    // = 2, k = l = 0 and m11 = 0.01 this is exp(-0.04), about 0.96; the indices 0 0 0 give 1.
    return std::exp(-(b.m11 * x * x + b.m22 * y * y + b.m33 * z * z + 2.0 * b.m12 * x * y + 2.0 * b.m13 * x * z
                      + 2.0 * b.m23 * y * z));
}

void TQAnisotropicThermalEllipsoid::rotateWithMatrix(MatrixRec rotation)
{
    // A pure rotation leaves the determinant and eigenvalues alone; a matrix that also scales
    // would change the size of the ellipsoid.
    setBAni(matrixMultiply(matrixTranspose(rotation), matrixMultiply(bAni(), rotation)));
}

QString TQAnisotropicThermalEllipsoid::description() const
{
    return tensorDescription("Bij", bAni());
}

void TQAnisotropicThermalEllipsoid::encodeWithCoder(TQKeyedArchiver &coder) const
{
    TQThermalEllipsoid::encodeWithCoder(coder);
    encodeTensor(coder, bAni(), QStringLiteral("b"));
}

void TQAnisotropicThermalEllipsoid::initWithCoder(TQKeyedUnarchiver &coder)
{
    TQThermalEllipsoid::initWithCoder(coder);
    // The key has to match the one used in encodeWithCoder; with a different one, archives already
    // saved would no longer supply the tensor.
    setBAni(decodeTensor(coder, QStringLiteral("b")));
}
