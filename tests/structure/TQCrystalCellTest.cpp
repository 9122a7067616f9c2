/*
 * Checks the numbers a crystal derives from its cell, and the queries that depend on its display
 * range, cell frame and lattice planes. The cell tests send six parameters through setCell, which
 * also runs both recalculations, and compare the results with hand-worked values or a separate
 * formula. Metric tensors are also fed back the other way, to recover a cell or to have an
 * impossible one refused. The first test pins the defaults of a created crystal, from which
 * several later tests start.
 */
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQLatticePlane.h"
#include "model/TQUnitCellFrame.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"

#include <cmath>

namespace {

class TQCrystalCellTest : public TQCrystalTestEnvironment
{
};

// Both recalculations come after the last setter, so they work from all six new values and not
// from a mix with the previous cell. Angles are in degrees.
void setCell(TQCrystal &crystal, double a, double b, double c, double alpha, double beta, double gamma)
{
    crystal.setA(a);
    crystal.setB(b);
    crystal.setC(c);
    crystal.setAlpha(alpha);
    crystal.setBeta(beta);
    crystal.setGamma(gamma);
    crystal.calculateReciprocalCell();
    crystal.calculateMetricTensor();
}

// The textbook triclinic volume, independent of the reciprocal cell.
double triclinicVolume(double a, double b, double c, double alpha, double beta, double gamma)
{
    const double ca = std::cos(alpha * M_PI / 180.0);
    const double cb = std::cos(beta * M_PI / 180.0);
    const double cg = std::cos(gamma * M_PI / 180.0);
    // The root is 1 when all angles are 90 degrees, leaving a * b * c. Angles that cannot close a
    // cell make the radicand negative and the result NaN.
    return a * b * c * std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
}

} // namespace

TEST_F(TQCrystalCellTest, NewCrystalIsATenAngstromCubicP1CellShowingOneUnitCell)
{
    const auto crystal = TQCrystal::create();
    EXPECT_DOUBLE_EQ(crystal->a(), 10.0);
    EXPECT_DOUBLE_EQ(crystal->gamma(), 90.0);
    EXPECT_NEAR(crystal->aStar(), 0.1, 1e-12);
    EXPECT_NEAR(crystal->alphaStar(), 90.0, 1e-9);
    // With 10 on a side and right angles, m11 is 10 * 10 = 100, m12 is 100 * cos 90 = 0, and the
    // reciprocal m33 is 0.1 * 0.1 = 0.01.
    EXPECT_NEAR(crystal->directMetricTensor().m11, 100.0, 1e-9);
    EXPECT_NEAR(crystal->directMetricTensor().m12, 0.0, 1e-9);
    EXPECT_NEAR(crystal->reciprocalMetricTensor().m33, 0.01, 1e-12);
    EXPECT_NEAR(crystal->volume(), 1000.0, 1e-6);
    EXPECT_EQ(crystal->density(), 0.0);
    EXPECT_EQ(crystal->spaceGroupSymbol(), QStringLiteral("P 1"));
    EXPECT_EQ(crystal->ltyp(), 'P');
    // Operators and sites start as null pointers, while the lattice planes start as an existing
    // empty array, so code reading a new crystal has to test the first two.
    EXPECT_EQ(crystal->geps(), nullptr);
    EXPECT_EQ(crystal->sites(), nullptr);
    EXPECT_EQ(crystal->rangeMax().x, 1.0);
    EXPECT_EQ(crystal->rangeMin().z, 0.0);
    ASSERT_NE(crystal->cellFrame(), nullptr);
    ASSERT_NE(crystal->latticePlanes(), nullptr);
    EXPECT_TRUE(crystal->latticePlanes()->empty());
    EXPECT_FALSE(crystal->isMolecule());
    EXPECT_EQ(crystal->ranking(), 1);
}

TEST_F(TQCrystalCellTest, ReciprocalCellOfAMonoclinicCellFollowsTheMonoclinicRelations)
{
    TQCrystal crystal;
    setCell(crystal, 5.0, 6.0, 7.0, 90.0, 100.0, 90.0);
    // Only beta differs from 90, so a* = 1 / (5 * 0.9848) = 0.2031 and b* stays 1 / 6. The
    // reciprocal beta is the supplement, 180 - 100 = 80.
    const double sinBeta = std::sin(100.0 * M_PI / 180.0);
    EXPECT_NEAR(crystal.aStar(), 1.0 / (5.0 * sinBeta), 1e-9);
    EXPECT_NEAR(crystal.bStar(), 1.0 / 6.0, 1e-9);
    EXPECT_NEAR(crystal.cStar(), 1.0 / (7.0 * sinBeta), 1e-9);
    EXPECT_NEAR(crystal.betaStar(), 80.0, 1e-7);
    EXPECT_NEAR(crystal.alphaStar(), 90.0, 1e-7);
    EXPECT_NEAR(crystal.gammaStar(), 90.0, 1e-7);
}

