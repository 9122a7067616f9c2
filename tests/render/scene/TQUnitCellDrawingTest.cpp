// The unit-cell frame drawn through the engine's frame in both paths: edges
// and labels where the cell projects, in and over the scene.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "foundation/VectorMath.h"
#include "render/engine/TQBusyLock.h"
#include "render/engine/TQImageExport.h"
#include "render/engine/TQStructureThumbnails.h"
#include "render/scene/TQGraphicsUnitCellManager.h"
#include "render/scene/TQUnitCellLabelImage.h"
#include "render/frame/TQViewScene.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kCellViewSize = 64;
const std::array<double, 3> kEdgeRed{1.0, 0.0, 0.0};

// The twelve edges of one cell as pairs of corners.
const std::array<std::pair<VectorRec, VectorRec>, 12> kCellEdges{{
    {VectorRec(0, 0, 0), VectorRec(1, 0, 0)}, {VectorRec(0, 1, 0), VectorRec(1, 1, 0)},
    {VectorRec(0, 0, 1), VectorRec(1, 0, 1)}, {VectorRec(0, 1, 1), VectorRec(1, 1, 1)},
    {VectorRec(0, 0, 0), VectorRec(0, 1, 0)}, {VectorRec(1, 0, 0), VectorRec(1, 1, 0)},
    {VectorRec(0, 0, 1), VectorRec(0, 1, 1)}, {VectorRec(1, 0, 1), VectorRec(1, 1, 1)},
    {VectorRec(0, 0, 0), VectorRec(0, 0, 1)}, {VectorRec(1, 0, 0), VectorRec(1, 0, 1)},
    {VectorRec(0, 1, 0), VectorRec(0, 1, 1)}, {VectorRec(1, 1, 0), VectorRec(1, 1, 1)},
}};

const std::array<VectorRec, 4> kLabelAnchors{VectorRec(0, 0, 0), VectorRec(1, 0, 0), VectorRec(0, 1, 0),
                                             VectorRec(0, 0, 1)};

bool isLabelWhite(const Rgba &pixel)
{
    return pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
}

class UnitCellDrawing : public ::testing::TestWithParam<int>
{
protected:
    UnitCellDrawing()
        : scene(GetParam(), kCellViewSize, kCellViewSize)
    {
        crystal = cubicCrystal(scene.plotSpecs, 25.0, -35.0, 10.0);
        showCellFrame(*crystal, QColor(255, 0, 0), true, true);
        scene.structures = {crystal};
    }

