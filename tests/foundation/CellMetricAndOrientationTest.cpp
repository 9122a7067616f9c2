/*
 * Checks the crystal-cell geometry in two layers. A cell's edges and angles become a metric tensor
 * G, from which lengths, angles and plane normals are taken directly in lattice coordinates; the
 * second layer turns G into orientation matrices that carry lattice vectors into a Cartesian view
 * frame. The two layers meet in expectPreservesMetric, which recovers G from a view matrix, so a
 * matrix that shears or mirrors the cell fails even if its viewing axis is right. A skewed
 * triclinic cell and a hexagonal one serve as shared inputs, because a cubic cell would hide
 * mistakes in the off-diagonal terms.
 */
#include "foundation/CellMetric.h"
#include "foundation/MatrixMath.h"
#include "foundation/OrientationMatrices.h"
#include "foundation/VectorMath.h"

#include "tests/support/RecordMatchers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Direct metric tensor of a cell given by edges (Angstrom) and angles (degrees).
MatrixRec metricOfCell(double a, double b, double c, double alpha, double beta, double gamma)
{
    // The angles follow the crystallographic pairing: alpha lies between b and c, beta between a
    // and c, gamma between a and b. That is why the off-diagonal arguments below are bc, ac, ab,
    // the 23, 13, 12 order symmetricMatrixMake takes. M_PI makes cos(90) a tiny non-zero number,
    // so right-angled cells are only nearly diagonal.
    const double ca = std::cos(alpha * M_PI / 180), cb = std::cos(beta * M_PI / 180), cg = std::cos(gamma * M_PI / 180);
    return symmetricMatrixMake(a * a, b * b, c * c, b * c * ca, a * c * cb, a * b * cg);
}

// The edges and angles all differ, so swapping two axes or two angles changes the result and shows
// up.
const MatrixRec kTriclinic = metricOfCell(5.1, 6.3, 7.7, 81.0, 97.5, 112.0);
const MatrixRec kHexagonal = metricOfCell(3.0, 3.0, 5.0, 90.0, 90.0, 120.0);

// An orientation matrix M is right when the Cartesian images keep every
// length and angle of the cell: M^T M = G.
void expectPreservesMetric(const MatrixRec &orientation, const MatrixRec &metric)
{
    // The columns of M are the images of a, b and c, so entry (i, j) of the product is the dot
    // product of two images, which must equal the same entry of G.
    EXPECT_THAT(matrixMultiply(matrixTranspose(orientation), orientation), MatrixNear(metric, 1e-10));
    // A mirrored frame gives the same M^T M, so only the sign of the determinant can tell it
    // apart.
    EXPECT_GT(matrixDeterminant(orientation), 0.0) << "a proper, right-handed frame";
}

TEST(CellMetric, LengthsInTheCell)
{
    const MatrixRec cubic = metricOfCell(2, 2, 2, 90, 90, 90);
    EXPECT_EQ(metricLength(vectorRecZero(), cubic), 0.0);
    // The squared length is v.Gv: 4 + 4 = 8, whose root is 2 sqrt(2).
    EXPECT_NEAR(metricLength(VectorRec(1, 1, 0), cubic), 2 * std::sqrt(2.0), 1e-14);
    // 9 + 9 + 2 * (-4.5) = 9, so a + b is as long as a itself.
    EXPECT_NEAR(metricLength(VectorRec(1, 1, 0), kHexagonal), 3.0, 1e-14);  // 120 degrees between a and b
    // An all-zero metric gives exactly 0, not NaN.
    EXPECT_EQ(metricLength(VectorRec(1, 0, 0), MatrixRec()), 0.0);
}

TEST(CellMetric, PlaneNormalsOfACubicCell)
{
    const double a = 4.2;
    const MatrixRec cubic = matrixScale(matrixIdentity(), a * a);
    // The normal comes back in lattice coordinates and is not reduced to unit length: index 1
    // gives 4.2 here, and -2 gives -8.4 below. The sign of the indices carries over to the normal.
    EXPECT_THAT(latticePlaneNormal(VectorRec(1, 0, 0), cubic), VectorNear(VectorRec(a, 0, 0), 1e-12));
    EXPECT_THAT(latticePlaneNormal(VectorRec(-1, 0, 0), cubic), VectorNear(VectorRec(-a, 0, 0), 1e-12));
    EXPECT_THAT(latticeDirectionForIndices(0, -2, 0, cubic), VectorNear(VectorRec(0, -2 * a, 0), 1e-12));
}

