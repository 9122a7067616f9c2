/*
 * Reduces a displacement to one stored number, Uiso, and computes Biso, the temperature factor and
 * the semi-axes from it on each call. The static creators build an object with Uiso 0 and then run
 * one initialiser, which sets the value through setUIso. The tensor helpers at the end touch no
 * object state: they give derived kinds one shared numbering of the six independent components, so
 * that access, archiving and averaging agree on it.
 */
#include "model/TQThermalEllipsoid.h"

#include "foundation/EigenDecomposition.h"
#include "foundation/MatrixMath.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <cmath>
#include <numbers>

namespace {

// Factor between the two scales, Biso = 8 pi^2 Uiso, about 78.96; a Uiso of 0.1 is a Biso of about
// 7.90.
constexpr double kEightPiSquared = 8.0 * std::numbers::pi * std::numbers::pi;

} // namespace

void TQThermalEllipsoid::init()
{
    setUIso(0.1);
}

void TQThermalEllipsoid::initWithUiso(double uIso)
{
    setUIso(uIso);
}

void TQThermalEllipsoid::initWithBiso(double bIso)
{
    setUIso(bIso / kEightPiSquared);
}

void TQThermalEllipsoid::initWithThermalEllipsoid(const TQThermalEllipsoid &ellipsoid)
{
    setUIso(ellipsoid.uIso());
}

// Linear mix of the two Uiso values: 0.04 and 0.08 with fractionA 0.25 give 0.01 + 0.06 = 0.07.
// The fraction is not clamped, so a value outside 0..1 extrapolates. On a null argument Uiso stays
// as it was.
bool TQThermalEllipsoid::initWithThermalEllipsoidA_thermalEllipsoidB_fractionA(const TQThermalEllipsoid *a,
                                                                              const TQThermalEllipsoid *b,
                                                                              double fractionA)
{
    if (a == nullptr || b == nullptr)
        return false;
    setUIso(fractionA * a->uIso() + (1.0 - fractionA) * b->uIso());
    return true;
}

std::shared_ptr<TQThermalEllipsoid> TQThermalEllipsoid::create()
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoid>();
    ellipsoid->init();
    return ellipsoid;
}

std::shared_ptr<TQThermalEllipsoid> TQThermalEllipsoid::createWithUiso(double uIso)
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoid>();
    ellipsoid->initWithUiso(uIso);
    return ellipsoid;
}

std::shared_ptr<TQThermalEllipsoid> TQThermalEllipsoid::createWithBiso(double bIso)
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoid>();
    ellipsoid->initWithBiso(bIso);
    return ellipsoid;
}

// Turns the initialiser's false into a null pointer, so callers must test the result before using
// it.
std::shared_ptr<TQThermalEllipsoid> TQThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(
    const TQThermalEllipsoid *a, const TQThermalEllipsoid *b, double fractionA)
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoid>();
    if (!ellipsoid->initWithThermalEllipsoidA_thermalEllipsoidB_fractionA(a, b, fractionA))
        return nullptr;
    return ellipsoid;
}

// Virtual because a copy made through a base pointer has to keep its kind; a derived class with
// more state must override it, or the copy would hold Uiso alone.
std::shared_ptr<TQThermalEllipsoid> TQThermalEllipsoid::copyWithZone() const
{
    auto ellipsoid = std::make_shared<TQThermalEllipsoid>();
    ellipsoid->initWithThermalEllipsoid(*this);
    return ellipsoid;
}

double TQThermalEllipsoid::bIso() const
{
    return kEightPiSquared * uIso();
}

void TQThermalEllipsoid::scaleWithFactor(double factor)
{
    setUIso(uIso() * factor);
}

bool TQThermalEllipsoid::isAnisotropic() const
{
    return false;
}

// With Uiso 0.05 and dSpacing 1 the exponent is -78.96 * 0.05 / 4, about -0.987, and the factor
// about 0.373. The spacing must not be zero, since its square is the divisor.
double TQThermalEllipsoid::temperatureFactorWithH_K_L_dSpacing(int32_t, int32_t, int32_t, double dSpacing) const
{
    // exp(-Biso / (4 d^2)); the reflection's indices play no part for a sphere.
    return std::exp(kEightPiSquared * uIso() * (-0.25) / (dSpacing * dSpacing));
}

