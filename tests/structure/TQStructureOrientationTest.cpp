/*
 * Turns molecules and crystals through their orientation calls and checks what follows: atom
 * coordinates, plot centre, view direction, notifications and the delayed refresh. Molecule tests
 * start from moleculeWithAtoms, which refills the fixture's shown and hidden atoms, while crystal
 * tests build their own cell and compute its metric tensor before asking for a view matrix. A turn
 * moves visible atoms within the call; on the GUI thread hidden ones wait for a timer, so checking
 * them there needs a running event loop. The later tests feed in matrices without an inverse and
 * require a usable orientation afterwards.
 */
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"
#include "model/TQLatticePlane.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <thread>

namespace {

class TQStructureOrientationTest : public TQCrystalTestEnvironment
{
protected:
    // Sets only the stored coordinates. The orthogonal ones keep their initial value, so a test
    // can tell whether the structure has computed them.
    static std::shared_ptr<TQAtom> atomStoredAt(VectorRec stored, bool visible = true)
    {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(stored);
        atom->setVisible(visible);
        return atom;
    }

    // A tolerance of 0.0 demands exact equality, and a NaN entry fails at any tolerance.
    static void expectMatrixNear(const MatrixRec &actual, const MatrixRec &expected, double tolerance = 1e-9)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << r << "," << c;
    }

    static void expectVectorNear(VectorRec actual, VectorRec expected, double tolerance = 1e-9)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    // True when the rows are orthonormal and the determinant is +1. The determinant rules out
    // mirrors: diag(1, 1, -1) passes the row check but has determinant -1. It also catches NaN,
    // which slips through the row check because a comparison with NaN is false.
    static bool isRotation(const MatrixRec &matrix)
    {
        const MatrixRec product = matrixMultiply(matrix, matrixTranspose(matrix));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (std::abs(product.m[r][c] - (r == c ? 1.0 : 0.0)) > 1e-9)
                    return false;
        return std::abs(matrixDeterminant(matrix) - 1.0) < 1e-9;
    }

    // A molecule with a visible and a hidden atom, turned at least a second
    // after any earlier change.
    std::shared_ptr<TQMolecule> moleculeWithAtoms()
    {
        auto molecule = TQMolecule::create();
        shown = atomStoredAt(VectorRec(1, 2, 3));
        hidden = atomStoredAt(VectorRec(-1, 0, 2), false);
        molecule->setAtoms(makeObjectArray<TQAtom>({shown, hidden}));
        // With the identity as the starting orientation, a turned atom must end at the turn matrix
        // times its stored coordinates.
        molecule->setOriMat(matrixIdentity());
        return molecule;
    }

    // Both are null until moleculeWithAtoms runs, and each call replaces them, so they belong to
    // the molecule made last.
    std::shared_ptr<TQAtom> shown;
    std::shared_ptr<TQAtom> hidden;
};

TEST_F(TQStructureOrientationTest, AChangeMovesTheVisibleAtomsAtOnceAndTheHiddenOnesWhenTheTimerFires)
{
    auto molecule = moleculeWithAtoms();
    molecule->setPlotCentre(VectorRec(1, 0, 0));
    molecule->setHasEllipsoids(false);
    // Marker values: an ellipsoid update during the turn or the later refresh would overwrite
    // them.
    hidden->setOrthoAxes(MatrixRec(1, 1, 1, 1, 1, 1, 1, 1, 1));
    TQNoticeCounter changes(TQStructure::orientationChangedNotification, molecule.get());
    const MatrixRec turn = rotationMatrixFromAngles(0, 0, 90);
    molecule->applyOrientationMatrix(turn);

    // A quarter turn about z sends (x, y, z) to (-y, x, z), so (1, 2, 3) becomes (-2, 1, 3).
    expectVectorNear(shown->orthoCoordinates(), VectorRec(-2, 1, 3));
    // Still at the initial zero: neither setOriMat nor the turn has placed the hidden atom yet.
    // Its turned place would be (0, -1, 2).
    expectVectorNear(hidden->orthoCoordinates(), VectorRec(0, 0, 0));
    expectVectorNear(molecule->plotCentre(), VectorRec(0, 1, 0));
    expectVectorNear(molecule->viewDn(), VectorRec(0, 0, -1));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(molecule->previewImageNeedsUpdate());
    // The depth limit includes the atom's radius, not just its centre at z = 3.
    EXPECT_DOUBLE_EQ(molecule->atomZMax(), 3.0 + shown->radius());

    const std::shared_ptr<QTimer> timer = molecule->refreshOrthoCoordinatesTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 250);
    // Even a turn by zero angles goes through the refresh scheduling, so it serves as the second
    // change of a burst.
    molecule->rotateByXAmount_yAmount_zAmount(0, 0, 0);
    EXPECT_EQ(molecule->refreshOrthoCoordinatesTimer(), timer) << "a burst keeps one pending refresh";

    // The refresh comes from the event loop once the timer fires.
    const VectorRec turned(0, -1, 2);
    // qWaitFor keeps processing events, which the timer needs to fire; a plain sleep would block
    // it. The 5000 ms limit leaves ample room beyond the 250 ms interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return vectorsEqualWithin(hidden->orthoCoordinates(), turned, 1e-9); }, 5000));
    expectVectorNear(shown->orthoCoordinates(), VectorRec(-2, 1, 3));
    EXPECT_EQ(hidden->orthoAxes().m11, 1.0) << "without ellipsoids the axes are left alone";
}

