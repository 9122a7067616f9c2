// The crystal's view side: the cell matrix, the most vertical lattice vector
// and plane normal, the axis auto-rotation spins about, the screen's
// directions in cell fractions, the edge-on view of a plane, and the atom at
// a view point looked up in the unit cell.
#include "foundation/CellMetric.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "structure/TQCrystal.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ViewSideCell {
    const char *name;
    double a, b, c, alpha, beta, gamma;
};

constexpr ViewSideCell kCubic{"cubic", 5, 5, 5, 90, 90, 90};
constexpr ViewSideCell kHexagonal{"hexagonal", 3, 3, 5, 90, 90, 120};
// No two edges and no two angles are equal, so a swapped axis or a transposed matrix that the
// cubic cell would hide shows up here.
constexpr ViewSideCell kTriclinic{"triclinic", 4, 5, 6, 80, 95, 105};
// A flat hexagonal cell: no lattice vector with entries -1..1 stands near
// the screen's vertical where its (010) normal is 40 degrees off it.
constexpr ViewSideCell kFlatHexagonal{"flat hexagonal", 50, 50, 2, 90, 90, 120};

// Turns crystals on screen and measures the result. Screen up is +y, and the orientation matrix
// takes a direction in cell fractions straight to the screen frame, so lattice vectors and plane
// normals, both given in cell fractions, can be measured in the same way.
class TQCrystalViewSideTest : public TQCrystalTestEnvironment
{
protected:
    static std::shared_ptr<TQCrystal> crystalWithCell(const ViewSideCell &cell)
    {
        return makeTestCrystal({cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma, QStringLiteral("P 1"), 'P',
                                {QStringLiteral("x,y,z")}, {}});
    }

    // The crystal shown with its cell matrix turned by the given angles
    // (degrees about x, y, z).
    static std::shared_ptr<TQCrystal> turnedCrystal(const ViewSideCell &cell, double ax, double ay, double az)
    {
        auto crystal = crystalWithCell(cell);
        // The cell matrix has to act first and the rotation second. The other way round, the
        // rotation would act on raw fractions and distort lengths and angles in a cell that is not
        // cubic.
        crystal->setOriMat(
            matrixMultiply(rotationMatrixFromAngles(ax, ay, az), crystal->fracToOrthoTransformationMatrix()));
        return crystal;
    }

    static double angleToScreenUp(const TQCrystal &crystal, VectorRec cellDirection)
    {
        return vectorAngleDegrees(VectorRec(0, 1, 0), matrixTimesVector(crystal.oriMat(), cellDirection));
    }

    // The comparison is exact because the expected values are whole-number triples or a vector
    // that must come back unchanged.
    static void expectIndices(VectorRec actual, VectorRec expected, const std::string &context)
    {
        EXPECT_EQ(actual.x, expected.x) << context;
        EXPECT_EQ(actual.y, expected.y) << context;
        EXPECT_EQ(actual.z, expected.z) << context;
    }
};

TEST_F(TQCrystalViewSideTest, TheCellMatrixTakesCellFractionsToCartesianAngstroms)
{
    // Upper triangular, a along x and b in the x-y plane; its columns are
    // the cell edges, so their dot products are the metric tensor.
    const double s = std::sqrt(3.0) / 2.0;
    struct Case {
        ViewSideCell cell;
        MatrixRec expected;
    };
    // In the hexagonal cell b is 3 cos 120 = -1.5 along x and 3 sin 120 = 3s along y. In the
    // triclinic one 5 cos 105 = -1.294 and 6 cos 95 = -0.523 fill the rest of the first row.
    const Case cases[] = {
        {kCubic, matrixMake(5, 0, 0, 0, 5, 0, 0, 0, 5)},
        {kHexagonal, matrixMake(3, -1.5, 0, 0, 3 * s, 0, 0, 0, 5)},
        {kTriclinic, matrixMake(4, -1.294095225490648, -0.5229344564613644, 0, 4.829629131451225,
                                0.9385230673803391, 0, 0, 5.903025834793581)},
    };
    for (const Case &c : cases) {
        const auto crystal = crystalWithCell(c.cell);
        const MatrixRec m = crystal->fracToOrthoTransformationMatrix();
        const MatrixRec metric = crystal->directMetricTensor();
        // The entry in row 0, column 1 is the product of edges a and b. For the triclinic cell
        // that is 4 times -1.294, about -5.18, which equals 4 * 5 * cos 105 in the metric tensor.
        const MatrixRec edgeProducts = matrixMultiply(matrixTranspose(m), m);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                EXPECT_NEAR(m.m[row][column], c.expected.m[row][column], 1e-9)
                    << c.cell.name << " " << row << column;
                EXPECT_NEAR(edgeProducts.m[row][column], metric.m[row][column], 1e-9)
                    << c.cell.name << " " << row << column;
            }
        }
    }
}

