// The ellipsoid passes of the atoms manager on both paths: a thermal
// ellipsoid of a molecule in the ellipsoid model, queued and built by the
// manager, drawn by the body, equator and outline passes of the opaque call.
// Its fill reaches as far as its axes say, and its outline lies just outside.
#include "tests/render/TQGLErrorWatch.h"
#include "tests/render/TQRenderTestSupport.h"
#include "tests/render/engine/PrefabGLTestSupport.h"

#include "display/TQPlotSpecs.h"
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "render/atoms_bonds/AtomInstanceRec.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQMolecule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

// Named apart: the test files of this folder may share one unity batch.
namespace ellipsoid_passes_test {

constexpr int kViewPixels = 64;
constexpr float kPixelsPerAngstrom = 4.0f;
constexpr int kFilledFrameStyle = 11;
const ColorRec kAtomColour(0.9, 0.55, 0.2, 1.0);
// Away from the origin, so a pass that left out the shift would draw the ellipsoid in the wrong
// place.
const VectorRec kPlotCentre(0.5, -0.25, 1.0);
const VectorRec kAtomPosition(1.0, 2.0, -0.5);
// Principal axes of the ellipsoid (stored coordinates) and the orientation.
const MatrixRec kAxes = matrixMake(3.0, 1.2, 0.0, -0.8, 2.0, 0.0, 0.0, 0.0, 1.5);
// The rows are of unit length and at right angles, so this is a pure rotation and the ellipsoid
// keeps its size.
const MatrixRec kOrientation = matrixMake(0.8, -0.6, 0, 0.48, 0.64, -0.6, 0.36, 0.48, 0.8);

// Turns first and then subtracts, so the plot centre is meant in turned coordinates. Swapping the
// steps would give another point.
VectorRec viewOf(VectorRec stored)
{
    const VectorRec turned = matrixTimesVector(kOrientation, stored);
    return VectorRec(turned.x - kPlotCentre.x, turned.y - kPlotCentre.y, turned.z - kPlotCentre.z);
}

// An axis is a direction, so it is turned but not shifted by the plot centre.
VectorRec viewAxis(int axis)
{
    return matrixTimesVector(kOrientation, kAxes.row[axis]);
}

// Fills in the given atom as well as making the molecule. The atom is not added to the molecule:
// the test hands both to the manager.
std::shared_ptr<TQMolecule> ellipsoidMolecule(const std::shared_ptr<TQAtom> &atom)
{
    auto molecule = TQMolecule::create();
    molecule->setModelType(6);
    molecule->setOriMat(kOrientation);
    const GLMatrix4 orientation = glMatrixFromMatrixRec(kOrientation);
    // The same orientation as the matrix set just above, so both forms agree.
    molecule->setGLMatrices(orientation, orientation);
    molecule->setPlotCentre(kPlotCentre);
    molecule->setAtomBondLineWidth(2.0);
    atom->setFracCoordinates(kAtomPosition);
    atom->setOrthoCoordinates(viewOf(kAtomPosition));
    MatrixRec ends;
    MatrixRec viewEnds;
    for (int axis = 0; axis < 3; ++axis) {
        // The atom stores the end points of its axes, not the axes themselves: the position plus
        // the axis. Turned and shifted by viewOf, an end minus the view position gives back
        // viewAxis.
        ends.row[axis] = vectorAdd(kAtomPosition, kAxes.row[axis]);
        viewEnds.row[axis] = viewOf(ends.row[axis]);
    }
    atom->setXpa(ends);
    atom->setOrthoAxes(viewEnds);
    atom->setVisible(true);
    atom->setEllipsoidStyle(kFilledFrameStyle);
    atom->setColor(kAtomColour);
    return molecule;
}

// What the 4.1 capture writes into the drawn records: the view-space centre
// and axes, full opacity.
void writeCapturedFields(const TQGraphicsAtomBuffers &holder)
{
    // The record is read, changed and written back whole, so the fields not set here keep what the
    // manager put in them. Only the first record is touched, which is enough for the single atom.
    AtomInstanceRec record{};
    glBindBuffer(GL_ARRAY_BUFFER, holder.atomDataBufferOne());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(record), &record);
    record.depthAlpha = 1.0f;
    const VectorRec origin = viewOf(kAtomPosition);
    record.atomOrigin[0] = float(origin.x);
    record.atomOrigin[1] = float(origin.y);
    record.atomOrigin[2] = float(origin.z);
    record.depthStyle = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // Three floats for each axis, one after the other: axis 1 fills entries 3, 4 and 5.
        const VectorRec view = viewAxis(axis);
        record.viewAxes[3 * axis] = float(view.x);
        record.viewAxes[3 * axis + 1] = float(view.y);
        record.viewAxes[3 * axis + 2] = float(view.z);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(record), &record);
}