TEST_F(TQCrystalCellTest, TriclinicMetricTensorsAreInversesAndGiveTheCellVolume)
{
    TQCrystal crystal;
    setCell(crystal, 5.1, 6.3, 7.9, 81.0, 97.5, 104.2);
    // The product of a matrix and its inverse is the identity. No angle is 90 here, so the
    // off-diagonal terms take part; a right-angled cell would hide a mistake in them.
    const MatrixRec product = matrixMultiply(crystal.directMetricTensor(), crystal.reciprocalMetricTensor());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(product.m[row][column], row == column ? 1.0 : 0.0, 1e-9) << row << "," << column;
    }
    EXPECT_NEAR(crystal.volume(), triclinicVolume(5.1, 6.3, 7.9, 81.0, 97.5, 104.2), 1e-7);
    // The determinant of the direct tensor is the volume squared. A volume near 241.9 squares to
    // about 58500, hence the looser tolerance.
    EXPECT_NEAR(crystal.volume() * crystal.volume(), matrixDeterminant(crystal.directMetricTensor()), 1e-5);
    EXPECT_DOUBLE_EQ(crystal.directMetricTensor().m23, crystal.directMetricTensor().m32);
}

TEST_F(TQCrystalCellTest, InterplanarSpacingsOfACubicCell)
{
    TQCrystal crystal;
    setCell(crystal, 5.0, 5.0, 5.0, 90.0, 90.0, 90.0);
    // In a cubic cell d is a / sqrt(h*h + k*k + l*l), giving 5, 3.536 and 2.887. The reciprocal
    // spacing of 2 0 0 is 2 / 5 = 0.4.
    EXPECT_NEAR(crystal.dSpacingForH_k_l(1, 0, 0), 5.0, 1e-9);
    EXPECT_NEAR(crystal.dSpacingForH_k_l(1, 1, 0), 5.0 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(crystal.dSpacingForH_k_l(1, 1, 1), 5.0 / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(crystal.reciprocalDSpacingForH_k_l(2, 0, 0), 0.4, 1e-12);
}

TEST_F(TQCrystalCellTest, ReciprocalLatticePointsCountTheIndexBoxWithoutTheOrigin)
{
    TQCrystal crystal;
    setCell(crystal, 10.0, 5.0, 2.5, 90.0, 90.0, 90.0);
    int32_t hMax = 0, kMax = 0, lMax = 0;
    // The reciprocal lengths are 0.1, 0.2 and 0.4, so a radius of 0.01 reaches no point, yet each
    // limit comes back as 1 and the box holds 3 * 3 * 3 - 1 = 26. Corners outside the sphere are
    // counted too.
    EXPECT_EQ(crystal.numReciprocalLatticePointsInRadius_hMax_kMax_lMax(0.01, &hMax, &kMax, &lMax), 26);
    EXPECT_EQ(hMax, 1);
    EXPECT_EQ(kMax, 1);
    EXPECT_EQ(lMax, 1);
    // 1/A reaches index 10 along a*, 5 along b*, 2 along c*.
    EXPECT_EQ(crystal.numReciprocalLatticePointsInRadius_hMax_kMax_lMax(1.0001, &hMax, &kMax, &lMax),
              21LL * 11 * 5 - 1);
    // Each limit is the radius over the reciprocal length, rounded down: 1.0001 / 0.4 = 2.5 gives
    // 2. The small excess over 1 keeps rounding error from turning 10 into 9.
    EXPECT_EQ(hMax, 10);
    EXPECT_EQ(kMax, 5);
    EXPECT_EQ(lMax, 2);
    // Huge radii stop at 32000 per axis without overflowing the count.
    EXPECT_EQ(crystal.numReciprocalLatticePointsInRadius_hMax_kMax_lMax(1e9, &hMax, &kMax, &lMax),
              64001LL * 64001 * 64001 - 1);
    EXPECT_EQ(hMax, 32000);
}

TEST_F(TQCrystalCellTest, CellFromMetricTensorRoundTripsATriclinicCell)
{
    TQCrystal source;
    setCell(source, 5.1, 6.3, 7.9, 81.0, 97.5, 104.2);
    TQCrystal crystal;
    // Lengths are the roots of the diagonal, and the angles come from the other entries, for
    // example cos gamma = m12 / (a * b).
    ASSERT_TRUE(crystal.calculateCellFromMetricTensor(source.directMetricTensor()));
    EXPECT_NEAR(crystal.a(), 5.1, 1e-9);
    EXPECT_NEAR(crystal.b(), 6.3, 1e-9);
    EXPECT_NEAR(crystal.c(), 7.9, 1e-9);
    EXPECT_NEAR(crystal.alpha(), 81.0, 1e-7);
    EXPECT_NEAR(crystal.beta(), 97.5, 1e-7);
    EXPECT_NEAR(crystal.gamma(), 104.2, 1e-7);
}

TEST_F(TQCrystalCellTest, CellFromMetricTensorRefusesImpossibleTensorsAndChangesNothing)
{
    // A right-angled cell of 5, 6 and 7. The bad cosines are 84 / (6 * 7) = 2, 36 / (5 * 7) =
    // 1.029 and -31 / (5 * 6) = -1.033. Their mirror entries stay 0, so it matters which of the
    // two the conversion reads.
    const MatrixRec good(25.0, 0.0, 0.0, 0.0, 36.0, 0.0, 0.0, 0.0, 49.0);
    struct Case {
        const char *name;
        int row, column;
        double value;
    };
    const Case cases[] = {
        {"zero m11", 0, 0, 0.0},
        {"negative m22", 1, 1, -1.0},
        {"cos alpha beyond 1", 2, 1, 2.0 * std::sqrt(36.0 * 49.0)},
        {"cos beta beyond 1", 0, 2, 36.0},
        {"cos gamma beyond -1", 0, 1, -31.0},
    };
    for (const Case &entry : cases) {
        // This cell is unlike the tensor's, so a partial write shows: a would turn from 3 into 5
        // if lengths were stored before the angles are checked.
        TQCrystal crystal;
        setCell(crystal, 3.0, 4.0, 5.0, 70.0, 80.0, 100.0);
        MatrixRec metric = good;
        metric.m[entry.row][entry.column] = entry.value;
        EXPECT_FALSE(crystal.calculateCellFromMetricTensor(metric)) << entry.name;
        EXPECT_EQ(crystal.a(), 3.0) << entry.name;
        EXPECT_EQ(crystal.gamma(), 100.0) << entry.name;
    }
}

TEST_F(TQCrystalCellTest, RockSaltAndRutileVolumesAndDensities)
{
    struct Case {
        const char *name;
        std::shared_ptr<TQCrystal> crystal;
        const char *volumeFormat;
        const char *volume;
        const char *density;
    };
    const Case cases[] = {
        {"rock salt", makeRockSaltCrystal(), "%.2f", "179.42", "2.164"},
        // Two TiO2 in the cell with the program's masses (Ti 47.9, O 16): 4.250
        // g/cm^3; the 4.248 of the literature comes from Ti 47.867.
        {"rutile", makeRutileCrystal(), "%.3f", "62.435", "4.250"},
    };
    for (const Case &entry : cases) {
        // The density counts the cell contents the expansion finds.
        entry.crystal->arrayOfAtomsInZerothCell();
        // Formatted text fixes the digits instead of a tolerance. The factor 0.001 turns kg/m^3
        // into g/cm^3, as 4250 into 4.250.
        EXPECT_EQ(QString::asprintf(entry.volumeFormat, entry.crystal->volume()), QString::fromLatin1(entry.volume))
            << entry.name;
        EXPECT_EQ(QString::asprintf("%.3f", entry.crystal->density() * 0.001), QString::fromLatin1(entry.density))
            << entry.name;
    }
}

TEST_F(TQCrystalCellTest, RangeTextsGiveTheWidthOfEachAxis)
{
    TQCrystal crystal;
    // The z minimum lies above the maximum, and the text still gives the positive width, 2.5. Axis
    // numbers 3 and -1 give a question mark instead of failing.
    crystal.setRangeMin(VectorRec(0.0, 0.0, 1.0));
    crystal.setRangeMax(VectorRec(10.0, 9.9, -1.5));
    EXPECT_EQ(crystal.xRangeString(), QStringLiteral("10"));
    EXPECT_EQ(crystal.yRangeString(), QStringLiteral("9.9"));
    EXPECT_EQ(crystal.zRangeString(), QStringLiteral("2.5"));
    EXPECT_EQ(crystal.rangeStringForAxis(3), QStringLiteral("?"));
    EXPECT_EQ(crystal.rangeStringForAxis(-1), QStringLiteral("?"));
}

TEST_F(TQCrystalCellTest, RangeComponentsAndOneUnitCell)
{
    const auto crystal = TQCrystal::create();
    crystal->setXMin(-1.0);
    crystal->setYMax(2.0);
    crystal->setZMin(0.25);
    EXPECT_EQ(crystal->xMin(), -1.0);
    EXPECT_EQ(crystal->yMax(), 2.0);
    EXPECT_EQ(crystal->zMin(), 0.25);
    EXPECT_EQ(crystal->xMax(), 1.0);

    crystal->setRangeLimitsToOneUnitCell();
    EXPECT_EQ(crystal->rangeMin().x, 0.0);
    EXPECT_EQ(crystal->rangeMin().z, 0.0);
    // The upper limit stays just below 1 because the range includes its bounds: at exactly 1, an
    // atom at 0 and its translated copy at 1 would both be in range.
    EXPECT_EQ(crystal->rangeMax().x, 0.99999);
    EXPECT_EQ(crystal->rangeMax().y, 0.99999);
    EXPECT_EQ(crystal->rangeMax().z, 0.99999);

    crystal->cacheRangeLimits();
    crystal->setXMax(3.0);
    // The cached limits are a snapshot, so moving the maximum to 3 afterwards does not touch them.
    EXPECT_EQ(crystal->prevRangeMax().x, 0.99999);
}

TEST_F(TQCrystalCellTest, RangeIncludesItsBoundsAndAtomsInRangeKeepOrder)
{
    const auto crystal = TQCrystal::create();
    EXPECT_TRUE(crystal->rangeIncludesPoint(VectorRec(1.0, 1.0, 1.0)));
    EXPECT_TRUE(crystal->rangeIncludesPoint(VectorRec(0.0, 0.5, 1.0)));
    EXPECT_FALSE(crystal->rangeIncludesPoint(VectorRec(1.0000001, 0.5, 0.5)));

    TQAtomArray atoms;
    for (const VectorRec position : {VectorRec(0.5, 0.5, 0.5), VectorRec(1.5, 0.5, 0.5), VectorRec(1.0, 0.0, 1.0)}) {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(position);
        atoms.push_back(atom);
    }
    crystal->setAtoms(makeObjectArray(atoms));
    const TQAtomArrayRef inside = crystal->atomsInRange();
    // An x of 1.5 drops the second atom, while the third sits on the bounds and stays.
    ASSERT_EQ(inside->size(), 2u);
    EXPECT_EQ((*inside)[0], atoms[0]);
    EXPECT_EQ((*inside)[1], atoms[2]);
}

TEST_F(TQCrystalCellTest, UnitCellAndVisibleLatticePlanes)
{
    const auto crystal = TQCrystal::create();
    crystal->setShowUnitCell(true);
    EXPECT_TRUE(crystal->showUnitCell());
    EXPECT_TRUE(crystal->unitCellVisible());
    crystal->setShowUnitCell(false);
    EXPECT_FALSE(crystal->unitCellVisible());
    crystal->setCellFrame(nullptr);
    crystal->setShowUnitCell(true);
    // Without a frame the setter must cope with the null pointer, and the getter answers false
    // even right after true was set.
    EXPECT_FALSE(crystal->showUnitCell());

    TQObjectArray<TQLatticePlane> planes;
    for (const bool visible : {true, false, true}) {
        auto plane = TQLatticePlane::create();
        plane->setVisible(visible);
        planes.push_back(plane);
    }
    crystal->setLatticePlanes(makeObjectArray(planes));
    // With the middle plane hidden, the first and third come back as the same objects in their old
    // order.
    EXPECT_EQ(crystal->numVisibleLatticePlanes(), 2);
    const TQLatticePlaneArrayRef shown = crystal->visibleLatticePlanes();
    ASSERT_EQ(shown->size(), 2u);
    EXPECT_EQ((*shown)[0], planes[0]);
    EXPECT_EQ((*shown)[1], planes[2]);
}
