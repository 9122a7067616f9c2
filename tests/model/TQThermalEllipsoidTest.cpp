/*
 * Checks three kinds of thermal ellipsoid: an isotropic one holding Uiso, and two that add a beta
 * or a U tensor. The tests cover conversion between the quantities, temperature factors,
 * probability scales, principal axes, archiving and the kind number given to the interface.
 * Expected values come from closed formulas or, for the probability table, from a numerical
 * inversion done here. Tests that provoke a warning hold a LogCapture, which replaces the
 * process-wide log sink for the length of its scope.
 */
#include "structure/TQBindingCatalogue.h"
#include "model/TQAnisotropicThermalEllipsoid.h"
#include "model/TQThermalEllipsoid.h"
#include "model/TQThermalEllipsoidUij.h"

#include "foundation/MatrixMath.h"
#include "foundation/TQValueTransformer.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQInternalInconsistency.h"
#include "platform/TQLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

MatrixRec diagonal(double a, double b, double c)
{
    return matrixMake(a, 0, 0, 0, b, 0, 0, 0, c);
}

// A tolerance of 0.0 demands exact equality, which several callers use. Failures name the element
// by one-based row and column, so "element 12" is m12.
void expectMatrixNear(const MatrixRec &actual, const MatrixRec &expected, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i + 1 << j + 1;
}

// The chi distribution with three degrees of freedom.
double chi3Probability(double c)
{
    // This is the cumulative form: the chance that a vector with three independent standard normal
    // components is no longer than c. At c = 1.5382 it gives 0.5.
    return std::erf(c / std::sqrt(2.0)) - std::sqrt(2.0 / std::numbers::pi) * c * std::exp(-c * c / 2.0);
}

