// The 4.1 capture leaves out the solid bonds that a frame draws from their
// records as built (view-facing strips of bonds thin on the screen). Frames
// that go from thin bonds to bonds wide enough for prisms and back, with and
// without depth fading, show exactly what frames that capture every holder
// show, in both paths; picking finds the bond drawn at a pixel after a frame
// that left its records uncaptured.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondedCubicGridFixture.h"

#include "render/atoms_bonds/TQGraphicsBondBuffers.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/TQGraphicsEngine.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQModelType.h"
#include "tests/support/TQTestDepthFading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace bond_capture_skip_test {

using namespace cell_planes_grid_test;

constexpr int kCaptureSkipViewSize = 256;
// The bonded 10 x 10 x 10 grid's bonds are some 0.8 pixels in radius at the
// thin scale (view-facing strips) and 2.4 at the wide one (prisms).
constexpr double kThinBondScale = 10.0;
constexpr double kWideBondScale = 30.0;

// Every holder captured for as long as it lives.
class CaptureEveryHolderScope
{
public:
    CaptureEveryHolderScope() { TQGraphicsBondsManager::setCapturesEveryHolder(true); }
    ~CaptureEveryHolderScope() { TQGraphicsBondsManager::setCapturesEveryHolder(false); }
    CaptureEveryHolderScope(const CaptureEveryHolderScope &) = delete;
    CaptureEveryHolderScope &operator=(const CaptureEveryHolderScope &) = delete;
};

// The back of the structure fades to 0.3 of its opacity, so a faded frame
// sorts the far bonds in front of the rest.
void fadeTheBack(TQPlotSpecs &plotSpecs, bool fading)
{
    setTestDepthFading(plotSpecs, kTestFadingTowardsTheBack);
    plotSpecs.setUseDepthFading(fading);
}

std::shared_ptr<TQCrystal> captureSkipCrystal(Scene &scene)
{
    auto crystal = ballsOnSticksTestCrystal(scene.plotSpecs, 0.1, 0.5);
    return crystal;
}

struct CaptureSkipFrame {
    const char *name;
    double scale;
    bool fading;
};

struct CapturedFrame {
    std::vector<Rgba> pixels;
    // Records the frame's captures wrote, atoms and bonds alike.
    GLuint captured = 0;
};

CapturedFrame drawCapturedFrame(Scene &scene, const CaptureSkipFrame &frame)
{
    scene.plotSpecs->setScale(frame.scale);
    fadeTheBack(*scene.plotSpecs, frame.fading);
    TQGLErrorWatch watch;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    EXPECT_TRUE(scene.drawFrame());
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    CapturedFrame drawn;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &drawn.captured);
    glDeleteQueries(1, &query);
    drawn.pixels = scene.windowPixels();
    return drawn;
}

unsigned solidBondRecords(const Scene &scene)
{
    unsigned total = 0;
    for (const auto &holder : TQViewScene::ofEngine(*scene.engine())->bondsManager()->allBuffers())
        total += holder->total();
    return total;
}

int pixelsOffTheBackground(const std::vector<Rgba> &pixels)
{
    int drawn = 0;
    for (const Rgba &pixel : pixels)
        drawn += isNear(pixel, {Scene::background.red, Scene::background.green, Scene::background.blue}, 6) ? 0 : 1;
    return drawn;
}

// Thin, wide, thin again; faded thin (sorted by opacity) and plain thin after
// it (its build order put back without a capture); faded wide; thin; wide.
const CaptureSkipFrame kCaptureSkipFrames[] = {
    {"thin", kThinBondScale, false},       {"wide", kWideBondScale, false},
    {"thin again", kThinBondScale, false}, {"thin faded", kThinBondScale, true},
    {"thin after fading", kThinBondScale, false}, {"wide faded", kWideBondScale, true},
    {"thin after wide faded", kThinBondScale, false}, {"wide at last", kWideBondScale, false},
};

struct CaptureSkipRun {
    std::vector<CapturedFrame> frames;
    unsigned bondRecords = 0;
};

CaptureSkipRun drawCaptureSkipFrames(int profile)
{
    Scene scene(profile, kCaptureSkipViewSize, kCaptureSkipViewSize);
    auto crystal = captureSkipCrystal(scene);
    fillBondedCubicGrid(*crystal, 10);
    scene.structures = {crystal};
    CaptureSkipRun run;
    for (const CaptureSkipFrame &frame : kCaptureSkipFrames)
        run.frames.push_back(drawCapturedFrame(scene, frame));
    run.bondRecords = solidBondRecords(scene);
    return run;
}