// The colour at an offset from the ellipsoid's centre, in view units. The view's origin falls at
// pixel 32, so a view x of -0.9 gives floor(-3.6 + 32) = 28. Rows count from the bottom, as
// glReadPixels delivers them, so y is not flipped. There is no range check: offsets must stay
// within the view.
std::array<int, 3> pixelAtOffset(const std::vector<unsigned char> &pixels, double dx, double dy)
{
    const VectorRec centre = viewOf(kAtomPosition);
    const int x = int(std::floor((centre.x + dx) * kPixelsPerAngstrom + kViewPixels * 0.5));
    const int y = int(std::floor((centre.y + dy) * kPixelsPerAngstrom + kViewPixels * 0.5));
    const std::size_t at = (std::size_t(y) * kViewPixels + std::size_t(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

class EllipsoidPasses : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, EllipsoidPasses, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Path320" : "Path410"; });

TEST_P(EllipsoidPasses, AFilledFrameEllipsoidFillsItsExtentAndIsOutlinedJustOutside)
{
    // Declared first and so destroyed last, after the engines and the view below.
    ScopedUserDefaults defaults;
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    master.engine()->compileShaderPrograms();
    TestGraphView view(master.context());
    auto engine = TQViewScene::createEngineWithGraphView_profile(&view, GetParam());
    ASSERT_NE(engine, nullptr);
    // Kept outside the inner block, because the checks run after the drawing objects are gone.
    std::vector<unsigned char> pixels(kViewPixels * kViewPixels * 4);
    engine->setViewportWidth_height(kViewPixels, kViewPixels);
    // Held through the whole inner block and released after it, so the manager, its buffers and
    // the framebuffer are also destroyed under the lock.
    engine->getBusyLock();
    {
        TQGLErrorWatch watch;
        auto plotSpecs = TQPlotSpecs::create();
        // Half the view is 64 * 0.5 / 4 = 8 units, so -8 to 8 covers the 64 pixels. pixelAtOffset
        // relies on this scale.
        const float half = kViewPixels * 0.5f / kPixelsPerAngstrom;
        plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-half, half, -half, half, -20.0f, 20.0f));
        // With neither transparency nor fading, the bodies belong to the opaque call on both
        // paths.
        plotSpecs->setTransparent(false);
        plotSpecs->setUseDepthFading(false);
        engine->setActivePlotSpecs(plotSpecs);

        auto atom = TQAtom::create();
        auto molecule = ellipsoidMolecule(atom);
        auto manager = TQGraphicsAtomsManager::create();
        // This call only queues the atom. The buffers exist once the lists have been processed, so
        // the order of the two calls matters.
        manager->drawEllipsoidForAtom_inStructure(atom, *molecule);
        manager->processEllipsoidLists();
        ASSERT_EQ(manager->allEllipsoidBuffers().size(), 1u);
        // Must come after the buffers are built and before the draw. No capture pass runs in this
        // test, so the 4.1 path needs its view-space fields written by hand; the 3.2 path goes
        // without.
        if (GetParam() == kTQProfile410Core)
            writeCapturedFields(*manager->allEllipsoidBuffers().front());

        TestFramebuffer framebuffer(kViewPixels);
        ASSERT_TRUE(framebuffer.isComplete());
        glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // Both paths run bodies, axes, equators and outlines in the same order over one depth
        // buffer. The axes call is common to both.
        if (GetParam() == kTQProfile320Core) {
            manager->drawEllipsoids320WithGraphicsEngine(*engine);
            manager->drawEllipsoidAxesWithGraphicsEngine(*engine);
            manager->drawEllipsoidEquators320WithGraphicsEngine(*engine);
            manager->drawEllipsoidOutlines320WithGraphicsEngine(*engine);
        } else {
            manager->drawEllipsoids410WithGraphicsEngine(*engine);
            manager->drawEllipsoidAxesWithGraphicsEngine(*engine);
            manager->drawEllipsoidEquators410WithGraphicsEngine(*engine);
            manager->drawEllipsoidOutlines410WithGraphicsEngine(*engine);
        }
        glDisable(GL_DEPTH_TEST);
        // Read while the framebuffer of this block still exists. A row is 64 * 4 = 256 bytes, so
        // the default alignment adds no padding and the plain index in pixelAtOffset holds.
        glReadPixels(0, 0, kViewPixels, kViewPixels, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glUseProgram(0);
    }
    engine->releaseBusyLock();

    // The farthest an ellipsoid reaches along x is the root of the summed squares of its three
    // axes' x parts: parts of 3, 4 and 0 would reach 5. The longest single part alone would fall
    // short.
    double reachX = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        reachX += viewAxis(axis).x * viewAxis(axis).x;
    reachX = std::sqrt(reachX);
    // The conversion cuts off the fraction, so 0.9 * 255 = 229.5 becomes 229. The tolerance of 3
    // below covers this and small shading differences.
    const std::array<int, 3> fill{int(kAtomColour.red * 255), int(kAtomColour.green * 255),
                                  int(kAtomColour.blue * 255)};
    // One pixel is 0.25 view units.
    const double pixel = 1.0 / kPixelsPerAngstrom;
    for (int sign : {-1, 1}) {
        // Three probes on each side, level with the centre: 1.5 pixels inside the edge for the
        // fill, 1 pixel outside for the dark outline, and 4 pixels outside, where the outline must
        // have ended.
        const auto inside = pixelAtOffset(pixels, sign * (reachX - 1.5 * pixel), 0.0);
        const auto stroke = pixelAtOffset(pixels, sign * (reachX + 1.0 * pixel), 0.0);
        const auto beyond = pixelAtOffset(pixels, sign * (reachX + 4.0 * pixel), 0.0);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(inside[channel], fill[channel], 3) << "inside, side " << sign;
            EXPECT_LE(stroke[channel], 10) << "outline, side " << sign;
        }
        // The clear colour as bytes: 0.2, 0.3 and 0.5 give 51, 76.5 and 127.5. The tolerance of 1
        // allows the halves to round either way.
        const std::array<int, 3> background{51, 76, 128};
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(beyond[channel], background[channel], 1) << "background, side " << sign;
    }
    // The middle must show the plain fill too, so an outline body drawn over the ellipsoid, or a
    // line across its centre, fails here.
    const auto centre = pixelAtOffset(pixels, 0.0, 0.0);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(centre[channel], fill[channel], 3);
}

} // namespace ellipsoid_passes_test