TEST_F(TQStructureOrientationTest, AwayFromTheGuiThreadHiddenAtomsFollowAtOnce)
{
    auto molecule = moleculeWithAtoms();
    // The lambda captures the molecule by reference, so the thread has to be joined before the
    // results are read.
    std::thread worker([&] { molecule->applyOrientationMatrix(rotationMatrixFromAngles(0, 0, 90)); });
    worker.join();
    expectVectorNear(hidden->orthoCoordinates(), VectorRec(0, -1, 2));
    // No timer is left pending, since the hidden atom was already moved inside the call.
    EXPECT_FALSE(molecule->refreshOrthoCoordinatesTimer());
}

TEST_F(TQStructureOrientationTest, EllipsoidAxesTurnRowByRow)
{
    auto molecule = moleculeWithAtoms();
    molecule->setHasEllipsoids(true);
    shown->setXpa(MatrixRec(1, 0, 0, 0, 1, 0, 0, 0, 2));
    molecule->applyOrientationMatrix(rotationMatrixFromAngles(0, 0, 90));
    // Each row is an axis turned as a vector: (1, 0, 0) becomes (0, 1, 0) and (0, 1, 0) becomes
    // (-1, 0, 0). Multiplying the turn by the whole matrix would treat the columns as axes and
    // swap those two signs.
    expectMatrixNear(shown->orthoAxes(), MatrixRec(0, 1, 0, -1, 0, 0, 0, 0, 2));
}

TEST_F(TQStructureOrientationTest, TheFastListServesADragAndIsRenewedAfterASecond)
{
    auto molecule = moleculeWithAtoms();
    // The first change builds the list, with only the visible atom in it.
    molecule->applyOrientationMatrix(matrixIdentity());
    const TQAtomArrayRef first = molecule->visAtomsForFastRotation();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1u);

    // Making the atom visible does not touch the list already built, so its size shows later
    // whether it was rebuilt.
    hidden->setVisible(true);
    // Backdating the last rotation simulates the pause without waiting. 500 ms counts as the same
    // drag, while the 1000 ms below reaches the limit for a new list.
    molecule->setDateLastRotated(QDateTime::currentDateTime().addMSecs(-500));
    molecule->rotateByXAmount_yAmount_zAmount(10, 0, 0);
    EXPECT_EQ(molecule->visAtomsForFastRotation(), first) << "half a second later: the same list";

    molecule->setDateLastRotated(QDateTime::currentDateTime().addMSecs(-1000));
    molecule->rotateByXAmount_yAmount_zAmount(10, 0, 0);
    ASSERT_NE(molecule->visAtomsForFastRotation(), first);
    EXPECT_EQ(molecule->visAtomsForFastRotation()->size(), 2u);
}

