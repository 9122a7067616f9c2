// Atoms queued by a structure through the engine's own sink and drawn by the
// whole frame (processing, feedback, opaque pass, peeling, composite) in each
// drawing path: spheres where the model puts them, translucent atoms in depth
// order, ellipsoids of the thermal-ellipsoid model, atom labels (in the peel
// layers only), atom vectors and the elbow joints of a stick model.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "structure/AtomLabelContent.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

#include <functional>

namespace atoms_manager_frame_test {

using namespace cell_planes_grid_test;

constexpr int kFrameViewSize = 64;
constexpr int kFlatOutlinedSphereStyle = 6;
constexpr int kTranslucentSphereStyle = 13;
constexpr int kFilledEllipsoidStyle = 11;

// A view of one path showing a 10 A cubic crystal, unturned, centred on its
// cell; the frame's atoms are added by each test.
class AtomsFrame : public ::testing::TestWithParam<int>
{
protected:
    AtomsFrame() : scene(GetParam(), kFrameViewSize, kFrameViewSize)
    {
        crystal = cubicCrystal(scene.plotSpecs, 0.0, 0.0, 0.0);
        crystal->cellFrame()->setShow(false);
        // Ambient light only: a lit sphere shows exactly its own colour.
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        crystal->setAtomReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
        scene.structures = {crystal};
    }

    // The cell point at the given offset (Angstrom, view axes) from the cell
    // centre, shifted along the view's z by depth.
    VectorRec cellPointAtViewOffset(double x, double y, double z) const
    {
        MatrixRec inverse;
        EXPECT_TRUE(matrixInverse(crystal->oriMat(), &inverse));
        const VectorRec centre = crystal->plotCentre();
        return matrixTimesVector(inverse, VectorRec(centre.x + x, centre.y + y, centre.z + z));
    }

    std::shared_ptr<TQAtom> atomAtViewOffset(double x, double y, double z, double radius, ColorRec colour)
    {
        auto atom = TQAtom::create();
        const VectorRec cellPoint = cellPointAtViewOffset(x, y, z);
        atom->setFracCoordinates(cellPoint);
        atom->setOrthoCoordinates(VectorRec(x, y, z));
        atom->setRadius(radius);
        atom->setColor(colour);
        atom->setVisible(true);
        atom->setSphereStyle(kFlatOutlinedSphereStyle);
        return atom;
    }

    void showAtoms(int modelType, TQObjectArray<TQAtom> atoms)
    {
        crystal->setModelType(modelType);
        crystal->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    }

    bool drawFrame()
    {
        TQGLErrorWatch watch;
        return scene.drawFrame();
    }

    // The window pixel of a point at the given view offset from the cell centre.
    std::array<double, 2> pixelAtViewOffset(double x, double y) const
    {
        return scene.pixelOfCellPoint(*crystal, cellPointAtViewOffset(x, y, 0.0));
    }

