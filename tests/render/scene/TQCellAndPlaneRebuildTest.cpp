// What the unit-cell and lattice-plane managers rebuild: nothing when nothing
// changed, exactly the changed crystal's buffers when one changes, and
// nothing drawn (but logged) for a degenerate cell or a plane without spacing.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "tests/support/TQTestLogCapture.h"

#include "render/scene/TQGraphicsLatticePlaneBuffers.h"
#include "render/scene/TQGraphicsLatticePlaneManager.h"
#include "render/scene/TQGraphicsUnitCellBuffers.h"
#include "render/scene/TQGraphicsUnitCellManager.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace cell_planes_grid_test;

// Draws two like crystals, each with a cell frame and one lattice plane, and watches when the
// managers rebuild their buffers. The first test changes one property at a time, draws again, and
// compares upload counters and buffer holders with those of the first frame. The counters run on
// through the test, so each expected number includes the steps before it and the steps cannot be
// reordered. The second test supplies unusable cells and planes and looks for empty buffers and
// log lines instead.
constexpr int kRebuildViewSize = 32;

class CellAndPlaneRebuild : public ::testing::TestWithParam<int>
{
protected:
    // The scene needs the profile at construction, so it is set up in the initialiser list;
    // GoogleTest already provides the parameter there.
    CellAndPlaneRebuild()
        : scene(GetParam(), kRebuildViewSize, kRebuildViewSize)
    {
        for (auto &crystal : crystals) {
            crystal = cubicCrystal(scene.plotSpecs, 10.0, 20.0, 0.0);
            showCellFrame(*crystal, QColor(255, 255, 255), true, false);
            crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>(
                {latticePlane(*crystal, VectorRec(1, 1, 0), 0.5, ColorRec(0.2, 0.8, 0.3, 0.5))}));
            scene.structures.push_back(crystal);
        }
    }

    std::shared_ptr<TQGraphicsUnitCellManager> cells() const { return TQViewScene::ofEngine(*scene.engine())->unitCellManager(); }
    std::shared_ptr<TQGraphicsLatticePlaneManager> planes() const { return TQViewScene::ofEngine(*scene.engine())->latticePlaneManager(); }

    Scene scene;
    std::array<std::shared_ptr<TQCrystal>, 2> crystals;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, CellAndPlaneRebuild, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(CellAndPlaneRebuild, OnlyTheChangedCrystalsBuffersAreRebuilt)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    // One upload per crystal in each manager, the baseline for the counts that follow.
    EXPECT_EQ(cells()->geometryUploads(), 2);
    EXPECT_EQ(planes()->geometryUploads(), 2);
    ASSERT_EQ(cells()->allBuffers().size(), 2u);
    ASSERT_EQ(planes()->allBuffers().size(), 2u);
    // Kept for comparison after later frames: the same holder means the buffers were reused,
    // another one means they were rebuilt.
    const auto firstCell = cells()->buffersByStructure().at(crystals[0].get());
    const auto secondCell = cells()->buffersByStructure().at(crystals[1].get());
    const auto firstPlanes = planes()->buffersByStructure().at(crystals[0].get());
    const auto secondPlanes = planes()->buffersByStructure().at(crystals[1].get());
    EXPECT_EQ(firstCell->total(), 24);
    EXPECT_EQ(firstPlanes->total(), 5) << "one quadrilateral and its marker";

    // A full replot with nothing changed, and a turn: nothing is uploaded.
    ASSERT_TRUE(scene.drawFrame());
    // The counters staying at 2 afterwards show that orientation is not part of the uploaded
    // geometry.
    crystals[0]->setOriMat(matrixMultiply(rotationMatrixFromAngles(0, 15, 0), crystals[0]->oriMat()));
    ASSERT_TRUE(scene.drawFrame(false));
    EXPECT_EQ(cells()->geometryUploads(), 2);
    EXPECT_EQ(planes()->geometryUploads(), 2);

    // The first crystal's plane changes colour: only its plane buffers are new.
    (*crystals[0]->latticePlanes())[0]->setColorRec(ColorRec(0.9, 0.1, 0.1, 0.5));
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_EQ(planes()->geometryUploads(), 3);
    EXPECT_EQ(cells()->geometryUploads(), 2);
    EXPECT_NE(planes()->buffersByStructure().at(crystals[0].get()), firstPlanes);
    EXPECT_EQ(planes()->buffersByStructure().at(crystals[1].get()), secondPlanes);
    EXPECT_EQ(planes()->allBuffers().size(), 2u) << "still one holder per structure";

    // The second crystal's frame covers a block of cells: only its cell buffers are new.
    crystals[1]->setRangeMax(VectorRec(1.99999, 0.99999, 0.99999));
    crystals[1]->cellFrame()->calculateOriginForRangeMin_rangeMax(crystals[1]->rangeMin(), crystals[1]->rangeMax());
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_EQ(cells()->geometryUploads(), 3);
    EXPECT_EQ(cells()->buffersByStructure().at(crystals[0].get()), firstCell);
    EXPECT_NE(cells()->buffersByStructure().at(crystals[1].get()), secondCell);
    // The block has 2 * 2 lines along its long axis and 2 * 3 and 3 * 2 along the other two. That
    // is 16 lines with two entries each, 32 in total; a single cell has 12 lines and hence the 24
    // above.
    EXPECT_EQ(cells()->buffersByStructure().at(crystals[1].get())->total(), 2 * (2 * 2 + 2 * 3 + 3 * 2));
    EXPECT_EQ(planes()->geometryUploads(), 3);

    // A crystal that stops showing its frame loses its cell buffers.
    crystals[0]->cellFrame()->setShow(false);
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_FALSE(cells()->buffersByStructure().contains(crystals[0].get()));
    EXPECT_EQ(cells()->allBuffers().size(), 1u);
}

