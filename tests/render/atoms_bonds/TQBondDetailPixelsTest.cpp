// Solid bonds drawn with the sides their size on the screen needs, in both
// paths: a bond big on the screen is drawn exactly as at full detail, a
// crowd of thin bonds with fewer primitives and nearly the same pixels.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"
#include "BondDetailDifference.h"
#include "BondDetailFullScope.h"
#include "BondedCubicGridFixture.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQBondDetail.h"
#include "structure/TQModelType.h"
#include "tests/support/TQTestDepthFading.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kBondDetailViewSize = 256;

// The bonded cubic grid of n x n x n atoms, or just two atoms and their bond for n = 1.
void fillBondDetailGrid(TQCrystal &crystal, int n)
{
    if (n != 1) {
        fillBondedCubicGrid(crystal, n);
        return;
    }
    TQObjectArray<TQAtom> atoms;
    atoms.push_back(bondedGridAtom(VectorRec(0.1, 0.35, 0.5)));
    atoms.push_back(bondedGridAtom(VectorRec(0.9, 0.65, 0.5)));
    TQObjectArray<TQBond> bonds;
    bonds.push_back(bondedGridBond(atoms[0], atoms[1]));
    crystal.setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    crystal.setBonds(makeObjectArray<TQBond>(std::move(bonds)));
}

struct BondDetailPicture {
    std::vector<Rgba> pixels;
    GLuint primitives = 0;
    double bondRadiusPixels = 0.0;
};

struct BondDetailScene {
    int gridSize = 1;
    double scale = 1.0;
    double ballFraction = 0.5;
    bool perspective = false;
    double viewDistance = 0.0;
    // Every bond and ball at half opacity, peeled in layers.
    bool halfFaded = false;
};

// Draws the grid at the scale and counts the primitives of the second of
// two frames (the first builds the records and makes the view current).
BondDetailPicture bondDetailPicture(int profile, const BondDetailScene &setting)
{
    const int n = setting.gridSize;
    const double scale = setting.scale;
    Scene scene(profile, kBondDetailViewSize, kBondDetailViewSize);
    scene.plotSpecs->setScale(scale);
    scene.plotSpecs->setUsePerspective(setting.perspective);
    scene.plotSpecs->setViewDistance(setting.viewDistance);
    if (setting.halfFaded) {
        setTestDepthFading(*scene.plotSpecs, kTestHalfOpacityEverywhere);
    }
    auto crystal = ballsOnSticksTestCrystal(scene.plotSpecs, setting.ballFraction, 0.5);
    fillBondDetailGrid(*crystal, n);
    scene.structures = {crystal};

    BondDetailPicture picture;
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    picture.primitives = scene.primitivesOfRedraw();
    picture.pixels = scene.windowPixels();
    // The cylinder radius (bond fraction of the smallest ball) in pixels.
    const double across = scene.pixelOfCellPoint(*crystal, VectorRec(1.0, 0.5, 0.5))[0] -
                          scene.pixelOfCellPoint(*crystal, VectorRec(0.0, 0.5, 0.5))[0];
    const VectorRec edge = matrixTimesVector(crystal->oriMat(), VectorRec(1.0, 0.0, 0.0));
    const double screenLength = std::fabs(across) / std::hypot(edge.x, edge.y);
    picture.bondRadiusPixels = 0.5 * setting.ballFraction * 1.6 * screenLength;
    return picture;
}

// The scene at full detail, then at the detail the passes choose.
std::pair<BondDetailPicture, BondDetailPicture> bondDetailFullAndChosen(int profile, const BondDetailScene &setting)
{
    BondDetailPicture full;
    {
        BondDetailFullScope scope;
        full = bondDetailPicture(profile, setting);
    }
    return {std::move(full), bondDetailPicture(profile, setting)};
}

// One bond across the middle of the view, some 47 pixels in radius; a
// crowd of 10 x 10 x 10 small balls whose bonds are about 1.6 pixels.
const BondDetailScene kBigBond{1, 120.0, 0.5};
const BondDetailScene kThinCrowd{10, 20.0, 0.1};
// The eye 60 A in front of the crowd, whose nearest bonds are a sixth wider.
const BondDetailScene kThinCrowdInPerspective{10, 20.0, 0.1, true, 60.0};
// The crowd at half the scale: bonds under a pixel in radius, drawn as
// view-facing strips, in both projections.
const BondDetailScene kSubPixelCrowd{10, 10.0, 0.1};
const BondDetailScene kSubPixelCrowdInPerspective{10, 10.0, 0.1, true, 60.0};
const BondDetailScene kSubPixelCrowdHalfFaded{10, 10.0, 0.1, false, 0.0, true};
// One bond just under the width from which the 3.2 path draws sixteen sides.
const BondDetailScene kBondBelowFullWidth{1, 24.0, 0.5};