    // The label boxes in window pixels: above and to the right of each anchor.
    std::array<std::array<double, 4>, 4> labelBoxes() const
    {
        const double backing = scene.view.backingScaleFactor();
        const TQUnitCellLabelImage labels = TQUnitCellLabelImage::createWithLabelScale(1.0, 1.0);
        std::array<std::array<double, 4>, 4> boxes{};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto anchor = scene.pixelOfCellPoint(*crystal, kLabelAnchors[i]);
            const double width = (labels.rectangles[4 * i + 2] - labels.rectangles[4 * i]) * 32.0 * backing;
            const double height = (labels.rectangles[4 * i + 3] - labels.rectangles[4 * i + 1]) * 128.0 * backing;
            boxes[i] = {anchor[0] + 2.0, anchor[1] + 2.0, anchor[0] + 2.0 + width, anchor[1] + 2.0 + height};
        }
        return boxes;
    }

    // Every edge's middle is in the line colour and the cell's middle is not.
    void expectEdges(const char *pass)
    {
        for (const auto &[from, to] : kCellEdges) {
            const auto middle = scene.pixelOfCellPoint(
                *crystal, VectorRec((from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2));
            EXPECT_TRUE(isNear(scene.pixel(middle), kEdgeRed, 40))
                << pass << ": edge middle at " << middle[0] << ", " << middle[1];
        }
        const auto centre = scene.pixelOfCellPoint(*crystal, VectorRec(0.5, 0.5, 0.5));
        EXPECT_FALSE(isNear(scene.pixel(centre), kEdgeRed, 80)) << pass << ": no faces are filled";
    }

    // White label text shows in every label box and nowhere else (the edges
    // are red, the background dark blue).
    void expectLabels(const char *pass)
    {
        const auto boxes = labelBoxes();
        const std::vector<Rgba> pixels = scene.windowPixels();
        std::array<int, 4> whiteInBox{};
        int whiteElsewhere = 0;
        for (int y = 0; y < kCellViewSize; ++y) {
            for (int x = 0; x < kCellViewSize; ++x) {
                if (!isLabelWhite(pixels[std::size_t(y * kCellViewSize + x)]))
                    continue;
                bool inABox = false;
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    const auto &box = boxes[i];
                    if (x >= box[0] - 1 && x <= box[2] + 1 && y >= box[1] - 1 && y <= box[3] + 1) {
                        ++whiteInBox[i];
                        inABox = true;
                    }
                }
                whiteElsewhere += inABox ? 0 : 1;
            }
        }
        for (std::size_t i = 0; i < whiteInBox.size(); ++i)
            EXPECT_GE(whiteInBox[i], 3) << pass << ": label " << i;
        EXPECT_EQ(whiteElsewhere, 0) << pass;
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, UnitCellDrawing, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(UnitCellDrawing, EdgesAndLabelsStandWhereTheCellProjectsInsideAndOverTheScene)
{
    TQGLErrorWatch watch;
    crystal->cellFrame()->setShowLabels(false);
    ASSERT_TRUE(scene.drawFrame());
    expectEdges("overlap correction on");
    crystal->cellFrame()->setShowLabels(true);
    ASSERT_TRUE(scene.drawFrame());
    expectLabels("overlap correction on");

    // Drawn over the composited picture instead: the same places, nothing rebuilt.
    const auto manager = TQViewScene::ofEngine(*scene.engine())->unitCellManager();
    const int uploads = manager->geometryUploads();
    crystal->cellFrame()->setUseOverlapCorrection(false);
    ASSERT_TRUE(scene.drawFrame());
    expectLabels("overlap correction off");
    crystal->cellFrame()->setShowLabels(false);
    ASSERT_TRUE(scene.drawFrame());
    expectEdges("overlap correction off");
    EXPECT_EQ(manager->geometryUploads(), uploads);
}

TEST_P(UnitCellDrawing, ALightBackgroundGivesBlackLabelsAndHiddenLabelsLeaveNoText)
{
    TQGLErrorWatch watch;
    scene.plotSpecs->setBackColorRec(ColorRec(0.9, 0.9, 0.85, 1.0));
    const auto blackInFirstLabel = [this] {
        const auto box = labelBoxes()[0];
        int black = 0;
        for (int y = std::max(0, int(box[1])); y <= std::min(kCellViewSize - 1, int(box[3])); ++y) {
            for (int x = std::max(0, int(box[0])); x <= std::min(kCellViewSize - 1, int(box[2])); ++x) {
                const Rgba pixel = scene.view.windowPixel(x, y);
                black += pixel[0] < 60 && pixel[1] < 60 && pixel[2] < 60 ? 1 : 0;
            }
        }
        return black;
    };
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_GE(blackInFirstLabel(), 3);

    crystal->cellFrame()->setShowLabels(false);
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_EQ(blackInFirstLabel(), 0);
}

// The cell drawn over the picture writes the output's depth, which the
// frame otherwise keeps cleared from one frame to the next: frames that move
// the cell between the scene and the picture give the windows of frames that
// clear that depth every time.
TEST_P(UnitCellDrawing, KeptOutputDepthGivesTheWindowsOfFramesThatClearIt)
{
    struct Step {
        bool overPicture;
        bool labels;
    };
    const Step steps[] = {{true, true}, {true, false}, {false, true}, {false, false}, {true, true}, {true, true}};
    std::vector<std::vector<Rgba>> windows[2];
    for (const bool keeps : {false, true}) {
        scene.engine()->setKeepsUnchangedTargets(keeps);
        for (const Step &step : steps) {
            TQGLErrorWatch watch;
            crystal->cellFrame()->setUseOverlapCorrection(!step.overPicture);
            crystal->cellFrame()->setShowLabels(step.labels);
            ASSERT_TRUE(scene.drawFrame());
            windows[keeps ? 1 : 0].push_back(scene.windowPixels());
        }
    }
    for (std::size_t step = 0; step < std::size(steps); ++step)
        EXPECT_TRUE(windows[0][step] == windows[1][step]) << "frame " << step;
    EXPECT_NE(windows[0][0], windows[0][1]);
    scene.engine()->setKeepsUnchangedTargets(true);
}

// ---- A block of several cells ---------------------------------------------------------

constexpr int kBlockViewSize = 96;
constexpr int kBlockCells = 2;

// The middle of every cell edge of an n x n x n block (each grid line of the
// block cut at the cells' corners): 3 n (n + 1)^2 of them.
std::vector<VectorRec> blockEdgeMiddles(int n)
{
    std::vector<VectorRec> middles;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= n; ++j) {
            for (int k = 0; k <= n; ++k) {
                middles.emplace_back(i + 0.5, j, k);
                middles.emplace_back(j, i + 0.5, k);
                middles.emplace_back(j, k, i + 0.5);
            }
        }
    }
    return middles;
}

