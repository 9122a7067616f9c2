// A ball-and-stick crystal with bonds of many styles (lit, dual-band, plain
// with outlines and rings, multi-band, double, line, dotted, labelled) drawn
// through the whole frame in the 3.2 and the 4.1 path: the two pictures
// agree but for the odd pixel on a cylinder's silhouette, where the 3.2
// path's sixteen-sided cylinders and the 4.1 path's tessellated ones part.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQModelType.h"

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

// The picture's edge in pixels: each picture holds 256 * 256 = 65536 pixels, and the limits at the
// end of the test are fractions of what is drawn in it.
constexpr int kBondsEquivalenceSize = 256;

// The fractional and the orthogonal position are set separately here, so both must describe the
// same point: the centre atom at 0.5 in the cell lies at 5 along each edge.
std::shared_ptr<TQAtom> equivalenceAtom(VectorRec frac, ColorRec colour)
{
    auto atom = TQAtom::create();
    atom->setFracCoordinates(frac);
    // A 10 A cube: the view coordinates the label lengths are measured in.
    atom->setOrthoCoordinates(VectorRec(10.0 * frac.x, 10.0 * frac.y, 10.0 * frac.z));
    atom->setRadius(1.6);
    atom->setColor(colour);
    atom->setVisible(true);
    atom->setSphereStyle(6);
    return atom;
}

// Scene, crystal, atoms and bonds are all built anew on each call, so the two pictures share no
// state and differ only by the profile. The pixels are copied out before the scene goes.
std::vector<Rgba> ballAndStickPictureInPath(int profile)
{
    Scene scene(profile, kBondsEquivalenceSize, kBondsEquivalenceSize);
    scene.plotSpecs->setScale(12.0);
    auto crystal = cubicCrystal(scene.plotSpecs, 25.0, -35.0, 10.0);
    lightPlanesFlat(*crystal, *scene.plotSpecs);
    scene.plotSpecs->setAmbientIntensity(0.5);
    scene.plotSpecs->setUseSpotlight(1, true);
    scene.plotSpecs->setLightDirection(1, VectorRec(0.3, 0.5, 1.0));
    scene.plotSpecs->setPointIntensity(1, 0.6);
    crystal->setAtomReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.6, 0.6, 0.2, 10));
    crystal->setBondReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.6, 0.6, 0.2, 10));
    crystal->setBsSphereRadiusFrac(0.5);
    crystal->setMinBSSphereRadius(0.1);
    crystal->setBondRadiusFrac(0.5);
    crystal->setThinBondRadiusFrac(0.5);
    crystal->setAtomBondLineWidth(1.0);
    crystal->setLabelFontName(QStringLiteral("Helvetica"));
    crystal->setLabelFontSize(10.0);

    // A body-centred cell: the centre atom bonded to its eight corners, one
    // bond style for each.
    TQObjectArray<TQAtom> atoms;
    TQObjectArray<TQBond> bonds;
    auto centre = equivalenceAtom(VectorRec(0.5, 0.5, 0.5), ColorRec(0.9, 0.9, 0.9, 1.0));
    atoms.push_back(centre);
    // Taken in the order of the loops below, where z runs fastest: corner (0, 0, 0) gets style 1,
    // (0, 0, 1) style 3, (1, 0, 0) style 15 and (1, 1, 1) style 10. There must be as many entries
    // as corners.
    const int styles[8] = {1, 3, 9, 11, 15, 2, 21, 10};
    int corner = 0;
    for (double x : {0.0, 1.0})
        for (double y : {0.0, 1.0})
            for (double z : {0.0, 1.0}) {
                auto atom = equivalenceAtom(VectorRec(x, y, z), ColorRec(0.2 + 0.6 * x, 0.3 + 0.5 * y, 0.9 - 0.6 * z, 1.0));
                atoms.push_back(atom);
                auto bond = TQBond::create();
                bond->setAtom1(centre);
                bond->setAtom2(atom);
                bond->setStyle(styles[corner]);
                bond->setColor1(ColorRec(0.95, 0.75, 0.2, 1.0));
                bond->setColor2(ColorRec(0.2, 0.5, 0.95, 1.0));
                // Only the bond to corner (0, 0, 0), the one in style 1, carries a label.
                bond->setShowLabel(corner == 0);
                bonds.push_back(bond);
                ++corner;
            }
    crystal->setModelType(kBallAndStickModel);
    // The arrays are moved from here on, so atoms and bonds must be complete before this step.
    crystal->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
    crystal->setBonds(makeObjectArray<TQBond>(std::move(bonds)));
    scene.structures = {crystal};
    TQGLErrorWatch watch;
    EXPECT_TRUE(scene.drawFrame());
    const std::vector<Rgba> pixels = scene.windowPixels();
    return pixels;
}

TEST(BondsPathEquivalence, ABallAndStickCrystalLooksTheSameInBothPaths)
{
    const std::vector<Rgba> core320 = ballAndStickPictureInPath(kTQProfile320Core);
    const std::vector<Rgba> core410 = ballAndStickPictureInPath(kTQProfile410Core);
    // The loop below indexes both pictures by the size of the first, so unequal sizes must stop
    // the test here.
    ASSERT_EQ(core320.size(), core410.size());
    ASSERT_FALSE(core320.empty());
    int differing = 0;
    int drawn = 0;
    // The background as bytes, rounded, to compare with the pixels read back. Its alpha takes no
    // part, as both loops stop after three channels.
    const Rgba background{int(std::lround(Scene::background.red * 255)), int(std::lround(Scene::background.green * 255)),
                          int(std::lround(Scene::background.blue * 255)), 255};
    for (std::size_t i = 0; i < core320.size(); ++i) {
        // A pixel is judged by its worst channel and counts once: channel differences of 10, 14
        // and 0 give 14, which is over 12, so it differs.
        int largest = 0;
        for (std::size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(core320[i][c] - core410[i][c]));
        differing += largest > 12 ? 1 : 0;
        // Drawn pixels are counted in the 3.2 picture alone. Something that shows only in the 4.1
        // picture still counts as differing.
        int fromBackground = 0;
        for (std::size_t c = 0; c < 3; ++c)
            fromBackground = std::max(fromBackground, std::abs(core320[i][c] - background[c]));
        drawn += fromBackground > 12 ? 1 : 0;
    }
    // At least 6554 pixels must be drawn. Without this floor, two nearly blank pictures would say
    // little about the bonds.
    EXPECT_GT(drawn, int(core320.size()) / 10) << "the crystal covers a good part of the view";
    // A limit of two percent in integer division: 20000 drawn pixels allow at most 399 that
    // differ.
    EXPECT_LT(differing, drawn / 50) << differing << " of " << drawn << " drawn pixels differ";
}

} // namespace