TEST_F(TQStructureOrientationTest, TurningThereAndBackRestoresThePlotCentre)
{
    auto molecule = moleculeWithAtoms();
    molecule->setPlotCentre(VectorRec(0.3, -1.2, 2.5));
    const MatrixRec before = molecule->oriMat();
    molecule->rotateByXAmount_yAmount_zAmount(0, 0, 0);
    // Zero tolerance here and for the centre: a turn by nothing may not add even rounding errors.
    expectMatrixNear(molecule->oriMat(), before, 0.0);
    expectVectorNear(molecule->plotCentre(), VectorRec(0.3, -1.2, 2.5), 0.0);

    const MatrixRec turn = rotationMatrixFromAngles(20, -35, 50);
    molecule->applyRotationMatrix(turn);
    // The transpose of a rotation is its inverse, so the two turns cancel up to rounding.
    molecule->applyRotationMatrix(matrixTranspose(turn));
    expectVectorNear(molecule->plotCentre(), VectorRec(0.3, -1.2, 2.5));
}

TEST_F(TQStructureOrientationTest, LatticeViewsKeepTheDirectionAsked)
{
    auto crystal = TQCrystal::create();
    crystal->setA(5.0);
    crystal->setB(6.0);
    crystal->setC(7.0);
    // An oblique angle and three different edge lengths put shape into the orientation matrix, so
    // it is not a pure rotation itself.
    crystal->setBeta(100.0);
    crystal->calculateMetricTensor();
    crystal->setOriMat(defaultViewMatrix(crystal->directMetricTensor()));
    TQNoticeCounter replots(TQStructure::requiresReplotNotification, crystal.get());
    crystal->setViewDirectionWithLatticeVector(VectorRec(1, 1, 0));
    // Compared exactly: the direction is kept as it was asked for, neither normalised to (0.71,
    // 0.71, 0) nor recalculated from the matrix.
    EXPECT_EQ(crystal->viewDn().x, 1.0);
    EXPECT_EQ(crystal->viewDn().y, 1.0);
    EXPECT_EQ(crystal->viewDn().z, 0.0);
    EXPECT_EQ(replots.count(), 1);
    expectMatrixNear(crystal->oriMat(), viewMatrixForDirection(crystal->directMetricTensor(), VectorRec(1, 1, 0)));
    EXPECT_TRUE(isRotation(crystal->standardRotationMatrix())) << "the cell's shape is not part of the rotation";

    // The GL copy is read only after this call, which fills it from the current orientation.
    crystal->updateGLMatrices();
    const MatrixRec orientation = crystal->oriMat();
    // Rows stored as columns: uploaded with the transpose flag.
    EXPECT_FLOAT_EQ(crystal->glOriMat().at(1, 0), float(orientation.m12));
    EXPECT_FLOAT_EQ(crystal->glOriMat().at(0, 2), float(orientation.m31));
    EXPECT_EQ(crystal->glOriMat().at(3, 3), 1.0f);
}

TEST_F(TQStructureOrientationTest, ACrystalIgnoresTheMatrixItHasAndMovesItsPlanesOtherwise)
{
    auto crystal = TQCrystal::create();
    auto plane = TQLatticePlane::create();
    crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>({plane}));
    const MatrixRec current = crystal->oriMat();
    TQNoticeCounter changes(TQStructure::orientationChangedNotification, crystal.get());
    crystal->applyOrientationMatrix(current);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(crystal->refreshOrthoCoordinatesTimer());

    // A real turn does notify, which shows that the silence above came from the equal matrix and
    // not from a crystal that never notifies.
    crystal->rotateByXAmount_yAmount_zAmount(0, 30, 0);
    EXPECT_EQ(changes.count(), 1);

    auto molecule = moleculeWithAtoms();
    TQNoticeCounter moleculeChanges(TQStructure::orientationChangedNotification, molecule.get());
    molecule->applyOrientationMatrix(molecule->oriMat());
    EXPECT_EQ(moleculeChanges.count(), 1) << "a molecule takes even the matrix it has";
    EXPECT_TRUE(molecule->refreshOrthoCoordinatesTimer());
}

// Matrices without an inverse, as a damaged document or a degenerate turn may
// bring them.
const MatrixRec kSingularMatrices[] = {
    MatrixRec(),                                  // all zero
    MatrixRec(0, 1, 0, -1, 0, 0, 0, 0, 0),        // third row lost
    MatrixRec(1, 0, 0, 1, 0, 0, 0, 0, 1),         // two equal rows
    MatrixRec(1, 2, 3, 2, 4, 6, 3, 6, 9),         // rank one
    MatrixRec(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 1, 0, 0, 0, 1),
};

