/*
 * Checks the vertex data built for a block of unit cells from its cell counts, its first cell and
 * the cell's metric matrix. Edge lines come as vertex pairs, grouped by axis, with two normals per
 * line that name the faces it lies on; block faces follow in a separate list of four vertices
 * each. The tests go from one cell to a 2 x 2 x 2 block, then to the normals of an oblique cell,
 * and end with inputs that must give no geometry at all.
 */
#include "foundation/VectorMath.h"
#include "render/scene/TQUnitCellGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The metric holds the dot products of the cell axes. Right angles leave the off-diagonal terms at
// zero, and an edge of 10 gives 100 on the diagonal.
MatrixRec cubicCellMetric(double a)
{
    MatrixRec metric{};
    metric.m11 = metric.m22 = metric.m33 = a * a;
    return metric;
}

// Vertices are packed as three floats, so vertex 1 is read from elements 3 to 5. The index is not
// checked; the caller must know the list is long enough.
VectorRec cellTripleAt(const std::vector<float> &values, int vertex)
{
    const auto i = std::size_t(3 * vertex);
    return VectorRec(values[i], values[i + 1], values[i + 2]);
}

void expectCellVector(VectorRec actual, VectorRec expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

TEST(UnitCellGeometry, OneCellHasFourEdgesPerAxisEachOnTwoFaces)
{
    const auto geometry = TQUnitCellGeometry::buildForCounts_cellMin_metric({1, 1, 1}, {0, 0, 0}, cubicCellMetric(10.0));
    // Four parallel edges with two vertices each make 8 per axis, hence 24 vertices and 72 floats
    // over three axes.
    EXPECT_EQ(geometry.numX, 8);
    EXPECT_EQ(geometry.numY, 8);
    EXPECT_EQ(geometry.numZ, 8);
    EXPECT_EQ(geometry.total(), 24);
    // These sizes are asserted, not just expected, because the loop below reads the normals
    // without a bounds check.
    ASSERT_EQ(geometry.edgePositions.size(), 72u);
    ASSERT_EQ(geometry.edgeNormals.size(), 72u);
    for (int vertex = 0; vertex < 24; ++vertex)
        EXPECT_NEAR(vectorLength(cellTripleAt(geometry.edgeNormals, vertex)), 1.0, 1e-6) << "vertex " << vertex;
    EXPECT_EQ(geometry.facePositions.size(), 72u) << "24 face vertices";
}

TEST(UnitCellGeometry, ABlockOfEightCellsSpansEachLineOnceWithInnerLinesOnNoFace)
{
    const MatrixRec metric = cubicCellMetric(5.0);
    const auto geometry = TQUnitCellGeometry::buildForCounts_cellMin_metric({2, 2, 2}, {1, 2, 3}, metric);
    // Each axis has (2 + 1) x (2 + 1) = 9 lines of two vertices, which gives 18, and three axes
    // give 54. Cutting the lines at every cell would double that.
    EXPECT_EQ(geometry.total(), 54);
    EXPECT_EQ(geometry.numX, 18);
    VectorRec nA;
    VectorRec nB;
    VectorRec nC;
    // The expected normals come from the class itself, so the checks below test which normal lands
    // in which slot and with what sign, not its value.
    TQUnitCellGeometry::faceNormalsForMetric(metric, &nA, &nB, &nC);

    // The first line along a: from the block's corner, across its whole length.
    expectCellVector(cellTripleAt(geometry.edgePositions, 0), VectorRec(1, 2, 3), "first edge start");
    expectCellVector(cellTripleAt(geometry.edgePositions, 1), VectorRec(3, 2, 3), "first edge end");
    // The two vertices of a line carry different things: the first holds the normal of its b face,
    // the second that of its c face. A zero vector means the line is not on such a face.
    expectCellVector(cellTripleAt(geometry.edgeNormals, 0), nB, "first face of the first edge");
    expectCellVector(cellTripleAt(geometry.edgeNormals, 1), nC, "second face of the first edge");
    // j = 1, k = 0: the middle of the first c face holds one face only.
    expectCellVector(cellTripleAt(geometry.edgeNormals, 2), VectorRec(0, 0, 0), "inner b position");
    // Along a, line (j, k) starts at vertex 2 * (j + 3 * k): (1, 0) gives 2, (1, 1) gives 8 and
    // (2, 2) gives 16.
    expectCellVector(cellTripleAt(geometry.edgeNormals, 3), nC, "on the first c face");
    // j = 1, k = 1: the line through the block's centre lies on no face.
    expectCellVector(cellTripleAt(geometry.edgeNormals, 8), VectorRec(0, 0, 0), "centre line");
    expectCellVector(cellTripleAt(geometry.edgeNormals, 9), VectorRec(0, 0, 0), "centre line");
    // j = ny, k = nz: the last faces use the negated normals.
    expectCellVector(cellTripleAt(geometry.edgeNormals, 16), vectorScale(nB, -1.0), "last b face");
    expectCellVector(cellTripleAt(geometry.edgeNormals, 17), vectorScale(nC, -1.0), "last c face");
    // The first line along c stands at the corner, on the first b and a faces.
    const int firstZ = geometry.numX + geometry.numY;
    // The c lines follow the 18 + 18 vertices of the a and b lines, so they start at vertex 36.
    // The end lies at c = 3 + 2 = 5.
    expectCellVector(cellTripleAt(geometry.edgePositions, firstZ + 1), VectorRec(1, 2, 5), "first c edge end");
    expectCellVector(cellTripleAt(geometry.edgeNormals, firstZ), nB, "c edge first face");
    expectCellVector(cellTripleAt(geometry.edgeNormals, firstZ + 1), nA, "c edge second face");

    // The first c face: C0 C2 C5 C1 shifted by the first cell.
    expectCellVector(cellTripleAt(geometry.facePositions, 0), VectorRec(1, 2, 3), "C0");
    // One face covers the whole side of the block, so the corner moves by two cells along b, from
    // 2 to 4.
    expectCellVector(cellTripleAt(geometry.facePositions, 1), VectorRec(1, 4, 3), "C2");
    expectCellVector(cellTripleAt(geometry.facePositions, 2), VectorRec(3, 4, 3), "C5");
    expectCellVector(cellTripleAt(geometry.facePositions, 3), VectorRec(3, 2, 3), "C1");
    // The last face: C7 C6 C3 C4.
    expectCellVector(cellTripleAt(geometry.facePositions, 20), VectorRec(3, 4, 5), "C7");
    // Six faces of four vertices put the last face at vertices 20 to 23.
    expectCellVector(cellTripleAt(geometry.facePositions, 23), VectorRec(3, 2, 5), "C4");
}

TEST(UnitCellGeometry, NormalsOfAnObliqueCellAreUnitVectorsNormalToTheirFaces)
{
    // a = 4, b = 5, c = 6, alpha = 80, beta = 100, gamma = 110 degrees.
    const double a = 4, b = 5, c = 6;
    const double ca = std::cos(80 * M_PI / 180), cb = std::cos(100 * M_PI / 180), cg = std::cos(110 * M_PI / 180);
    MatrixRec metric{};
    metric.m11 = a * a;
    metric.m22 = b * b;
    metric.m33 = c * c;
    // Off-diagonal terms are the two lengths times the cosine of the angle between them, here 20 *
    // cos(110) = -6.84, and are set in pairs to keep the matrix symmetric.
    metric.m12 = metric.m21 = a * b * cg;
    metric.m13 = metric.m31 = a * c * cb;
    metric.m23 = metric.m32 = b * c * ca;
    ASSERT_TRUE(TQUnitCellGeometry::isDrawableCell(metric));
    VectorRec nA;
    VectorRec nB;
    VectorRec nC;
    TQUnitCellGeometry::faceNormalsForMetric(metric, &nA, &nB, &nC);
    for (VectorRec n : {nA, nB, nC})
        EXPECT_NEAR(vectorLength(n), 1.0, 1e-9);
    // The absolute value keeps the check free of which way the normals point. For these angles the
    // cosine between the two is about 0.32 in size, far above the limit.
    EXPECT_GT(std::fabs(vectorDot(nA, nB)), 1e-3) << "oblique faces are not perpendicular";
}

struct DegenerateCellCase {
    const char *name;
    IntVectorRec counts;
    MatrixRec metric;
};

MatrixRec flatCellMetric()
{
    // gamma = 0: a and b parallel, no volume.
    MatrixRec metric = cubicCellMetric(3.0);
    // 9 = 3 * 3 * cos(0), which makes the a-b part 9 * 9 - 9 * 9 = 0 and with it the whole
    // determinant, although every edge has a proper length.
    metric.m12 = metric.m21 = 9.0;
    return metric;
}

// Comparisons with NaN are false, so a test such as "volume <= 0" alone would let this metric
// through.
MatrixRec cellMetricWithNaN()
{
    MatrixRec metric = cubicCellMetric(3.0);
    metric.m23 = metric.m32 = std::numeric_limits<double>::quiet_NaN();
    return metric;
}

class UnitCellGeometryWithoutACell : public ::testing::TestWithParam<DegenerateCellCase>
{
};

TEST_P(UnitCellGeometryWithoutACell, IsEmpty)
{
    const auto geometry =
        TQUnitCellGeometry::buildForCounts_cellMin_metric(GetParam().counts, {0, 0, 0}, GetParam().metric);
    // Both lists are checked besides the flag, so a rejected cell may not leave half-built edges
    // or faces behind.
    EXPECT_TRUE(geometry.isEmpty());
    EXPECT_TRUE(geometry.edgePositions.empty());
    EXPECT_TRUE(geometry.facePositions.empty());
}

// One bad count is enough to empty the result, even with cells along the other axes, as in {2, 0,
// 1}. The first three cases fail by count with a good metric, the last three by metric with a good
// count. The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitCellGeometryWithoutACell,
    ::testing::Values(DegenerateCellCase{"NoCellsYet", {0, 0, 0}, cubicCellMetric(3.0)},
                      DegenerateCellCase{"NoCellsAlongB", {2, 0, 1}, cubicCellMetric(3.0)},
                      DegenerateCellCase{"NegativeCount", {1, -1, 1}, cubicCellMetric(3.0)},
                      DegenerateCellCase{"ZeroMetric", {1, 1, 1}, MatrixRec{}},
                      DegenerateCellCase{"FlatCell", {1, 1, 1}, flatCellMetric()},
                      DegenerateCellCase{"MetricWithNaN", {1, 1, 1}, cellMetricWithNaN()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