MatrixRec TQThermalEllipsoid::principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(const MatrixRec &direct,
                                                                                      const MatrixRec &,
                                                                                      double cFactor) const
{
    MatrixRec inverse;
    // The identity returned for a singular matrix ignores both cFactor and Uiso, and nothing else
    // tells the caller of the failure.
    if (!matrixInverse(direct, &inverse))
        return matrixIdentity();
    // Each orthogonal unit axis of length c*sqrt(Uiso), turned into cell fractions.
    const double length = cFactor * std::sqrt(uIso());
    MatrixRec axes;
    // The swapped indices put column i of the inverse, which is the inverse applied to unit axis
    // i, into row i. For a cubic cell of edge 10, Uiso 0.04 and cFactor 1.5, the length is 0.3 and
    // row 0 becomes (0.03, 0, 0).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            axes.m[i][j] = length * inverse.m[j][i];
    return axes;
}

QString TQThermalEllipsoid::description() const
{
    return QString::asprintf("Isotropic Thermal Ellipsoid, Uiso = %8.4f", uIso());
}

void TQThermalEllipsoid::encodeWithCoder(TQKeyedArchiver &coder) const
{
    coder.encodeDouble(uIso(), QStringLiteral("uIso"));
}

void TQThermalEllipsoid::initWithCoder(TQKeyedUnarchiver &coder)
{
    setUIso(coder.decodeDoubleForKey(QStringLiteral("uIso")));
}

namespace {

struct TensorIndex {
    int row;
    int column;
};

// Indexed directly by the 1-based component number, so entry 0 is only a filler. Component 4, for
// example, gives row 1, column 2, which is element 23.
constexpr TensorIndex kComponentIndex[7] = {{0, 0}, {0, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};

} // namespace

// The component is not range-checked and must lie within the table. The result is narrowed to
// float although the tensor is held in double.
float TQThermalEllipsoid::tensorComponent(const MatrixRec &tensor, int component)
{
    const TensorIndex index = kComponentIndex[component];
    return float(tensor.m[index.row][index.column]);
}

// Writing the mirrored element keeps the tensor symmetric, which meanEigenvalue relies on. For
// components 1 to 3 both writes hit the same diagonal element.
void TQThermalEllipsoid::setTensorComponent(MatrixRec *tensor, int component, double value)
{
    const TensorIndex index = kComponentIndex[component];
    tensor->m[index.row][index.column] = value;
    tensor->m[index.column][index.row] = value;
}

void TQThermalEllipsoid::encodeTensor(TQKeyedArchiver &coder, const MatrixRec &tensor, const QString &prefix)
{
    // Reads the elements directly because tensorComponent would round them to float. Only one of
    // each mirrored pair is stored.
    for (int component = 1; component <= 6; ++component) {
        const TensorIndex index = kComponentIndex[component];
        coder.encodeDouble(tensor.m[index.row][index.column], prefix + QString::number(component));
    }
}

MatrixRec TQThermalEllipsoid::decodeTensor(TQKeyedUnarchiver &coder, const QString &prefix)
{
    MatrixRec tensor;
    // Going through setTensorComponent restores the mirrored elements, so the six stored values
    // fill all nine places.
    for (int component = 1; component <= 6; ++component)
        setTensorComponent(&tensor, component, coder.decodeDoubleForKey(prefix + QString::number(component)));
    return tensor;
}

QString TQThermalEllipsoid::tensorDescription(const char *name, const MatrixRec &t)
{
    return QString::asprintf("%s [[%8.4f  %8.4f  %8.4f] [%8.4f  %8.4f  %8.4f] [%8.4f  %8.4f  %8.4f]]", name, t.m11,
                             t.m12, t.m13, t.m21, t.m22, t.m23, t.m31, t.m32, t.m33);
}

double TQThermalEllipsoid::meanEigenvalue(const MatrixRec &symmetricTensor)
{
    VectorRec eigenvalues;
    MatrixRec eigenvectors;
    symmetricEigenDecomposition(symmetricTensor, &eigenvalues, &eigenvectors);
    return (eigenvalues.x + eigenvalues.y + eigenvalues.z) / 3.0;
}