    // The RGBA pixels of a framebuffer of the frame's targets, bottom row first.
    static std::vector<Rgba> readFramebuffer(GLuint framebuffer, int width, int height)
    {
        std::vector<unsigned char> bytes(std::size_t(width * height * 4));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        std::vector<Rgba> pixels;
        for (std::size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }

    bool isBackground(const Rgba &pixel) const
    {
        return isNear(pixel, {Scene::background.red, Scene::background.green, Scene::background.blue}, 6);
    }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, AtomsFrame, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(AtomsFrame, ASphereShowsAtItsModelPositionWithItsRadius)
{
    constexpr double radius = 2.0;
    constexpr double offsetX = -1.5;
    constexpr double offsetY = 1.0;
    showAtoms(kSpaceFillingModel, {atomAtViewOffset(offsetX, offsetY, 0.0, radius, ColorRec(0.9, 0.2, 0.1, 1.0))});
    ASSERT_TRUE(drawFrame());

    const std::array<double, 2> centre = pixelAtViewOffset(offsetX, offsetY);
    const double radiusPixels = pixelAtViewOffset(offsetX + radius, offsetY)[0] - centre[0];
    ASSERT_GT(radiusPixels, 4.0);
    const Rgba middle = scene.pixel(centre);
    EXPECT_TRUE(isNear(middle, {0.9, 0.2, 0.1}, 4)) << "the atom's own colour at its centre";

    // The silhouette ends one radius from the centre on each side.
    const int row = int(centre[1]);
    for (int direction : {-1, 1}) {
        int reach = 0;
        while (reach < kFrameViewSize &&
               !isBackground(scene.view.windowPixel(int(centre[0]) + direction * (reach + 1), row)))
            ++reach;
        EXPECT_NEAR(reach + 0.5, radiusPixels, 1.5) << "silhouette on side " << direction;
    }
}

// Two pairs of translucent atoms, one red in front of green, the other green
// in front of red: whatever order they were queued in, the nearer colour
// dominates and the farther one shows through it.
TEST_P(AtomsFrame, TranslucentAtomsPeelNearestFirstAndCompositeOver)
{
    const ColorRec red(1.0, 0.0, 0.0, 1.0);
    const ColorRec green(0.0, 1.0, 0.0, 1.0);
    std::vector<std::shared_ptr<TQAtom>> atoms{
        atomAtViewOffset(-2.5, 0.0, -2.0, 1.6, green), atomAtViewOffset(-2.5, 0.0, 2.0, 1.6, red),
        atomAtViewOffset(2.5, 0.0, 2.0, 1.6, green), atomAtViewOffset(2.5, 0.0, -2.0, 1.6, red)};
    for (const auto &atom : atoms)
        atom->setSphereStyle(kTranslucentSphereStyle);
    crystal->setSphereTranslucency(0.5);
    showAtoms(kSpaceFillingModel, atoms);
    ASSERT_TRUE(drawFrame());

    // Over, nearest first, at half opacity: half the front colour, a quarter
    // of the one behind, a quarter of the background.
    const auto composite = [](const ColorRec &front, const ColorRec &behind) {
        const ColorRec &back = Scene::background;
        return std::array<double, 3>{0.5 * front.red + 0.25 * behind.red + 0.25 * back.red,
                                     0.5 * front.green + 0.25 * behind.green + 0.25 * back.green,
                                     0.5 * front.blue + 0.25 * behind.blue + 0.25 * back.blue};
    };
    const Rgba redInFront = scene.pixel(pixelAtViewOffset(-2.5, 0.0));
    const Rgba greenInFront = scene.pixel(pixelAtViewOffset(2.5, 0.0));
    EXPECT_TRUE(isNear(redInFront, composite(red, green), 5))
        << "red over green: " << redInFront[0] << " " << redInFront[1] << " " << redInFront[2];
    EXPECT_TRUE(isNear(greenInFront, composite(green, red), 5))
        << "green over red: " << greenInFront[0] << " " << greenInFront[1] << " " << greenInFront[2];
}

TEST_P(AtomsFrame, TheThermalEllipsoidModelDrawsTheAtomsEllipsoid)
{
    // Long along the view's x, short along y and z.
    const MatrixRec viewAxes = matrixMake(3.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    auto atom = atomAtViewOffset(0.0, 0.0, 0.0, 0.5, ColorRec(0.9, 0.55, 0.2, 1.0));
    auto site = TQSite::create();
    site->setThermalEllipsoid(TQThermalEllipsoid::create());
    atom->setSite(site);
    atom->setEllipsoidStyle(kFilledEllipsoidStyle);
    MatrixRec cellEnds;
    MatrixRec viewEnds;
    for (int axis = 0; axis < 3; ++axis) {
        const VectorRec end = viewAxes.row[axis];
        cellEnds.row[axis] = cellPointAtViewOffset(end.x, end.y, end.z);
        viewEnds.row[axis] = end;
    }
    atom->setXpa(cellEnds);
    atom->setOrthoAxes(viewEnds);
    showAtoms(kThermalEllipsoidModel, {atom});
    ASSERT_TRUE(drawFrame());

    const Rgba centre = scene.pixel(pixelAtViewOffset(0.0, 0.0));
    EXPECT_GT(centre[0], centre[2] + 40) << "the atom's orange at its centre";
    for (double side : {-1.0, 1.0}) {
        EXPECT_FALSE(isBackground(scene.pixel(pixelAtViewOffset(side * 2.4, 0.0)))) << "inside the long axis";
        EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(side * 3.6, 0.0)))) << "beyond the long axis";
        EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(0.0, side * 1.8)))) << "beyond the short axis";
    }
}