TEST_F(TQCrystalViewSideTest, TheMostVerticalDirectionIsTheUpwardTripleNearestTheScreensVertical)
{
    struct Case {
        ViewSideCell cell;
        double ax, az; // the turn, degrees about x then z
        int n;
        bool isLatticeVector;
        VectorRec expected;
    };
    // A larger n admits larger triples. At 30 degrees b wins for n 1, but for n 3 the nearer a + b
    // does. The turn of 26.565 degrees is the arctangent of 1/2, which brings a + 2b upright, and
    // that triple is chosen only for n 5. When nothing qualifies the answer is 0 1 0: in the row
    // with n -1 the 180 degree turn has b pointing down, so that answer cannot come from a search
    // for upward directions.
    const Case cases[] = {
        {kCubic, 0, 0, 1, true, {0, 1, 0}},
        {kCubic, 0, 180, 1, true, {0, -1, 0}},       // down loses to up
        {kCubic, 0, 30, 1, true, {0, 1, 0}},         // b 30 degrees off, a 60
        {kCubic, 0, 30, 3, true, {1, 1, 0}},         // a + b 15 degrees off
        // a + 2b stands exactly up, but its entry 2 lies beyond the bound.
        {kCubic, 0, 26.565051177077994, 3, true, {1, 1, 0}},
        {kCubic, 0, 26.565051177077994, 5, true, {1, 2, 0}},
        {kCubic, -60, 0, 3, true, {0, 1, 1}},
        {kCubic, 0, 30, 0, true, {0, 1, 0}},         // no triple qualifies
        {kCubic, 0, 180, -1, true, {0, 1, 0}},
        // In the triclinic cell the nearest lattice vector is c (41 degrees)
        // but the nearest plane normal is that of (010) (49 degrees).
        {kTriclinic, -40, 0, 1, true, {0, 0, 1}},
        {kTriclinic, -40, 0, 1, false, {0, 1, 0}},
        {kHexagonal, 0, 0, 1, false, {0, 1, 0}},     // the (010) normal stands up
        {kHexagonal, 0, 0, 1, true, {0, 1, 0}},      // b 30 degrees off
    };
    for (const Case &c : cases) {
        const auto crystal = turnedCrystal(c.cell, c.ax, 0, c.az);
        expectIndices(crystal->mostVerticalDirectionToN_isLatticeVector(c.n, c.isLatticeVector), c.expected,
                      std::string(c.cell.name) + " turned " + std::to_string(c.ax) + "/" + std::to_string(c.az) +
                          " n " + std::to_string(c.n) + (c.isLatticeVector ? " lattice" : " plane"));
    }
    // The two shorthand operations must agree with the general one. At 30 degrees they repeat the
    // cubic results from the table, since in a cubic cell the (010) normal runs along b.
    const auto crystal = turnedCrystal(kCubic, 0, 0, 30);
    expectIndices(crystal->mostVerticalLatticeVectorToN(3), VectorRec(1, 1, 0), "lattice vector operation");
    expectIndices(crystal->mostVerticalPlaneNormalToN(1), VectorRec(0, 1, 0), "plane normal operation");
}