// Inverts chi3Probability by bisection, which works because the probability grows steadily with c.
// The upper limit of 10 is ample: what lies beyond it is around 1e-21, while the largest
// probability asked for is 0.9999999.
double chi3Radius(double probability)
{
    double low = 0.0;
    double high = 10.0;
    // 200 halvings go far beyond the precision of a double, so no convergence test is needed.
    for (int step = 0; step < 200; ++step) {
        const double middle = 0.5 * (low + high);
        (chi3Probability(middle) < probability ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

// Collects log messages while it lives and puts the earlier sink back when destroyed. Nested
// captures must end in reverse order, or an outdated sink would be restored.
class LogCapture
{
public:
    LogCapture()
    {
        // The sink keeps a pointer to this object, so the capture must stay where it was
        // constructed until its destructor has run.
        m_previous = TQLog::setProcessLogSink([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { TQLog::setProcessLogSink(m_previous); }
    QStringList lines;

private:
    TQLog::Sink m_previous;
};

} // namespace

TEST(TQThermalEllipsoidTest, IsotropicValuesAndTemperatureFactor)
{
    EXPECT_DOUBLE_EQ(TQThermalEllipsoid::create()->uIso(), 0.1);
    // B = 8 pi^2 U, so a B of 8 pi^2 means a U of 1, and a U of 0.05 gives 78.957 * 0.05 = 3.9478.
    EXPECT_NEAR(TQThermalEllipsoid::createWithBiso(8.0 * std::numbers::pi * std::numbers::pi)->uIso(), 1.0, 1e-15);
    EXPECT_NEAR(TQThermalEllipsoid::createWithUiso(0.05)->bIso(), 3.9478, 5e-5);

    auto ellipsoid = TQThermalEllipsoid::createWithUiso(0.05);
    // The factor is exp(-B / (4 d^2)): with B = 3.9478 and d = 1 that is exp(-0.98696) = 0.37271.
    // The indices play no part, so the next check changes them and expects an identical result.
    EXPECT_NEAR(ellipsoid->temperatureFactorWithH_K_L_dSpacing(1, 2, 3, 1.0), 0.37271, 5e-6);
    EXPECT_EQ(ellipsoid->temperatureFactorWithH_K_L_dSpacing(1, 2, 3, 1.0),
              ellipsoid->temperatureFactorWithH_K_L_dSpacing(7, 0, -4, 1.0));
    EXPECT_EQ(ellipsoid->description(), QStringLiteral("Isotropic Thermal Ellipsoid, Uiso =   0.0500"));
}

TEST(TQThermalEllipsoidTest, InterpolationNeedsBothEllipsoids)
{
    auto a = TQThermalEllipsoid::createWithUiso(0.02);
    auto b = TQThermalEllipsoid::createWithUiso(0.06);
    // The fraction is the weight of the first ellipsoid: 0.25 * 0.02 + 0.75 * 0.06 = 0.05. If
    // either one is missing the result is null, even though the other could stand in for it.
    auto between = TQThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(a.get(), b.get(), 0.25);
    ASSERT_TRUE(between);
    EXPECT_NEAR(between->uIso(), 0.05, 1e-15);
    EXPECT_FALSE(TQThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(a.get(), nullptr, 0.5));
    EXPECT_FALSE(TQThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(nullptr, b.get(), 0.5));
}

// Values are looked up, not interpolated: 0.904 returns 2.5003, the entry for 0.90. Below the
// first entry, 0.01, and above the last, 0.9999999, the lookup stays at the end of the table, so
// 0, -3 and 7 are all accepted.
TEST(TQThermalEllipsoidTest, ProbabilityTableSamplesAndClamping)
{
    const struct {
        double probability;
        double scale;
    } cases[] = {{0.5, 1.5382}, {0.904, 2.5003}, {0.0, 0.3389}, {-3.0, 0.3389}, {1.0, 5.9503}, {7.0, 5.9503},
                 {0.01, 0.3389}, {0.2, 1.0026}, {0.95, 2.7955}, {0.99, 3.3682}, {0.999, 4.0331}};
    for (const auto &c : cases)
        EXPECT_NEAR(TQThermalEllipsoid::criticalValueForProbability(c.probability), c.scale, 1e-6) << c.probability;
}

TEST(TQThermalEllipsoidTest, EveryProbabilityRowFollowsTheChi3Distribution)
{
    // Lists the probabilities of the rows: 99 in steps of 0.01, nine from 0.991, nine from 0.9991
    // and three closer to 1, which makes 120. Dividing an integer afresh each time avoids the
    // rounding drift that repeated addition would build up.
    std::vector<double> probabilities;
    for (int k = 1; k <= 99; ++k)
        probabilities.push_back(k / 100.0);
    for (int k = 1; k <= 9; ++k)
        probabilities.push_back(0.99 + k / 1000.0);
    for (int k = 1; k <= 9; ++k)
        probabilities.push_back(0.999 + k / 10000.0);
    probabilities.insert(probabilities.end(), {0.99999, 0.999999, 0.9999999});
    ASSERT_EQ(probabilities.size(), 120u);

    for (double p : probabilities) {
        // Four decimals of the exact radius, within the table's single precision.
        EXPECT_NEAR(TQThermalEllipsoid::criticalValueForProbability(p), chi3Radius(p), 5e-5 + 1e-6) << p;
    }
}

TEST(TQThermalEllipsoidTest, TensorValidity)
{
    EXPECT_FALSE(TQAnisotropicThermalEllipsoid::isTensorValid(diagonal(1, 1, 0)));
    // The determinant of this tensor is 1 * -1 * -1 = 1, so a test of the determinant alone would
    // accept it. Validity needs all three eigenvalues above zero, which also rules out the zero in
    // the case before.
    EXPECT_FALSE(TQAnisotropicThermalEllipsoid::isTensorValid(diagonal(1, -1, -1)));
    EXPECT_TRUE(TQAnisotropicThermalEllipsoid::isTensorValid(diagonal(0.01, 0.02, 0.03)));
    EXPECT_FALSE(TQThermalEllipsoidUij::isTensorValid(diagonal(1, -1, -1)));
    EXPECT_FALSE(TQAnisotropicThermalEllipsoid::createWithBetaij(diagonal(1, -1, -1)));
    EXPECT_FALSE(TQAnisotropicThermalEllipsoid::createWithUij_aStar_bStar_cStar(diagonal(1, 1, 0), 0.1, 0.1, 0.1));

    auto valid = TQAnisotropicThermalEllipsoid::createWithBetaij(diagonal(0.01, 0.02, 0.03));
    ASSERT_TRUE(valid);
    // Creating from beta values leaves Uiso at the default of 0.1 and does not derive it from the
    // tensor. Creating from U values, as in the next test, does derive it.
    EXPECT_DOUBLE_EQ(valid->uIso(), 0.1);
    EXPECT_TRUE(valid->isValid());
}

TEST(TQThermalEllipsoidTest, BetaAndUConversionsRoundTrip)
{
    // The arguments run 11, 22, 33, 23, 13, 12, so the last one, 0.003, is U12.
    const MatrixRec uij = symmetricMatrixMake(0.012, 0.015, 0.02, 0.001, -0.002, 0.003);
    auto ellipsoid = TQAnisotropicThermalEllipsoid::createWithUij_aStar_bStar_cStar(uij, 0.11, 0.13, 0.07);
    ASSERT_TRUE(ellipsoid);
    expectMatrixNear(ellipsoid->uijWithAStar_bStar_cStar(0.11, 0.13, 0.07), uij, 1e-15);
    // Beta12 = 2 pi^2 a* b* U12 = 19.739 * 0.11 * 0.13 * 0.003, about 8.47e-4. The way back
    // divides by the same products, so both calls need the same reciprocal lengths.
    EXPECT_NEAR(ellipsoid->bAni().m12, 2.0 * std::numbers::pi * std::numbers::pi * 0.11 * 0.13 * 0.003, 1e-17);
    // Uiso of the U tensor: the mean of its eigenvalues, that is its trace / 3.
    EXPECT_NEAR(ellipsoid->uIso(), (0.012 + 0.015 + 0.02) / 3.0, 1e-12);
}

TEST(TQThermalEllipsoidTest, ComponentAccessorsWriteBothHalves)
{
    // Components 4, 5 and 6 stand for 23, 13 and 12, and a setter writes the mirrored element too,
    // which keeps the tensor symmetric. The values are powers of two, exact in single and double
    // precision, so plain equality is fair.
    auto beta = TQAnisotropicThermalEllipsoid::create();
    beta->setB4(0.5f);
    beta->setB5(0.25f);
    beta->setB6(0.125f);
    const MatrixRec b = beta->bAni();
    EXPECT_EQ(b.m23, 0.5);
    EXPECT_EQ(b.m32, 0.5);
    EXPECT_EQ(b.m13, 0.25);
    EXPECT_EQ(b.m31, 0.25);
    EXPECT_EQ(b.m12, 0.125);
    EXPECT_EQ(b.m21, 0.125);
    EXPECT_EQ(beta->b4(), 0.5f);

    beta->setB1(0.1f);
    // 0.1 has no exact binary form, so the stored double is the widened float and not the double
    // 0.1.
    EXPECT_EQ(beta->bAni().m11, double(0.1f));
    EXPECT_EQ(beta->b1(), 0.1f);
}

TEST(TQThermalEllipsoidTest, AnisotropicTemperatureFactorScaleAndRotation)
{
    auto identity = TQAnisotropicThermalEllipsoid::create();
    // A fresh ellipsoid holds the identity as its beta tensor, so (1, 1, 1) gives exp(-(1 + 1 +
    // 1)). The spacing is not used by this kind, which is why 0.0 can be passed.
    EXPECT_NEAR(identity->temperatureFactorWithH_K_L_dSpacing(1, 1, 1, 0.0), std::exp(-3.0), 1e-15);

    auto tensor = TQAnisotropicThermalEllipsoid::createWithBetaij(symmetricMatrixMake(0.01, 0.02, 0.03, 0.001, 0.002, 0.003));
    ASSERT_TRUE(tensor);
    // The exponent is the sum of beta_ij h_i h_j, with off-diagonal terms counted twice. Here 0.01
    // + 0.08 + 0.27 - 0.012 + 0.012 - 0.012 = 0.348, so the factor is about 0.706.
    EXPECT_NEAR(tensor->temperatureFactorWithH_K_L_dSpacing(1, -2, 3, 99.0),
                std::exp(-(0.01 + 0.08 + 0.27 + 2 * 0.003 * -2 + 2 * 0.002 * 3 + 2 * 0.001 * -6)), 1e-15);

    // Scaling acts on Uiso and the tensor alike: 0.1 becomes 0.2 and beta33 goes from 0.03 to
    // 0.06.
    tensor->scaleWithFactor(2.0);
    EXPECT_DOUBLE_EQ(tensor->uIso(), 0.2);
    EXPECT_DOUBLE_EQ(tensor->bAni().m33, 0.06);

    // A quarter turn about z swaps the roles of x and y.
    auto rotated = TQAnisotropicThermalEllipsoid::createWithBetaij(diagonal(1, 2, 3));
    rotated->rotateWithMatrix(matrixMake(0, -1, 0, 1, 0, 0, 0, 0, 1));
    // The rotation holds just 0, 1 and -1, so the products are exact and no tolerance is needed.
    expectMatrixNear(rotated->bAni(), diagonal(2, 1, 3), 0.0);
}

TEST(TQThermalEllipsoidTest, AnisotropicInterpolationGoesThroughSinglePrecision)
{
    auto a = TQAnisotropicThermalEllipsoid::createWithBetaij(symmetricMatrixMake(0.01, 0.02, 0.03, 0.0, 0.0, 0.004));
    auto b = TQAnisotropicThermalEllipsoid::createWithBetaij(symmetricMatrixMake(0.03, 0.04, 0.05, 0.0, 0.0, 0.0));
    auto between = TQAnisotropicThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(a.get(), b.get(), 0.5);
    ASSERT_TRUE(between);
    // The inputs are narrowed to float, blended in double and narrowed again. The expected value
    // repeats these steps, since a blend done purely in double would differ in the last digits and
    // fail the exact comparison.
    EXPECT_EQ(between->bAni().m11, double(float(0.5 * double(0.01f) + 0.5 * double(0.03f))));
    EXPECT_EQ(between->bAni().m21, between->bAni().m12);
    EXPECT_FALSE(TQAnisotropicThermalEllipsoid::createWithThermalEllipsoidA_thermalEllipsoidB_fractionA(a.get(), nullptr, 0.5));
}

TEST(TQThermalEllipsoidTest, UijKeepsUisoInStepWithItsTensor)
{
    auto ellipsoid = TQThermalEllipsoidUij::create();
    EXPECT_DOUBLE_EQ(ellipsoid->uIso(), 1.0);
    // Writing a component recomputes Uiso as a third of the trace: (4 + 1 + 1) / 3 = 2. In the
    // other direction there is no link: setUIso, used in later tests, leaves the tensor as it is.
    ellipsoid->setU1(4.0f);
    expectMatrixNear(ellipsoid->uAni(), diagonal(4, 1, 1), 0.0);
    EXPECT_DOUBLE_EQ(ellipsoid->uIso(), 2.0);
    EXPECT_EQ(ellipsoid->description(),
              QStringLiteral("Uij [[  4.0000    0.0000    0.0000] [  0.0000    1.0000    0.0000] [  0.0000    0.0000    1.0000]]"));
}

TEST(TQThermalEllipsoidTest, PrincipalAxes)
{
    const MatrixRec identity = matrixIdentity();
    auto uij = TQThermalEllipsoidUij::createWithUij(diagonal(4, 1, 1));
    // With identity matrices the axes are the square roots of the eigenvalues times the scale:
    // sqrt(4) * 1.5382 = 3.0764 and sqrt(1) * 1.5382 = 1.5382.
    expectMatrixNear(uij->principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(identity, identity, 1.5382),
                     diagonal(3.0764, 1.5382, 1.5382), 1e-12);

    // The isotropic axes are c*sqrt(Uiso) along the orthogonal axes, in cell
    // fractions: a 10 A cubic cell turns 2 A into 0.2.
    auto iso = TQThermalEllipsoid::createWithUiso(4.0);
    expectMatrixNear(iso->principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(diagonal(10, 10, 10), identity, 1.0),
                     diagonal(0.2, 0.2, 0.2), 1e-15);

    // A direct matrix that cannot be inverted gives the identity.
    expectMatrixNear(iso->principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(diagonal(1, 1, 0), identity, 1.0),
                     identity, 0.0);
    expectMatrixNear(uij->principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(diagonal(1, 1, 0), identity, 1.0),
                     identity, 0.0);
}

TEST(TQThermalEllipsoidTest, InvalidUijTensorIsLoggedAndDrawnAsItsSphere)
{
    LogCapture log;
    // Unlike the beta factory, which returns null for this tensor, the U factory accepts it. The
    // problem shows up when the axes are computed.
    auto uij = TQThermalEllipsoidUij::createWithUij(diagonal(1, -1, -1));
    // Sets the size of the fallback sphere: 2.0 * sqrt(0.25) = 1 along each axis.
    uij->setUIso(0.25);
    const MatrixRec axes = uij->principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(matrixIdentity(), matrixIdentity(), 2.0);
    expectMatrixNear(axes, diagonal(1.0, 1.0, 1.0), 1e-15);
    // The whole warning, line breaks included, arrives as one entry. The count is taken before the
    // second call further down, which meets the same invalid tensor.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("WARNING! Invalid thermal ellipsoid tensor:\n")));
    EXPECT_TRUE(log.lines.first().contains(QStringLiteral("Eigenvalues must all be positive and non-zero!")));

    // Without a usable Uiso the sphere has Uiso 0.1.
    uij->setUIso(0.0);
    expectMatrixNear(uij->principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(matrixIdentity(), matrixIdentity(), 1.0),
                     diagonal(std::sqrt(0.1), std::sqrt(0.1), std::sqrt(0.1)), 1e-15);
}

TEST(TQThermalEllipsoidTest, SingularReciprocalMatrixReportsAnInvalidTensor)
{
    LogCapture log;
    auto uij = TQThermalEllipsoidUij::createWithUij(diagonal(4, 1, 1));
    // The tensor itself is valid, but its trace would give a Uiso of 2. Setting 1.0 makes the
    // fallback sphere 1.0 * sqrt(1) = 1, hence the identity expected below.
    uij->setUIso(1.0);
    const MatrixRec axes = uij->principalAxesWithDirectMatrix_reciprocalMatrix_cFactor(matrixIdentity(), diagonal(1, 0, 1), 1.0);
    expectMatrixNear(axes, matrixIdentity(), 1e-15);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().contains(QStringLiteral("(0.00000 0.00000 0.00000)")));
}

TEST(TQThermalEllipsoidTest, ArchivesKeepEachKind)
{
    auto beta = TQAnisotropicThermalEllipsoid::createWithBetaij(symmetricMatrixMake(0.01, 0.02, 0.03, 0.004, 0.005, 0.006));
    // 0.07 differs from the default of 0.1, so a decoder that skipped the stored Uiso would be
    // noticed. Likewise the 0.9 below differs from 0.6, the third of that tensor's trace.
    beta->setUIso(0.07);
    auto uij = TQThermalEllipsoidUij::createWithUij(symmetricMatrixMake(0.5, 0.6, 0.7, 0.01, 0.02, 0.03));
    uij->setUIso(0.9); // a decoded U_ij ellipsoid keeps the stored Uiso
    auto iso = TQThermalEllipsoid::createWithUiso(0.033);

    // The decoder is asked for the base class, but the concrete classes found in the archive have
    // to be permitted as well.
    const TQCodingClassList allowed = {TQCodingClass::of<TQThermalEllipsoid>(),
                                       TQCodingClass::of<TQAnisotropicThermalEllipsoid>(),
                                       TQCodingClass::of<TQThermalEllipsoidUij>()};
    for (const std::shared_ptr<TQThermalEllipsoid> &original : {std::shared_ptr<TQThermalEllipsoid>(beta),
                                                                std::shared_ptr<TQThermalEllipsoid>(uij),
                                                                std::shared_ptr<TQThermalEllipsoid>(iso)}) {
        const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(original);
        auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQThermalEllipsoid>(data, allowed);
        ASSERT_TRUE(decoded);
        // The decoded pointer has the base type, so the class name is what shows that the kind
        // survived.
        EXPECT_EQ(decoded->codingClassName(), original->codingClassName());
        EXPECT_EQ(decoded->uIso(), original->uIso());
        EXPECT_EQ(decoded->description(), original->description());
    }
    auto decodedBeta = std::dynamic_pointer_cast<TQAnisotropicThermalEllipsoid>(
        TQKeyedUnarchiver::unarchivedObjectOfClass<TQThermalEllipsoid>(TQKeyedArchiver::archivedDataWithRootObject(beta), allowed));
    ASSERT_TRUE(decodedBeta);
    // The description prints rounded numbers, so the tensor is compared exactly on its own.
    expectMatrixNear(decodedBeta->bAni(), beta->bAni(), 0.0);

    auto copied = std::dynamic_pointer_cast<TQThermalEllipsoidUij>(uij->copyWithZone());
    ASSERT_TRUE(copied);
    expectMatrixNear(copied->uAni(), uij->uAni(), 0.0);
    EXPECT_EQ(copied->uIso(), 0.9);
}

// The transformer maps a variant to 0 for no ellipsoid, 1 for an isotropic or beta ellipsoid and 2
// for a U ellipsoid. Since 1 covers two kinds, the number cannot be turned back into an ellipsoid.
TEST(TQThermalEllipsoidTest, KindNumbersForTheInterface)
{
    const std::shared_ptr<TQValueTransformer> transformer =
        TQBindingCatalogue::valueTransformerForName(QStringLiteral("TQThermalEllipsoidType"));
    ASSERT_TRUE(transformer);
    EXPECT_FALSE(transformer->allowsReverseTransformation());
    EXPECT_EQ(transformer->transformedValue(QVariant()).toInt(), 0);
    // A variant holding a null pointer is not itself an empty variant, so both forms of "nothing"
    // are tried.
    EXPECT_EQ(transformer->transformedValue(QVariant::fromValue(std::shared_ptr<TQThermalEllipsoid>())).toInt(), 0);
    EXPECT_EQ(transformer->transformedValue(QVariant::fromValue(TQThermalEllipsoid::create())).toInt(), 1);
    // A variant remembers the static pointer type it was made from. The same object wrapped as a
    // base pointer and as a pointer to its own class are different variant types, and both must be
    // recognised.
    EXPECT_EQ(transformer->transformedValue(QVariant::fromValue(std::shared_ptr<TQThermalEllipsoid>(
                  TQAnisotropicThermalEllipsoid::create()))).toInt(), 1);
    EXPECT_EQ(transformer->transformedValue(QVariant::fromValue(TQAnisotropicThermalEllipsoid::create())).toInt(), 1);
    EXPECT_EQ(transformer->transformedValue(QVariant::fromValue(std::shared_ptr<TQThermalEllipsoid>(
                  TQThermalEllipsoidUij::create()))).toInt(), 2);
    EXPECT_EQ(transformer->transformedValue(QVariant::fromValue(TQThermalEllipsoidUij::create())).toInt(), 2);
    try {
        transformer->transformedValue(QStringLiteral("Uiso"));
        // Reached when nothing was thrown. FAIL() leaves the test by returning, so it cannot end
        // up in the handler below.
        FAIL() << "a string is no ellipsoid";
    } catch (const TQInternalInconsistency &error) {
        // The text is compared letter by letter, including the spelling of its last word, so the
        // message and this line have to change together.
        EXPECT_EQ(error.reason(), QStringLiteral("Value (QString) is not a thermal ellipsoid thype."));
    }
}