// The label is in the final picture but not in the image of the opaque
// pass: outside the atom that image stays clear.
TEST_P(AtomsFrame, LabelsAreDrawnInThePeelLayersOnly)
{
    auto labelled = atomAtViewOffset(0.0, 0.0, 0.0, 0.6, ColorRec(0.2, 0.3, 0.9, 1.0));
    labelled->setLabel(QStringLiteral("WWW"));
    labelled->setShowLabel(true);
    crystal->setLabelFontSize(14.0);
    // A structure made in code shows no label text until its label defaults
    // are loaded: ask for the atom's own label.
    crystal->setAtomLabelType(AtomLabelAtomOrSite);
    showAtoms(kSpaceFillingModel, {labelled});
    ASSERT_TRUE(drawFrame());

    const std::array<double, 2> centre = pixelAtViewOffset(0.0, 0.0);
    const double sphereReach = pixelAtViewOffset(0.8, 0.0)[0] - centre[0];
    const auto outsideSphere = [&](int x, int y) {
        const double dx = x + 0.5 - centre[0];
        const double dy = y + 0.5 - centre[1];
        return dx * dx + dy * dy > sphereReach * sphereReach;
    };
    // On a dark background the glyphs are white, outlined in black.
    int textPixels = 0;
    int outlinePixels = 0;
    for (int y = 0; y < kFrameViewSize; ++y)
        for (int x = 0; x < kFrameViewSize; ++x) {
            if (!outsideSphere(x, y))
                continue;
            const Rgba pixel = scene.view.windowPixel(x, y);
            textPixels += isNear(pixel, {1.0, 1.0, 1.0}, 40) ? 1 : 0;
            outlinePixels += isNear(pixel, {0.0, 0.0, 0.0}, 40) ? 1 : 0;
        }
    EXPECT_GT(textPixels, 10);
    EXPECT_GT(outlinePixels, 10);

    const ScreenBuffers &buffers = scene.engine()->displayBuffers();
    ASSERT_EQ(buffers.size[0], unsigned(kFrameViewSize)) << "drawn at window size";
    const std::vector<Rgba> opaque = readFramebuffer(buffers.IntermediateFramebuffer, kFrameViewSize, kFrameViewSize);
    ASSERT_EQ(opaque[std::size_t(int(centre[1]) * kFrameViewSize + int(centre[0]))][3], 255)
        << "the atom is in the opaque image";
    int opaqueLabelPixels = 0;
    for (int y = 0; y < kFrameViewSize; ++y)
        for (int x = 0; x < kFrameViewSize; ++x)
            if (outsideSphere(x, y) && opaque[std::size_t(y * kFrameViewSize + x)][3] != 0)
                ++opaqueLabelPixels;
    EXPECT_EQ(opaqueLabelPixels, 0);
}

// The peel stops at the first layer nothing reaches and the composite reads
// only the layers before it; an opaque scene sets up no layer at all. Each scene
// must come out pixel for pixel as the full nine-layer peel draws it.
TEST_P(AtomsFrame, StoppingThePeelEarlyLeavesThePictureUnchanged)
{
    struct PeelScene {
        const char *name;
        std::function<TQObjectArray<TQAtom>()> atoms;
        int peeledLayers;
    };
    const ColorRec orange(0.9, 0.5, 0.1, 1.0);
    const ColorRec blue(0.2, 0.3, 0.9, 1.0);
    const PeelScene scenes[] = {
        {"opaque atoms only",
         [&] {
             return TQObjectArray<TQAtom>{atomAtViewOffset(-2.0, 0.0, 0.0, 1.5, orange),
                                          atomAtViewOffset(1.0, 1.0, 1.0, 1.5, blue)};
         },
         0},
        {"a labelled atom",
         [&] {
             auto labelled = atomAtViewOffset(0.0, 0.0, 0.0, 0.6, blue);
             labelled->setLabel(QStringLiteral("WWW"));
             labelled->setShowLabel(true);
             return TQObjectArray<TQAtom>{labelled, atomAtViewOffset(-3.0, -2.0, 0.0, 1.0, orange)};
         },
         1},
        {"one translucent atom in front of an opaque one",
         [&] {
             auto translucent = atomAtViewOffset(0.5, 0.0, 2.0, 1.6, orange);
             translucent->setSphereStyle(kTranslucentSphereStyle);
             return TQObjectArray<TQAtom>{translucent, atomAtViewOffset(0.0, 0.0, 1.0, 2.0, blue)};
         },
         1},
    };
    crystal->setLabelFontSize(14.0);
    crystal->setAtomLabelType(AtomLabelAtomOrSite);
    crystal->setSphereTranslucency(0.5);
    const auto engine = scene.engine();
    for (const PeelScene &entry : scenes) {
        SCOPED_TRACE(entry.name);
        showAtoms(kSpaceFillingModel, entry.atoms());
        engine->setSkipsEmptyPeelLayers(false);
        ASSERT_TRUE(drawFrame());
        EXPECT_EQ(engine->peeledLayers(), ScreenBuffers::kPeelLayers);
        const std::vector<Rgba> everyLayer =
            readFramebuffer(scene.view.windowFramebuffer(), kFrameViewSize, kFrameViewSize);

        engine->setSkipsEmptyPeelLayers(true);
        ASSERT_TRUE(drawFrame());
        const std::vector<Rgba> shortened =
            readFramebuffer(scene.view.windowFramebuffer(), kFrameViewSize, kFrameViewSize);
        if (entry.peeledLayers == 0) {
            EXPECT_EQ(engine->peeledLayers(), 0);
            EXPECT_EQ(engine->peelLayersDrawn(), 0) << "nothing translucent: no layer is even set up";
        } else {
            EXPECT_GE(engine->peeledLayers(), entry.peeledLayers);
            EXPECT_GT(engine->peelLayersDrawn(), engine->peeledLayers()) << "the first empty layer ends the peel";
        }
        EXPECT_LT(engine->peeledLayers(), ScreenBuffers::kPeelLayers);
        int differing = 0;
        for (std::size_t i = 0; i < everyLayer.size(); ++i)
            differing += everyLayer[i] == shortened[i] ? 0 : 1;
        EXPECT_EQ(differing, 0);
        EXPECT_FALSE(isBackground(scene.pixel(pixelAtViewOffset(0.0, 0.0)))) << "something is drawn";
    }
}