TEST_F(TQCrystalViewSideTest, AutoRotationPrefersAPlaneNormalWithin36DegreesOfTheVertical)
{
    struct Case {
        ViewSideCell cell;
        double ax, az;
        enum { Normal, LatticeVector, None } answer;
        VectorRec indices; // the plane or the lattice vector
        double expectedAngle;
    };
    // The limit counts before nearness: at -60 degrees the (001) normal wins at 30 degrees off
    // although [011] is only 15 off. At -50 the normal is 40 off, past 36, so [011] is taken. In
    // the flat cell the normal is too far off as well, and no lattice vector is near enough to
    // replace it.
    const Case cases[] = {
        {kCubic, -60, 0, Case::Normal, {0, 0, 1}, 30.0},          // (001) normal 30 degrees off
        {kCubic, -50, 0, Case::LatticeVector, {0, 1, 1}, 5.0},     // (001) at 40, [011] at 5
        {kFlatHexagonal, -40, 0, Case::None, {0, 0, 0}, 0.0},     // (010) at 40, [011] at 46.5
        {kTriclinic, -40, 0, Case::LatticeVector, {0, 1, 1}, 13.627659406760785},
        {kTriclinic, 0, 20, Case::Normal, {0, 1, 0}, 21.869230045748864},
        {kHexagonal, 0, 0, Case::Normal, {0, 1, 0}, 0.0},
    };
    for (const Case &c : cases) {
        const auto crystal = turnedCrystal(c.cell, c.ax, 0, c.az);
        const std::string context = std::string(c.cell.name) + " turned " + std::to_string(c.ax) + "/" +
                                    std::to_string(c.az);
        // This value is no possible answer, so it shows whether the call wrote to the axis. When
        // nothing is found the caller's vector has to stay as it was.
        VectorRec axis(7, 7, 7);
        const bool found = crystal->findBestLatticeVectorForAutoRotation(&axis);
        switch (c.answer) {
        case Case::Normal: {
            ASSERT_TRUE(found) << context;
            // The normal comes back as a direction in cell fractions. Comparing vectors to 1e-12
            // checks its length as well as its direction, which the angle below would not notice.
            const VectorRec normal = latticePlaneNormal(c.indices, crystal->directMetricTensor());
            EXPECT_NEAR(vectorDistance(axis, normal), 0.0, 1e-12) << context << ": the normal itself";
            EXPECT_NEAR(angleToScreenUp(*crystal, axis), c.expectedAngle, 1e-5) << context;
            break;
        }
        case Case::LatticeVector:
            ASSERT_TRUE(found) << context;
            expectIndices(axis, c.indices, context);
            EXPECT_NEAR(angleToScreenUp(*crystal, axis), c.expectedAngle, 1e-5) << context;
            break;
        case Case::None:
            EXPECT_FALSE(found) << context;
            expectIndices(axis, VectorRec(7, 7, 7), context + ": untouched");
            break;
        }
    }
    // A null pointer gives false even here, where the unturned cell has a normal exactly upright.
    EXPECT_FALSE(turnedCrystal(kCubic, 0, 0, 0)->findBestLatticeVectorForAutoRotation(nullptr));
}

TEST_F(TQCrystalViewSideTest, ADegenerateOrientationOrCellChoosesNoDirection)
{
    // Every direction vanishes on screen (or has no normal): none has an
    // angle to the vertical, so none may win and there is nothing to spin about.
    auto flattened = turnedCrystal(kCubic, -60, 0, 0);
    flattened->setOriMat(matrixMake(0, 0, 0, 0, 0, 0, 0, 0, 0));
    auto noVolume = turnedCrystal(kCubic, -60, 0, 0);
    // Only the metric is cleared and the orientation stays. Plane normals can no longer be formed,
    // while lattice vectors still point somewhere on screen.
    noVolume->setDirectMetricTensor(matrixMake(0, 0, 0, 0, 0, 0, 0, 0, 0));
    for (const auto &crystal : {flattened, noVolume}) {
        expectIndices(crystal->mostVerticalPlaneNormalToN(1), VectorRec(0, 1, 0), "plane normal");
        VectorRec axis(7, 7, 7);
        if (crystal == flattened) {
            expectIndices(crystal->mostVerticalLatticeVectorToN(3), VectorRec(0, 1, 0), "lattice vector");
            EXPECT_FALSE(crystal->findBestLatticeVectorForAutoRotation(&axis));
            expectIndices(axis, VectorRec(7, 7, 7), "untouched");
        } else {
            // The lattice vectors still have directions: [011] stands 15 degrees off.
            EXPECT_TRUE(crystal->findBestLatticeVectorForAutoRotation(&axis));
            // With a proper metric the (001) normal at 30 degrees would have won in this
            // orientation. Without normals the choice falls through to the lattice vectors.
            expectIndices(axis, VectorRec(0, 1, 1), "lattice vector of a cell without normals");
        }
    }
}

