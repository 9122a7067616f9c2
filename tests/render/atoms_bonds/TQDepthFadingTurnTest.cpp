// A depth-faded crystal is sorted anew every frame as its depths change: a
// view turned away and back must show exactly what a fresh draw of the
// crystal at that view shows, in both paths.
#include "../TQGLErrorWatch.h"
#include "../scene/CellPlanesGridTestScene.h"

#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "structure/TQModelType.h"
#include "tests/support/TQTestDepthFading.h"

#include <gtest/gtest.h>

namespace depth_fading_turn_test {

using namespace cell_planes_grid_test;

constexpr int kTurnViewSize = 96;
// Atoms along each edge of the grid: 64 atoms, and 48 bonds along x and 48 along y, as a row of
// four has three gaps.
constexpr int kTurnGridEdge = 4;

// The parameter is the profile. Each run gets its own fixture and so its own scene, which keeps
// one path's drawing history out of the other's.
class DepthFadingTurn : public ::testing::TestWithParam<int>
{
protected:
    // Fading is switched on before a crystal exists, so that even the first frame is drawn with
    // it.
    DepthFadingTurn() : scene(GetParam(), kTurnViewSize, kTurnViewSize)
    {
        scene.plotSpecs->setScale(5.0);
        setTestDepthFading(*scene.plotSpecs, kTestFadingTowardsTheBack);
    }

    // A grid of atoms through the cell in a few sphere styles and colours,
    // each bonded to its neighbours along x and y in solid, outlined and
    // dotted styles.
    std::shared_ptr<TQCrystal> gridCrystal() const
    {
        // Nothing here depends on earlier calls, so two calls give crystals with the same
        // contents. The comparison with a fresh crystal rests on that.
        auto crystal = cubicCrystal(scene.plotSpecs, 25.0, -35.0, 10.0);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        crystal->setBsSphereRadiusFrac(0.6);
        crystal->setBondRadiusFrac(0.3);
        crystal->setModelType(kBallAndStickModel);
        const int sphereStyles[] = {14, 6, 13};
        const int bondStyles[] = {1, 9, 21};
        const ColorRec colours[] = {{0.9, 0.2, 0.1, 1.0}, {0.2, 0.7, 0.3, 1.0}, {0.2, 0.3, 0.9, 1.0}};
        TQObjectArray<TQAtom> atoms;
        TQObjectArray<TQBond> bonds;
        // The place of a grid point in the atoms array: (1, 2, 3) gives (1 * 4 + 2) * 4 + 3 = 27.
        // It must match the order of the loop that fills the array, with z fastest, or bonds would
        // join the wrong atoms.
        const auto index = [](int x, int y, int z) { return (x * kTurnGridEdge + y) * kTurnGridEdge + z; };
        for (int x = 0; x < kTurnGridEdge; ++x)
            for (int y = 0; y < kTurnGridEdge; ++y)
                for (int z = 0; z < kTurnGridEdge; ++z) {
                    // The half step keeps the atoms inside the cell, at 0.125, 0.375, 0.625 and
                    // 0.875 along each edge.
                    const VectorRec frac((x + 0.5) / kTurnGridEdge, (y + 0.5) / kTurnGridEdge,
                                         (z + 0.5) / kTurnGridEdge);
                    auto atom = TQAtom::create();
                    atom->setFracCoordinates(frac);
                    atom->setOrthoCoordinates(matrixTimesVector(crystal->oriMat(), frac));
                    atom->setRadius(0.5);
                    // Since 16 and 4 both leave 1 when divided by 3, the index modulo 3 equals (x
                    // + y + z) modulo 3, so neighbours along any edge differ in colour and sphere
                    // style.
                    atom->setColor(colours[index(x, y, z) % 3]);
                    atom->setSphereStyle(sphereStyles[index(x, y, z) % 3]);
                    atom->setVisible(true);
                    atoms.push_back(atom);
                }
        // A second pass, because a bond needs its neighbour at x + 1 or y + 1, which is added to
        // the array after the atom itself.
        for (int x = 0; x < kTurnGridEdge; ++x)
            for (int y = 0; y < kTurnGridEdge; ++y)
                for (int z = 0; z < kTurnGridEdge; ++z) {
                    // Looking only towards higher x and y makes each bond once. At the far side of
                    // the grid -1 stands for no neighbour.
                    const int neighbours[2] = {x + 1 < kTurnGridEdge ? index(x + 1, y, z) : -1,
                                               y + 1 < kTurnGridEdge ? index(x, y + 1, z) : -1};
                    for (const int other : neighbours) {
                        if (other < 0)
                            continue;
                        auto bond = TQBond::create();
                        bond->setAtom1(atoms[std::size_t(index(x, y, z))]);
                        bond->setAtom2(atoms[std::size_t(other)]);
                        bond->setStyle(bondStyles[(index(x, y, z) + other) % 3]);
                        // The two ends differ by one modulo 3, so a bond's two colours are always
                        // different.
                        bond->setColor1(colours[std::size_t(other) % 3]);
                        bond->setColor2(colours[std::size_t(index(x, y, z)) % 3]);
                        bonds.push_back(bond);
                    }
                }
        crystal->setAtoms(makeObjectArray<TQAtom>(std::move(atoms)));
        crystal->setBonds(makeObjectArray<TQBond>(std::move(bonds)));
        // The depth range as a turn sets it, about the same centre.
        turnTo(*crystal, crystal->oriMat(), crystal->plotCentre());
        return crystal;
    }