// An arrow from its host atom along the view's x: drawn over the length of
// the vector, nowhere beyond its tip, behind its start or beside its shaft.
TEST_P(AtomsFrame, AnAtomVectorRunsFromItsHostAlongItsDirection)
{
    constexpr double hostX = -3.0;
    constexpr double hostY = 1.5;
    constexpr double length = 5.0;
    const ColorRec arrowColour(0.9, 0.8, 0.1, 1.0);
    constexpr double hostRadius = 1.0;
    auto host = atomAtViewOffset(hostX, hostY, 0.0, hostRadius, ColorRec(0.2, 0.3, 0.9, 1.0));
    // The arrow starts from the host's view coordinates.
    host->setOrthoCoordinates(vectorAdd(crystal->plotCentre(), VectorRec(hostX, hostY, 0.0)));
    auto vector = TQAtomVector::create();
    vector->setHostAtom(host);
    vector->setDirection(VectorRec(1.0, 0.0, 0.0)); // the cubic cell's a, the view's x
    vector->setLength(length);
    vector->setStyle(0);
    vector->setColor(arrowColour);
    crystal->setAtomVectors(makeObjectArray<TQAtomVector>({vector}));
    // A shaft 0.6 A thick: the bond fraction of the smallest ball.
    crystal->setBsSphereRadiusFrac(1.0);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setBondRadiusFrac(0.6);
    crystal->setBondReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
    showAtoms(kSpaceFillingModel, {host});
    ASSERT_TRUE(drawFrame());

    const Rgba shaft = scene.pixel(pixelAtViewOffset(hostX + 0.4 * length, hostY));
    EXPECT_TRUE(isNear(shaft, {0.9, 0.8, 0.1}, 30)) << "shaft " << shaft[0] << " " << shaft[1] << " " << shaft[2];
    EXPECT_FALSE(isBackground(scene.pixel(pixelAtViewOffset(hostX + 0.9 * length, hostY)))) << "head";
    EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(hostX + length + 0.6, hostY)))) << "beyond the tip";
    EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(hostX - hostRadius - 0.6, hostY)))) << "behind the host";
    EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(hostX + 0.4 * length, hostY + 1.2)))) << "beside the shaft";
}

// A stick model draws no atoms: where two bonds meet at a right angle the
// joint's sphere fills the corner that neither cylinder reaches.
TEST_P(AtomsFrame, ElbowJointsRoundTheJointsOfAStickModel)
{
    const ColorRec colour(0.3, 0.8, 0.4, 1.0);
    auto corner = atomAtViewOffset(0.0, 0.0, 0.0, 1.0, colour);
    auto right = atomAtViewOffset(4.0, 0.0, 0.0, 1.0, colour);
    auto up = atomAtViewOffset(0.0, 4.0, 0.0, 1.0, colour);
    const auto bondTo = [&](const std::shared_ptr<TQAtom> &other) {
        auto bond = TQBond::create();
        bond->setAtom1(corner);
        bond->setAtom2(other);
        bond->setStyle(9); // plain, full radius
        bond->setColor1(colour);
        bond->setColor2(colour);
        return bond;
    };
    crystal->setBonds(makeObjectArray<TQBond>({bondTo(right), bondTo(up)}));
    crystal->setBsSphereRadiusFrac(1.0);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setStickRadiusFrac(0.8); // joints of 0.8 A
    crystal->setBondReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
    showAtoms(kStickModel, {corner, right, up});
    ASSERT_TRUE(drawFrame());

    EXPECT_FALSE(isBackground(scene.pixel(pixelAtViewOffset(-0.35, -0.35)))) << "inside the joint";
    EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(-0.8, -0.8)))) << "outside the joint";
    EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(2.5, 2.5)))) << "between the bonds";
    EXPECT_TRUE(isBackground(scene.pixel(pixelAtViewOffset(4.0 + 0.5, -0.5)))) << "no joint at a bond's open end";
}

} // namespace atoms_manager_frame_test