TEST_F(TQCrystalViewSideTest, TheScreensDirectionsReadAsCellDirections)
{
    for (const ViewSideCell &cell : {kCubic, kHexagonal, kTriclinic}) {
        const auto crystal = turnedCrystal(cell, 20, -35, 50);
        // The operation answers in cell fractions, so multiplying by the orientation matrix must
        // give back the unit vector up the screen, with its length intact. The view direction does
        // the same for minus z.
        const VectorRec up = matrixTimesVector(crystal->oriMat(), crystal->verticalDirectionAsLatticeVector());
        const VectorRec along = matrixTimesVector(crystal->oriMat(), crystal->viewDirectionAsLatticeVector());
        EXPECT_NEAR(vectorDistance(up, VectorRec(0, 1, 0)), 0.0, 1e-12) << cell.name;
        EXPECT_NEAR(vectorDistance(along, VectorRec(0, 0, -1)), 0.0, 1e-12) << cell.name;

        // The turn from the present orientation to another.
        const MatrixRec turn = rotationMatrixFromAngles(10, 20, 30);
        // The result is the new orientation times the inverse of the present one: (turn * O) *
        // inverse(O) = turn. With the factors swapped it would be a different matrix in general.
        const MatrixRec found =
            crystal->rotationMatrixWithOrientationMatrix(matrixMultiply(turn, crystal->oriMat()));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(found.m[row][column], turn.m[row][column], 1e-12) << cell.name;
    }

    auto singular = turnedCrystal(kCubic, 0, 0, 0);
    // The second matrix has no zero row, but its second row is twice the first, so its determinant
    // is 0. Testing for an all-zero matrix would not be enough to catch it.
    for (const MatrixRec &orientation :
         {matrixMake(0, 0, 0, 0, 0, 0, 0, 0, 0), matrixMake(1, 2, 3, 2, 4, 6, 0, 0, 1)}) {
        singular->setOriMat(orientation);
        // Without an inverse the screen vectors themselves come back unconverted, and the turn is
        // the identity, so callers still get usable values.
        expectIndices(singular->verticalDirectionAsLatticeVector(), VectorRec(0, 1, 0), "vertical");
        expectIndices(singular->viewDirectionAsLatticeVector(), VectorRec(0, 0, -1), "view");
        EXPECT_TRUE(matricesEqual(singular->rotationMatrixWithOrientationMatrix(rotationMatrixFromAngles(1, 2, 3)),
                                  matrixIdentity()));
    }
}

TEST_F(TQCrystalViewSideTest, APlaneIsTurnedEdgeOnWithItsNormalAlongTheVertical)
{
    for (const ViewSideCell &cell : {kCubic, kHexagonal, kTriclinic}) {
        for (const VectorRec &indices : {VectorRec(1, 1, 0), VectorRec(1, -2, 3), VectorRec(0, 0, 1)}) {
            const auto crystal = turnedCrystal(cell, 20, -35, 50);
            // The counter is made after the crystal has been turned, so notices sent during the
            // setup are not counted.
            TQNoticeCounter replots(TQStructure::requiresReplotNotification, crystal.get());
            crystal->viewLatticePlaneIndicesHorizontally(indices);
            const VectorRec onScreen = matrixTimesVector(
                crystal->oriMat(), latticePlaneNormal(indices, crystal->directMetricTensor()));
            EXPECT_NEAR(onScreen.x, 0.0, 1e-9) << cell.name;
            EXPECT_NEAR(onScreen.z, 0.0, 1e-9) << cell.name;
            // The normal may end up pointing up or down, hence the absolute value. The lower bound
            // also rules out a zero vector, which would pass the two checks above without any
            // alignment.
            EXPECT_GT(std::fabs(onScreen.y), 0.1) << cell.name;
            EXPECT_GE(replots.count(), 1) << cell.name;
        }
    }
    const auto crystal = turnedCrystal(kCubic, 20, -35, 50);
    const MatrixRec before = crystal->oriMat();
    // Zero indices have no normal to align, so the orientation must stay exactly as it was.
    crystal->viewLatticePlaneIndicesHorizontally(VectorRec(0, 0, 0));
    EXPECT_TRUE(matricesEqual(crystal->oriMat(), before)) << "(0 0 0) is no plane";
}