TEST(CellMetric, PlaneNormalIsPerpendicularToThePlane)
{
    for (const MatrixRec &metric : {kTriclinic, kHexagonal}) {
        // (hkl) contains the lattice vectors [k -h 0] and [0 l -k].
        const int h = 1, k = 2, l = -1;
        const VectorRec normal = latticeDirectionForIndices(h, k, l, metric);
        // A lattice vector [uvw] lies in the plane when hu + kv + lw = 0. For (1 2 -1) these are
        // [2 -1 0], giving 2 - 2 = 0, and [0 -1 -2], giving -2 + 2 = 0.
        const VectorRec inPlane1(k, -h, 0), inPlane2(0, l, -k);
        // Both vectors are in lattice coordinates, where the axes are not orthogonal, so the
        // Cartesian dot product is u.Gv; a plain dot product would not be zero for a true normal.
        EXPECT_NEAR(vectorDot(normal, matrixTimesVector(metric, inPlane1)), 0.0, 1e-10);
        EXPECT_NEAR(vectorDot(normal, matrixTimesVector(metric, inPlane2)), 0.0, 1e-10);
        // The opposite normal is just as perpendicular, so this fixes the side. Indices times a
        // lattice vector need no metric, hence the plain dot product.
        EXPECT_GE(vectorDot(normal, VectorRec(h, k, l)), 0.0);
    }
}

TEST(CellMetric, AnglesBetweenLatticeVectors)
{
    // The angle between two axes must give back the cell angle that went into the metric: gamma
    // here, then alpha and beta.
    EXPECT_NEAR(latticeVectorAngle(VectorRec(1, 0, 0), VectorRec(0, 1, 0), kHexagonal), 120.0, 1e-9);
    EXPECT_NEAR(latticeVectorAngle(VectorRec(0, 1, 0), VectorRec(0, 0, 1), kTriclinic), 81.0, 1e-9);
    EXPECT_NEAR(latticeVectorAngle(VectorRec(1, 0, 0), VectorRec(0, 0, 1), kTriclinic), 97.5, 1e-9);
    // A zero vector has no direction; the answer is -999.9, which lies outside the 0 to 180 degree
    // range and must be tested for before use as an angle.
    EXPECT_EQ(latticeVectorAngle(vectorRecZero(), VectorRec(0, 1, 0), kHexagonal), -999.9);
}

TEST(OrientationMatrices, RotationFromAngles)
{
    // The truncated degree factor leaves cos(90) at about 3.9e-12.
    EXPECT_THAT(matrixTimesVector(rotationMatrixFromAngles(0, 0, 90), VectorRec(1, 0, 0)),
                VectorNear(VectorRec(0, 1, 0), 1e-11));
    // Together the three quarter turns pin the right-handed sense: x goes to y about z, y to z
    // about x, and z to x about y.
    EXPECT_THAT(matrixTimesVector(rotationMatrixFromAngles(90, 0, 0), VectorRec(0, 1, 0)),
                VectorNear(VectorRec(0, 0, 1), 1e-11));
    EXPECT_THAT(matrixTimesVector(rotationMatrixFromAngles(0, 90, 0), VectorRec(0, 0, 1)),
                VectorNear(VectorRec(1, 0, 0), 1e-11));
    // Rz(c) Ry(b) Rx(a): x is turned first.
    const MatrixRec composed = matrixMultiply(
        rotationMatrixFromAngles(0, 0, 35),
        matrixMultiply(rotationMatrixFromAngles(0, -20, 0), rotationMatrixFromAngles(10, 0, 0)));
    // Three different angles, one of them negative, make a changed order or sign visible, which
    // the single-axis turns above cannot do for the order.
    EXPECT_THAT(rotationMatrixFromAngles(10, -20, 35), MatrixNear(composed, 1e-15));
}

TEST(OrientationMatrices, DefaultViewOfTheIdentityLooksDownC)
{
    // c must point to -z, and y is flipped with it so that the determinant stays +1: 1 * -1 * -1.
    // The zero tolerance demands exact entries.
    EXPECT_THAT(defaultViewMatrix(matrixIdentity()), MatrixNear(matrixMake(1, 0, 0, 0, -1, 0, 0, 0, -1), 0.0));
}