TEST_P(CellAndPlaneRebuild, ADegenerateCellOrAPlaneWithoutSpacingDrawsNothingAndIsLogged)
{
    TQTestLogCapture log;
    // Only the first crystal's cell is spoilt. The second keeps a sound one, to show that one bad
    // cell does not stop the other from being drawn.
    crystals[0]->setDirectMetricTensor(MatrixRec{});
    auto noSpacing = latticePlane(*crystals[1], VectorRec(1, 0, 0), 0.5, ColorRec(1, 0, 0, 1));
    // The plane is created with sound indices and spoilt afterwards. Indices of 0 0 0 describe no
    // direction, so no distance between planes can be derived from them.
    noSpacing->setIndices(VectorRec(0, 0, 0));
    auto notFinite = latticePlane(*crystals[1], VectorRec(0, 1, 0), 0.5, ColorRec(1, 0, 0, 1));
    // NaN compares unequal to everything, zero included, so a test for zero indices alone would
    // let this plane through.
    notFinite->setIndices(VectorRec(0, std::numeric_limits<double>::quiet_NaN(), 0));
    // Replaces the sound plane from the constructor; with just these two left, the crystal's plane
    // total is expected to be 0.
    crystals[1]->setLatticePlanes(makeObjectArray<TQLatticePlane>({noSpacing, notFinite}));

    ASSERT_TRUE(scene.drawFrame());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The lookup with at would throw on a missing key, so this also requires that the undrawable
    // cell still has its holder.
    EXPECT_EQ(cells()->buffersByStructure().at(crystals[0].get())->total(), 0);
    EXPECT_EQ(cells()->buffersByStructure().at(crystals[1].get())->total(), 24) << "the other crystal draws";
    EXPECT_EQ(planes()->buffersByStructure().at(crystals[1].get())->total(), 0);
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("TQGraphicsUnitCellManager: the cell or displayed range of a crystal is "
                                              "degenerate or not finite; its unit-cell frame is not drawn")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "TQGraphicsLatticePlaneManager: the lattice plane (0 0 0) has no plane spacing; it is not drawn")));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("TQGraphicsLatticePlaneManager: the lattice plane (0 nan 0)"));
    }));
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("OpenGL"))) << line.toStdString();

    // A second frame rebuilds nothing and draws on.
    const int uploads = cells()->geometryUploads();
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_EQ(cells()->geometryUploads(), uploads);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