class BondDetailPixels : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, BondDetailPixels, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(BondDetailPixels, ABondBigOnTheScreenLooksExactlyAsAtFullDetail)
{
    const auto [full, chosen] = bondDetailFullAndChosen(GetParam(), kBigBond);
    ASSERT_GT(chosen.bondRadiusPixels, 40.0) << "the bond is wide enough for any path to draw it in full";
    ASSERT_EQ(chosen.pixels.size(), full.pixels.size());
    const BondDetailDifference difference = bondDetailDifference(chosen.pixels, full.pixels);
    EXPECT_GT(difference.drawn, int(full.pixels.size()) / 20);
    EXPECT_EQ(difference.largest, 0);
    EXPECT_EQ(chosen.primitives, full.primitives);
}

TEST_P(BondDetailPixels, ABondJustUnderTheFullDetailWidthDiffersOnlyFaintly)
{
    const auto [full, chosen] = bondDetailFullAndChosen(GetParam(), kBondBelowFullWidth);
    ASSERT_LT(chosen.bondRadiusPixels, 9.9);
    ASSERT_GT(chosen.bondRadiusPixels, 9.0);
    EXPECT_LT(chosen.primitives, full.primitives);
    const BondDetailDifference difference = bondDetailDifference(chosen.pixels, full.pixels);
    // A side strays less than a quarter pixel from the circle: what moves is
    // the odd pixel along the silhouette and where the bond meets the ball.
    EXPECT_LT(difference.differing, difference.drawn / 100)
        << difference.differing << " of " << difference.drawn << " drawn pixels differ";
}

TEST_P(BondDetailPixels, ACrowdOfThinBondsDrawsFewerSidesAndNearlyTheSamePixels)
{
    for (const BondDetailScene &setting : {kThinCrowd, kThinCrowdInPerspective}) {
        SCOPED_TRACE(setting.perspective ? "perspective" : "orthographic");
        const auto [full, chosen] = bondDetailFullAndChosen(GetParam(), setting);
        ASSERT_LT(chosen.bondRadiusPixels, 3.0) << "the bonds are thin on the screen";
        ASSERT_GT(chosen.bondRadiusPixels, 0.5);
        EXPECT_LT(chosen.primitives, full.primitives * 3 / 4) << chosen.primitives << " of " << full.primitives;
        const BondDetailDifference difference = bondDetailDifference(chosen.pixels, full.pixels);
        EXPECT_GT(difference.drawn, int(full.pixels.size()) / 10) << "the crowd covers a good part of the view";
        // The bar the two drawing paths meet against each other.
        EXPECT_LT(difference.differing, difference.drawn / 50)
            << difference.differing << " of " << difference.drawn << " drawn pixels differ";
    }
}

TEST_P(BondDetailPixels, ACrowdOfSubPixelBondsDrawsViewFacingStripsWithNearlyTheSamePixels)
{
    for (const BondDetailScene &setting : {kSubPixelCrowd, kSubPixelCrowdInPerspective, kSubPixelCrowdHalfFaded}) {
        SCOPED_TRACE(setting.perspective ? "perspective" : setting.halfFaded ? "half faded" : "orthographic");
        const auto [full, chosen] = bondDetailFullAndChosen(GetParam(), setting);
        ASSERT_LE(chosen.bondRadiusPixels * (setting.perspective ? 7.0 / 6.0 : 1.0),
                  TQBondDetail::kViewFacingStripRadiusPixels)
            << "every bond is under a pixel in radius";
        ASSERT_GT(chosen.bondRadiusPixels, 0.5);
        // Four triangles a bond against the sixteen of the fewest-sided
        // closed prism and the sixty-four of the full one.
        EXPECT_LT(chosen.primitives, full.primitives / 4) << chosen.primitives << " of " << full.primitives;
        const BondDetailDifference difference = bondDetailDifference(chosen.pixels, full.pixels);
        EXPECT_GT(difference.drawn, int(full.pixels.size()) / 20) << "the crowd covers a good part of the view";
        EXPECT_LT(difference.differing, difference.drawn / 50)
            << difference.differing << " of " << difference.drawn << " drawn pixels differ";
    }
}

} // namespace
