// Picking against the picture: a small crystal drawn by the whole frame in
// each drawing path, orthographic and in perspective; at the window pixel
// where an atom is drawn the atom's colour shows, and the structure answers
// that atom for the point of the view under that pixel. The bond between two
// of the atoms is found at its midpoint's pixel.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "foundation/TQReflectivity.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace picking_frame_test {

using namespace cell_planes_grid_test;

constexpr int kPickingViewSize = 64;
constexpr int kFlatOutlinedSphereStyle = 6;
// Near enough that depth changes the picture: the eye stands 15 A before the
// cell centre (half the crystal's size of 20 A beyond the view distance).
constexpr double kPickingViewDistance = 5.0;

struct PickingPath {
    int profile;
    bool perspective;
};

std::string pickingPathName(const ::testing::TestParamInfo<PickingPath> &info)
{
    return pathName(info.param.profile) + (info.param.perspective ? "Perspective" : "Orthographic");
}

// A 10 A cubic crystal in ball-and-stick, unturned, with flat-lit atoms given
// by their offsets from the cell centre in view axes.
class PickingFrame : public ::testing::TestWithParam<PickingPath>
{
protected:
    PickingFrame() : scene(GetParam().profile, kPickingViewSize, kPickingViewSize)
    {
        crystal = cubicCrystal(scene.plotSpecs, 0.0, 0.0, 0.0);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        crystal->setAtomReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
        crystal->setModelType(kBallAndStickModel);
        crystal->setBsSphereRadiusFrac(0.5);
        crystal->setMinBSSphereRadius(0.2);
        crystal->setBondRadiusFrac(0.25);
        // 6 pixels to the Angstrom: a ball of radius 1 is 12 pixels across.
        scene.plotSpecs->setScale(6.0);
        scene.plotSpecs->setUsePerspective(GetParam().perspective);
        scene.plotSpecs->setViewDistance(kPickingViewDistance);
        scene.structures = {crystal};
    }

    double viewDistance() const { return GetParam().perspective ? kPickingViewDistance : 0.0; }

    VectorRec cellPointAtViewOffset(VectorRec offset) const
    {
        MatrixRec inverse;
        EXPECT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
        return matrixTimesVector(inverse, vectorAdd(crystal->plotCentre(), offset));
    }

    // An atom of radius 2, drawn as a ball of radius 1.
    std::shared_ptr<TQAtom> atomAtViewOffset(VectorRec offset, ColorRec colour)
    {
        auto atom = TQAtom::create();
        atom->setFracCoordinates(cellPointAtViewOffset(offset));
        atom->setOrthoCoordinates(vectorAdd(crystal->plotCentre(), offset));
        atom->setRadius(2.0);
        atom->setColor(colour);
        atom->setVisible(true);
        atom->setSphereStyle(kFlatOutlinedSphereStyle);
        return atom;
    }

    // Two frames, as a view draws them: the plot bounds that picking tests
    // first are those of the balls the previous frame drew.
    void drawTwoFrames()
    {
        crystal->updateDepthFadingRange();
        TQGLErrorWatch watch;
        ASSERT_TRUE(scene.drawFrame());
        ASSERT_TRUE(scene.drawFrame());
    }

    // The window pixel where the frame drew a view offset from the cell centre.
    std::array<int, 2> pixelOfViewOffset(VectorRec offset) const
    {
        const std::array<double, 2> at = scene.pixelOfCellPoint(*crystal, cellPointAtViewOffset(offset));
        return {int(std::floor(at[0])), int(std::floor(at[1]))};
    }

    // The point of the view plane under the middle of a window pixel: the
    // view's centre stands for the plot centre, and the plane is the one at
    // the plot centre's depth, where perspective and orthographic pictures
    // have the same scale.
    QPointF viewPointOfPixel(std::array<int, 2> pixel) const
    {
        const GLMatrix4 projection = scene.engine()->activePlotSpecs()->projectionMatrix();
        const double ndcX = (pixel[0] + 0.5) / scene.view.width() * 2.0 - 1.0;
        const double ndcY = (pixel[1] + 0.5) / scene.view.height() * 2.0 - 1.0;
        const VectorRec centre = crystal->plotCentre();
        return {centre.x + (ndcX * projection.at(3, 3) - projection.at(0, 3)) / projection.at(0, 0),
                centre.y + (ndcY * projection.at(3, 3) - projection.at(1, 3)) / projection.at(1, 1)};
    }