// A crystal whose displayed range grew to 2 x 2 x 2 cells while its frame
// still holds the one cell it worked out before, as a document keeps the
// block it was written with.
class UnitCellBlock : public ::testing::TestWithParam<int>
{
protected:
    UnitCellBlock()
        : scene(GetParam(), kBlockViewSize, kBlockViewSize)
    {
        scene.plotSpecs->setScale(1.6);
        crystal = cubicCrystal(scene.plotSpecs, 25.0, -35.0, 10.0);
        showCellFrame(*crystal, QColor(255, 0, 0), true, false);
        crystal->setRangeMax(VectorRec(kBlockCells, kBlockCells, kBlockCells));
        const VectorRec middle(kBlockCells / 2.0, kBlockCells / 2.0, kBlockCells / 2.0);
        crystal->setPlotCentre(matrixTimesVector(crystal->oriMat(), middle));
        crystal->setMaxDim(40.0);
        scene.structures = {crystal};
    }

    // The view Angstrom of a cell point from the plot centre.
    VectorRec viewOffsetOf(VectorRec cellPoint) const
    {
        return vectorSubtract(matrixTimesVector(crystal->oriMat(), cellPoint), crystal->plotCentre());
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, UnitCellBlock, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(UnitCellBlock, TheFirstFrameAndAnExportShowEveryEdgeOfTheBlock)
{
    TQGLErrorWatch watch;
    ASSERT_EQ(crystal->cellFrame()->getNumCells().x, 1) << "the frame starts with the block of one cell";
    ASSERT_TRUE(scene.drawFrame());
    const std::vector<VectorRec> middles = blockEdgeMiddles(kBlockCells);
    ASSERT_EQ(middles.size(), 54u);
    for (const VectorRec &middle : middles) {
        const auto at = scene.pixelOfCellPoint(*crystal, middle);
        EXPECT_TRUE(isNear(scene.pixel(at), kEdgeRed, 40))
            << "edge middle (" << middle.x << ", " << middle.y << ", " << middle.z << ") at " << at[0] << ", " << at[1];
    }

    const QImage picture = TQImageExport(*scene.engine()).imageForExportWithMagnification_transparency(2.0f, false);
    ASSERT_EQ(picture.size(), QSize(2 * kBlockViewSize, 2 * kBlockViewSize));
    for (const VectorRec &middle : middles) {
        const auto at = scene.pixelOfCellPoint(*crystal, middle);
        // Picture rows run top-down; the window's bottom-up.
        const QColor colour = picture.pixelColor(int(at[0] * 2.0), int((kBlockViewSize - at[1]) * 2.0));
        EXPECT_TRUE(isNear({colour.red(), colour.green(), colour.blue(), 255}, kEdgeRed, 40))
            << "exported edge middle (" << middle.x << ", " << middle.y << ", " << middle.z << ")";
    }
}

TEST_P(UnitCellBlock, AThumbnailOfABlockNeverDrawnBeforeShowsEveryEdgeOfIt)
{
    TQGLErrorWatch watch;
    constexpr QSizeF kScreen(96, 72);
    scene.engine()->getBusyLock();
    TQStructureThumbnails thumbnails(*scene.engine());
    const QImage picture =
        thumbnails.previewImageForStructures_plotSpecs_screenSize(scene.structures, scene.plotSpecs, kScreen);
    EXPECT_FALSE(TQBusyLock::sharedLock().isHeld());
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // Thumbnail pixels per Angstrom: the scale times 480 over the screen's
    // height in backing pixels.
    const double perAngstrom = scene.plotSpecs->scale() * 480.0 / (kScreen.height() * 2.0);
    for (const VectorRec &middle : blockEdgeMiddles(kBlockCells)) {
        const VectorRec offset = viewOffsetOf(middle);
        const QColor colour =
            picture.pixelColor(int(320.0 + offset.x * perAngstrom), int(240.0 - offset.y * perAngstrom));
        EXPECT_TRUE(isNear({colour.red(), colour.green(), colour.blue(), 255}, kEdgeRed, 60))
            << "edge middle (" << middle.x << ", " << middle.y << ", " << middle.z << ")";
    }
}

} // namespace