    // Sets the view outright instead of turning by an angle. The centre goes in last, so the one
    // passed is the one that stays.
    static void turnTo(TQCrystal &crystal, const MatrixRec &orientation, VectorRec centre)
    {
        crystal.applyOrientationMatrix(orientation);
        crystal.setPlotCentre(centre);
    }

    // Draws one frame and reads it back, so every call also adds a frame to the drawing's history.
    // A failed draw is reported but does not stop the test.
    std::vector<Rgba> drawn()
    {
        TQGLErrorWatch watch;
        EXPECT_TRUE(scene.drawFrame());
        return scene.windowPixels();
    }

    Scene scene;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, DepthFadingTurn, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(DepthFadingTurn, AViewTurnedAwayAndBackShowsWhatAFreshDrawShows)
{
    const auto crystal = gridCrystal();
    scene.structures = {crystal};
    // Copies taken before the turn, so the rotation below cannot change the view to return to.
    const MatrixRec start = crystal->oriMat();
    const VectorRec centre = crystal->plotCentre();
    const std::vector<Rgba> first = drawn();
    crystal->rotateByXAmount_yAmount_zAmount(0.0, 150.0, 40.0);
    const std::vector<Rgba> turned = drawn();
    // If the turn left the picture as it was, the comparison at the end would pass without testing
    // the new sort.
    EXPECT_NE(turned, first) << "the turn changes the picture";
    // The saved matrix is put back instead of rotating in reverse, which could leave rounding
    // errors that move a pixel.
    turnTo(*crystal, start, centre);
    const std::vector<Rgba> back = drawn();

    // The same turns without a frame between them: only the drawing's own
    // history differs.
    const auto fresh = gridCrystal();
    fresh->rotateByXAmount_yAmount_zAmount(0.0, 150.0, 40.0);
    turnTo(*fresh, start, centre);
    // The first crystal is still held by its local pointer, so the fresh one is a distinct object
    // at another address.
    scene.structures = {fresh};
    const std::vector<Rgba> freshPixels = drawn();
    int differing = 0;
    for (std::size_t i = 0; i < freshPixels.size(); ++i)
        differing += back[i] == freshPixels[i] ? 0 : 1;
    // No tolerance is needed, as both frames come from the same path at the same view. Alpha is
    // compared too, since whole pixels are.
    EXPECT_EQ(differing, 0);
}

} // namespace depth_fading_turn_test