// ---- The atom at a view point --------------------------------------------------------

TEST_F(TQCrystalViewSideTest, AnAtomIsFoundInTheUnitCellFromAnyCellItsImageStandsIn)
{
    struct Case {
        ViewSideCell cell;
        VectorRec site;
        VectorRec cellShift;
    };
    // Each shift is a whole number of cells, negative ones included. The lookup has to take it off
    // again before comparing with the single atom of the unit cell.
    const Case cases[] = {
        {kCubic, {0.25, 0.5, 0.75}, {0, 0, 0}},
        {kCubic, {0.25, 0.5, 0.75}, {1, -1, 2}},
        {kHexagonal, {1.0 / 3.0, 2.0 / 3.0, 0.25}, {-2, 0, 1}},
        {kTriclinic, {0.1, 0.9, 0.0}, {3, 1, -1}},
    };
    for (const Case &c : cases) {
        auto crystal = makeTestCrystal({c.cell.a, c.cell.b, c.cell.c, c.cell.alpha, c.cell.beta, c.cell.gamma,
                                        QStringLiteral("P 1"), 'P', {QStringLiteral("x,y,z")},
                                        {{QStringLiteral("X1"), QStringLiteral("Si"), c.site}}});
        crystal->setOriMat(matrixMultiply(rotationMatrixFromAngles(10, 0, 30), crystal->fracToOrthoTransformationMatrix()));
        // Asking for the atoms here builds the unit cell under the first orientation, which sets
        // up the stale positions that the second turn then puts to the test.
        ASSERT_EQ(crystal->arrayOfAtomsInZerothCell()->size(), 1u);
        // Turned after the unit cell's atoms were made: they stand where the
        // present orientation puts them.
        crystal->setOriMat(matrixMultiply(rotationMatrixFromAngles(-40, 25, 5), crystal->fracToOrthoTransformationMatrix()));
        const VectorRec image = matrixTimesVector(crystal->oriMat(), vectorAdd(c.site, c.cellShift));
        EXPECT_TRUE(crystal->findAtomAtOrthoCoordinates(image)) << c.cell.name;
        // The lookup allows a small miss: 0.0005 off still hits and 0.002 off does not, so the
        // tolerance lies between the two. The point at 0.6, 0.6, 0.6 is an empty place in each of
        // the cells.
        EXPECT_TRUE(crystal->findAtomAtOrthoCoordinates(vectorAdd(image, VectorRec(0.0005, 0, 0)))) << c.cell.name;
        EXPECT_FALSE(crystal->findAtomAtOrthoCoordinates(vectorAdd(image, VectorRec(0, 0.002, 0)))) << c.cell.name;
        EXPECT_FALSE(crystal->findAtomAtOrthoCoordinates(matrixTimesVector(crystal->oriMat(), VectorRec(0.6, 0.6, 0.6))))
            << c.cell.name;

        // The second column is zero, so the matrix cannot be inverted and a view point cannot be
        // traced back to a cell. This comes last in the loop because it spoils the crystal's
        // orientation.
        crystal->setOriMat(matrixMake(1, 0, 0, 2, 0, 0, 0, 0, 1));
        EXPECT_FALSE(crystal->findAtomAtOrthoCoordinates(image)) << c.cell.name << ": no inverse, no cell";
    }
}

} // namespace
