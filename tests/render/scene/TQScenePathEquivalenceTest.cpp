// A crystal in the polyhedral model with solid and translucent polyhedra,
// its unit-cell frame, lattice planes and the background grid, drawn through
// the whole frame in the 3.2 and the 4.1 path: the two pictures agree.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "model/TQAtom.h"
#include "structure/TQPolyhedron.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kScenePathEquivalenceSize = 64;

std::shared_ptr<TQAtom> visibleAtomAt(VectorRec frac, TQAtomList &kept)
{
    auto atom = TQAtom::create();
    atom->setFracCoordinates(frac);
    atom->setVisible(true);
    kept.push_back(atom);
    return atom;
}

// An octahedron about a point of the cell, corners r cell fractions away.
std::shared_ptr<TQPolyhedron> cellOctahedron(VectorRec centre, double r, int style, ColorRec colour,
                                             TQAtomList &kept)
{
    auto host = visibleAtomAt(centre, kept);
    host->setColor(colour);
    host->setPolyStyle(style);
    TQAtomList c;
    for (int axis = 0; axis < 3; ++axis) {
        for (double sign : {1.0, -1.0}) {
            VectorRec p = centre;
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) += r * sign;
            c.push_back(visibleAtomAt(p, kept));
        }
    }
    TQFaceList faces;
    for (std::size_t sx = 0; sx < 2; ++sx)
        for (std::size_t sy = 0; sy < 2; ++sy)
            for (std::size_t sz = 0; sz < 2; ++sz)
                faces.push_back({c[sx], c[2 + sy], c[4 + sz]});
    auto polyhedron = TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<TQFaceList>(faces));
    polyhedron->setStyle(style);
    return polyhedron;
}

struct ScenePicture {
    std::vector<Rgba> pixels;
    Rgba atSolidPolyhedron;
};

ScenePicture wholeScenePictureInPath(int profile)
{
    Scene scene(profile, kScenePathEquivalenceSize, kScenePathEquivalenceSize);
    auto crystal = framedCrystalWithPlanes(scene, {{VectorRec(1, 1, 1), 0.5, ColorRec(0.9, 0.3, 0.2, 0.5)}});

    crystal->setModelType(3);
    crystal->setPolyReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.4, 0.6, 0.3, 10));
    crystal->setPolyTranslucency(0.5);
    crystal->setPolyFrameStyle(3);
    crystal->setPolyFrameWidth(1.5);
    TQAtomList kept;
    const VectorRec solidCentre(0.25, 0.75, 0.5);
    crystal->setPolyhedra(makeObjectArray<TQPolyhedron>(
        {cellOctahedron(solidCentre, 0.2, 13, ColorRec(0.1, 0.8, 0.3, 1.0), kept),
         cellOctahedron(VectorRec(0.7, 0.3, 0.5), 0.2, 8, ColorRec(0.3, 0.3, 0.9, 1.0), kept),
         cellOctahedron(VectorRec(0.7, 0.7, 0.7), 0.15, 15, ColorRec(0.9, 0.6, 0.1, 1.0), kept)}));
    scene.structures = {crystal};
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    return {scene.windowPixels(), scene.pixel(scene.pixelOfCellPoint(*crystal, solidCentre))};
}

TEST(ScenePathEquivalence, PolyhedraCellPlanesAndGridLookTheSameInBothPaths)
{
    const ScenePicture core320 = wholeScenePictureInPath(kTQProfile320Core);
    const ScenePicture core410 = wholeScenePictureInPath(kTQProfile410Core);
    ASSERT_EQ(core320.pixels.size(), core410.pixels.size());
    ASSERT_FALSE(core320.pixels.empty());
    EXPECT_EQ(differingChannels(core320.pixels, core410.pixels), 0);
    // The plain polyhedron shows its own colour (it lies in front of the plane
    // or under it, half covered).
    for (const ScenePicture *picture : {&core320, &core410})
        EXPECT_GT(picture->atSolidPolyhedron[1], 100) << "green channel of the solid polyhedron";
}

} // namespace