    Rgba windowPixel(std::array<int, 2> pixel) const { return scene.view.windowPixel(pixel[0], pixel[1]); }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PickingFrame,
                         ::testing::Values(PickingPath{kTQProfile320Core, false}, PickingPath{kTQProfile320Core, true},
                                           PickingPath{kTQProfile410Core, false},
                                           PickingPath{kTQProfile410Core, true}),
                         pickingPathName);

TEST_P(PickingFrame, TheAtomDrawnAtAPixelIsTheAtomPickedThere)
{
    const ColorRec red(0.9, 0.15, 0.1, 1.0);
    const ColorRec blue(0.15, 0.25, 0.9, 1.0);
    const ColorRec green(0.2, 0.85, 0.3, 1.0);
    const ColorRec yellow(0.9, 0.85, 0.2, 1.0);
    // Red stands before blue and covers part of it.
    auto front = atomAtViewOffset(VectorRec(-2.5, 1.5, 2.0), red);
    auto behind = atomAtViewOffset(VectorRec(-1.6, 1.5, -3.0), blue);
    auto lower = atomAtViewOffset(VectorRec(1.5, -1.0, -1.0), green);
    auto corner = atomAtViewOffset(VectorRec(3.5, -4.0, -4.0), yellow);
    auto bond = TQBond::create();
    bond->setAtom1(lower);
    bond->setAtom2(corner);
    bond->setStyle(1);
    crystal->setAtoms(makeObjectArray<TQAtom>({front, behind, lower, corner}));
    crystal->setBonds(makeObjectArray<TQBond>({bond}));
    drawTwoFrames();
    TQVisibleObjects *const drawn = scene.pickingListOf(*crystal);
    ASSERT_NE(drawn, nullptr);
    TQVisibleObjects &picking = *drawn;

    struct Probe {
        const char *name;
        VectorRec offset; // a point in the atom's own view plane
        std::shared_ptr<TQAtom> atom;
        ColorRec colour;
    };
    const Probe probes[] = {
        {"red centre, over blue", {-2.5, 1.5, 2.0}, front, red},
        {"blue beside red", {-1.0, 1.5, -3.0}, behind, blue},
        {"green centre", {1.5, -1.0, -1.0}, lower, green},
        {"yellow centre", {3.5, -4.0, -4.0}, corner, yellow},
    };
    for (const Probe &probe : probes) {
        const std::array<int, 2> pixel = pixelOfViewOffset(probe.offset);
        const Rgba shown = windowPixel(pixel);
        EXPECT_TRUE(isNear(shown, {probe.colour.red, probe.colour.green, probe.colour.blue}, 6))
            << probe.name << " at " << pixel[0] << "," << pixel[1] << ": " << shown[0] << " " << shown[1] << " "
            << shown[2];
        const QPointF point = viewPointOfPixel(pixel);
        EXPECT_EQ(crystal->atomAtPoint_viewDistance(picking, point.x(), point.y(), viewDistance()), probe.atom)
            << probe.name;
        EXPECT_EQ(crystal->objectAtPoint_viewDistance(picking, point.x(), point.y(), viewDistance()).get(),
                  static_cast<TQSelection *>(probe.atom.get()))
            << probe.name;
    }

    // The bond is not drawn yet; it is found where its midpoint is projected.
    const VectorRec midpoint(2.5, -2.5, -2.5);
    const QPointF onBond = viewPointOfPixel(pixelOfViewOffset(midpoint));
    EXPECT_EQ(crystal->bondAtPoint_viewDistance(picking, onBond.x(), onBond.y(), viewDistance()), bond);
    EXPECT_EQ(crystal->atomAtPoint_viewDistance(picking, onBond.x(), onBond.y(), viewDistance()), nullptr);

    // Beside everything: the background, and nothing picked.
    const std::array<int, 2> empty = pixelOfViewOffset(VectorRec(-4.0, -4.0, 0.0));
    EXPECT_TRUE(isNear(windowPixel(empty), {Scene::background.red, Scene::background.green, Scene::background.blue}, 6));
    const QPointF nowhere = viewPointOfPixel(empty);
    EXPECT_EQ(crystal->objectAtPoint_viewDistance(picking, nowhere.x(), nowhere.y(), viewDistance()), nullptr);
}

} // namespace picking_frame_test
