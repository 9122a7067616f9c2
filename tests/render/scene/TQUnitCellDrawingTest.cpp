// The unit-cell frame drawn through the engine's frame in both paths: edges
// and labels where the cell projects, in and over the scene.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "render/scene/TQGraphicsUnitCellManager.h"
#include "render/scene/TQUnitCellLabelImage.h"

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
    const auto manager = scene.engine()->unitCellManager();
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

} // namespace