class BondCaptureSkip : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BondCaptureSkip, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(BondCaptureSkip, FramesBetweenStripsAndPrismsShowWhatFramesCapturingEveryHolderShow)
{
    const CaptureSkipRun skipping = drawCaptureSkipFrames(GetParam());
    CaptureSkipRun capturing;
    {
        CaptureEveryHolderScope scope;
        capturing = drawCaptureSkipFrames(GetParam());
    }
    ASSERT_EQ(skipping.bondRecords, 2700u);
    const bool path41 = GetParam() == kTQProfile410Core;
    for (std::size_t i = 0; i < std::size(kCaptureSkipFrames); ++i) {
        const CaptureSkipFrame &frame = kCaptureSkipFrames[i];
        SCOPED_TRACE(frame.name);
        EXPECT_GT(pixelsOffTheBackground(skipping.frames[i].pixels), kCaptureSkipViewSize * kCaptureSkipViewSize / 20);
        EXPECT_TRUE(skipping.frames[i].pixels == capturing.frames[i].pixels) << "the pictures differ";
        // Only a plain frame of strips leaves the bonds uncaptured.
        const bool leftOut = path41 && frame.scale == kThinBondScale && !frame.fading;
        EXPECT_EQ(capturing.frames[i].captured - skipping.frames[i].captured, leftOut ? skipping.bondRecords : 0u);
    }
}

// One bond across the view; the point of the view plane under a window pixel
// is where picking looks.
class BondCaptureSkipPicking : public ::testing::TestWithParam<int>
{
protected:
    BondCaptureSkipPicking() : scene(GetParam(), 128, 128)
    {
        crystal = captureSkipCrystal(scene);
        crystal->setBsSphereRadiusFrac(0.5);
        one = atomInView(VectorRec(0.1, 0.35, 0.5));
        two = atomInView(VectorRec(0.9, 0.65, 0.5));
        bond = bondedGridBond(one, two);
        crystal->setAtoms(makeObjectArray<TQAtom>({one, two}));
        crystal->setBonds(makeObjectArray<TQBond>({bond}));
        crystal->updateDepthFadingRange();
        scene.structures = {crystal};
    }

    // Picking compares view coordinates: the atom's are its place in the turned cell.
    std::shared_ptr<TQAtom> atomInView(VectorRec frac) const
    {
        auto atom = bondedGridAtom(frac);
        atom->setOrthoCoordinates(matrixTimesVector(crystal->oriMat(), frac));
        return atom;
    }

    QPointF viewPointOfPixel(std::array<double, 2> at) const
    {
        const GLMatrix4 projection = scene.engine()->activePlotSpecs()->projectionMatrix();
        const double ndcX = (std::floor(at[0]) + 0.5) / scene.view.width() * 2.0 - 1.0;
        const double ndcY = (std::floor(at[1]) + 0.5) / scene.view.height() * 2.0 - 1.0;
        const VectorRec centre = crystal->plotCentre();
        return {centre.x + (ndcX * projection.at(3, 3) - projection.at(0, 3)) / projection.at(0, 0),
                centre.y + (ndcY * projection.at(3, 3) - projection.at(1, 3)) / projection.at(1, 1)};
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
    std::shared_ptr<TQAtom> one;
    std::shared_ptr<TQAtom> two;
    std::shared_ptr<TQBond> bond;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BondCaptureSkipPicking, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(BondCaptureSkipPicking, TheBondDrawnAtAPixelIsPickedThereWhetherItsRecordsWereCapturedOrNot)
{
    // A third of the way from the first atom, clear of its ball.
    const VectorRec onBond(0.1 + 0.8 / 3.0, 0.35 + 0.3 / 3.0, 0.5);
    // 0.8 and 8 pixels in radius: a strip, then a prism.
    for (const CaptureSkipFrame &frame : {CaptureSkipFrame{"strip", 2.0, false}, CaptureSkipFrame{"prism", 20.0, false},
                                          CaptureSkipFrame{"strip again", 2.0, false}}) {
        SCOPED_TRACE(frame.name);
        CapturedFrame capturing;
        {
            CaptureEveryHolderScope scope;
            capturing = drawCapturedFrame(scene, frame);
        }
        const CapturedFrame skipping = drawCapturedFrame(scene, frame);
        EXPECT_TRUE(skipping.pixels == capturing.pixels) << "the pictures differ";
        const bool leftOut = GetParam() == kTQProfile410Core && frame.scale < 10.0;
        EXPECT_EQ(capturing.captured - skipping.captured, leftOut ? 1u : 0u);

        const std::array<double, 2> at = scene.pixelOfCellPoint(*crystal, onBond);
        EXPECT_FALSE(isNear(scene.pixel(at), {Scene::background.red, Scene::background.green, Scene::background.blue},
                            12))
            << "the bond is drawn at " << at[0] << "," << at[1];
        const QPointF point = viewPointOfPixel(at);
        TQVisibleObjects *const picking = scene.pickingListOf(*crystal);
        ASSERT_NE(picking, nullptr);
        EXPECT_EQ(crystal->bondAtPoint_viewDistance(*picking, point.x(), point.y(), 0.0), bond);
        EXPECT_EQ(crystal->objectAtPoint_viewDistance(*picking, point.x(), point.y(), 0.0).get(),
                  static_cast<TQSelection *>(bond.get()));
    }
}

} // namespace bond_capture_skip_test