TEST(OrientationMatrices, DefaultViewKeepsTheCellShape)
{
    for (const MatrixRec &metric : {kTriclinic, kHexagonal}) {
        const MatrixRec view = defaultViewMatrix(metric);
        expectPreservesMetric(view, metric);
        // The image of [0 0 1] is the third column of the view, so these checks confine that
        // column to the negative z axis.
        const VectorRec cEdge = matrixTimesVector(view, VectorRec(0, 0, 1));
        EXPECT_NEAR(cEdge.x, 0.0, 1e-12);
        EXPECT_NEAR(cEdge.y, 0.0, 1e-12);
        EXPECT_LT(cEdge.z, 0.0) << "c points away from the viewer";
    }
}

TEST(OrientationMatrices, ViewAlongADirection)
{
    const VectorRec direction(1, -2, 3);
    const MatrixRec view = viewMatrixForDirection(kTriclinic, direction);
    expectPreservesMetric(view, kTriclinic);
    const VectorRec seen = matrixTimesVector(view, direction);
    EXPECT_NEAR(seen.x, 0.0, 1e-10);
    EXPECT_NEAR(seen.y, 0.0, 1e-10);
    // The direction lands on -z with its full cell length, so the view turns the cell without
    // scaling it.
    EXPECT_NEAR(seen.z, -metricLength(direction, kTriclinic), 1e-10);
}

TEST(OrientationMatrices, ViewWithAVertical)
{
    const VectorRec direction(1, 1, 0), up(0, 0, 1);
    const MatrixRec view = viewMatrixForDirectionAndVertical(kHexagonal, direction, up);
    expectPreservesMetric(view, kHexagonal);
    const VectorRec seen = matrixTimesVector(view, direction);
    EXPECT_NEAR(seen.x, 0.0, 1e-10);
    EXPECT_NEAR(seen.y, 0.0, 1e-10);
    EXPECT_LT(seen.z, 0.0);
    const VectorRec upSeen = matrixTimesVector(view, up);
    // The vertical may lean towards or away from the viewer but not sideways, so x must vanish and
    // y must be positive; its z is left open.
    EXPECT_NEAR(upSeen.x, 0.0, 1e-10);
    EXPECT_GT(upSeen.y, 0.0);

    // An up that is parallel, antiparallel or zero changes nothing.
    const MatrixRec plain = viewMatrixForDirection(kTriclinic, VectorRec(0, 1, 1));
    // These vectors span no plane with the direction, so they cannot fix the roll about the
    // viewing axis. The fallback must equal the plain view element for element, since
    // matricesEqual allows no tolerance.
    for (const VectorRec &badUp : {VectorRec(0, 2, 2), VectorRec(0, -1, -1), vectorRecZero()})
        EXPECT_TRUE(matricesEqual(viewMatrixForDirectionAndVertical(kTriclinic, VectorRec(0, 1, 1), badUp), plain));
}

TEST(OrientationMatrices, DegenerateInputGivesTheIdentityNotGarbage)
{
    // The message is part of the contract along with the identity result, so stderr is captured.
    // Each capture has to be closed by GetCapturedStderr before the next one starts.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(matricesEqual(viewMatrixForDirection(kHexagonal, vectorRecZero()), matrixIdentity()));
    EXPECT_TRUE(matricesEqual(defaultViewMatrix(MatrixRec()), matrixIdentity()));
    const std::string singular = "Sorry, an illegal operation occurred: singular matrix\n";
    // The two calls above together print the message exactly twice, with nothing else between or
    // after.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), singular + singular);

    testing::internal::CaptureStderr();
    // With c = 0 the third row and column of the metric vanish, so its determinant is 0 although
    // the direction and the vertical are both valid.
    const MatrixRec flat = metricOfCell(3, 3, 0, 90, 90, 90);
    EXPECT_TRUE(matricesEqual(viewMatrixForDirectionAndVertical(flat, VectorRec(1, 0, 0), VectorRec(0, 1, 0)),
                              matrixIdentity()));
    // This path adds a second message after the singular one, and that one ends without a newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), singular + "Error inverting matrix");
}

} // namespace