TEST_F(TQStructureOrientationTest, ASingularStoredMatrixDoesNotFreezeTheStructure)
{
    for (const MatrixRec &singular : kSingularMatrices) {
        auto molecule = moleculeWithAtoms();
        molecule->setOriMat(singular);
        // Capturing starts after the singular matrix is stored, so the messages checked below come
        // from the turn.
        TQTestLogCapture log;
        molecule->rotateByXAmount_yAmount_zAmount(0, 0, 90);
        EXPECT_TRUE(isRotation(molecule->oriMat())) << "turned from a re-orthonormalised matrix";
        ASSERT_FALSE(log.lines().isEmpty());
        for (const QString &line : log.lines())
            EXPECT_TRUE(line.contains(QStringLiteral("has no inverse"))) << line.toStdString();
        // The expected place is taken from the repaired matrix, because the inputs do not all fix
        // one view. What must hold is that atoms and matrix agree.
        const VectorRec expected = matrixTimesVector(molecule->oriMat(), shown->fracCoordinates());
        expectVectorNear(shown->orthoCoordinates(), expected);
        EXPECT_TRUE(std::isfinite(molecule->plotCentre().x));
        EXPECT_TRUE(std::isfinite(molecule->atomZMax()));
    }

    // Where two rows survive, the view they describe is kept.
    auto molecule = moleculeWithAtoms();
    molecule->setOriMat(MatrixRec(0, 1, 0, -1, 0, 0, 0, 0, 0));
    molecule->rotateByXAmount_yAmount_zAmount(0, 0, 0);
    // The lost third row comes back as the cross product of the others: (0, 1, 0) x (-1, 0, 0) =
    // (0, 0, 1). The zero turn adds nothing to the repaired matrix.
    expectMatrixNear(molecule->oriMat(), MatrixRec(0, 1, 0, -1, 0, 0, 0, 0, 1));
}

TEST_F(TQStructureOrientationTest, ASingularAppliedMatrixIsReplacedAndTheAtomsFollow)
{
    for (const MatrixRec &singular : kSingularMatrices) {
        auto molecule = moleculeWithAtoms();
        TQNoticeCounter changes(TQStructure::orientationChangedNotification, molecule.get());
        TQTestLogCapture log;
        molecule->applyOrientationMatrix(singular);
        EXPECT_TRUE(isRotation(molecule->oriMat()));
        // One message per applied matrix, and the replacement still counts as one orientation
        // change.
        EXPECT_EQ(log.lines().size(), 1);
        EXPECT_EQ(changes.count(), 1);
        expectVectorNear(shown->orthoCoordinates(), matrixTimesVector(molecule->oriMat(), shown->fracCoordinates()));

        molecule->rotateByXAmount_yAmount_zAmount(0, 0, 90);
        EXPECT_EQ(changes.count(), 2) << "the next turn works as usual";
    }
}

TEST_F(TQStructureOrientationTest, ACrystalRecoversWithItsCellShape)
{
    auto crystal = TQCrystal::create();
    crystal->setA(4.0);
    crystal->setB(5.0);
    crystal->setC(9.0);
    crystal->setGamma(120.0);
    crystal->calculateMetricTensor();
    const MatrixRec cellView = defaultViewMatrix(crystal->directMetricTensor());
    // An all-zero matrix holds no trace of the cell, so the shape has to be restored from the
    // cell's own data.
    crystal->setOriMat(MatrixRec());
    TQTestLogCapture log;
    crystal->rotateByXAmount_yAmount_zAmount(0, 0, 30);
    EXPECT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(isRotation(crystal->standardRotationMatrix()));
    MatrixRec inverse;
    ASSERT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
    // The determinant's size is the cell volume, which no rotation alters, so it can be compared
    // with the default view despite the 30 degree turn.
    EXPECT_NEAR(std::abs(matrixDeterminant(crystal->oriMat())), std::abs(matrixDeterminant(cellView)), 1e-9)
        << "the cell keeps its volume";
}

} // namespace
