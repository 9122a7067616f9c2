// The overlay's items as a model: creation, duplicates, updates after a
// frame, atoms that go, and the further tools' values.
#include "tests/support/TQTestLogCapture.h"
#include "tests/view/TQOverlayFakeParentView.h"
#include "view/TQOverlayView.h"
#include "view/TQOverlayViewAngle.h"
#include "view/TQOverlayViewAtom.h"
#include "view/TQOverlayViewBond.h"
#include "view/TQOverlayViewBondAngle.h"
#include "view/TQOverlayViewBondDistance.h"
#include "view/TQOverlayViewDistance.h"
#include "view/TQOverlayViewPolygon.h"
#include "view/TQOverlayViewSecondaryBond.h"
#include "view/TQOverlayViewTorsionAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Drives an overlay through its public calls and checks the items it then holds, with a fake
// parent view standing in for the plot. Tests add items with the highlight calls, extend the
// multi-point ones with the update calls, and then read them back by type. A frame change is
// played by asking the parent for the current points of the overlay's atoms and handing that table
// to the overlay with a scale factor. The selection outline and the mouse hit tests are checked on
// the same overlay. GoogleTest builds a new fixture for each test, so no items carry over between
// tests.
class TQOverlayItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The overlay is a plain member rather than something loaded from a nib, so its wake-up
        // call is made by hand before the parent is attached.
        overlay.awakeFromNib();
        overlay.setParentView(&parent);
    }

    // Makes an atom and gives it a place in the parent, in Angstrom. The caller has to keep the
    // returned pointer: dropping it destroys the atom, as the test that resets one relies on, and
    // the atom's items then leave at the next update.
    std::shared_ptr<TQAtom> newAtom(QPointF angstrom)
    {
        auto atom = TQAtom::create();
        parent.placeAtom(atom, angstrom);
        return atom;
    }

    // Plays one redraw of the plot. The table is built from the atoms the overlay lists at that
    // moment, so an atom the parent has forgotten gets no point in it. The factor is independent
    // of the parent's plot scale; a test that wants both to change must set both.
    void followFrame(double factor) { overlay.updateWithPointsForAtoms_deltaScale(parent.pointTableForAtoms(overlay.atoms()), factor); }

    // Declared before the overlay because members are destroyed in reverse order: the overlay,
    // which was given this object's address, goes first.
    TQOverlayFakeParentView parent;
    TQOverlayView overlay;
    const QColor green = QColor(0, 255, 0);
    const QColor red = QColor(255, 0, 0);
};

TEST_F(TQOverlayItemsTest, SameAtomTwiceKeepsOneItemInItsFirstColour)
{
    const auto atom = newAtom({0, 0});
    overlay.highlightAtom_atPoint_withRadius_label_color(atom, {10, 20}, 5, "O1", green);
    // Every argument differs from the first call, so the checks show which ones a repeat takes
    // over: position, radius, label and crosshairs change, the colour does not.
    overlay.highlightAtom_atPoint_withRadius_label_color_withCrosshairs(atom, {30, 40}, 7, "O1'", red, true);
    const auto items = overlay.objectsOfType<TQOverlayViewAtom>();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->foreColor(), green);
    EXPECT_EQ(items[0]->pt(), QPointF(30, 40));
    EXPECT_EQ(items[0]->radius(), 7);
    EXPECT_EQ(items[0]->label(), "O1'");
    EXPECT_TRUE(items[0]->showCrosshairs());
}

TEST_F(TQOverlayItemsTest, BondsAreNotDuplicatedInEitherOrderAndSecondaryBondsCountAsBonds)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    overlay.highlightSecondaryBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        "1.000 Å", green, true, b, {0, 0}, false, a, {50, 0}, true);
    // Names the same two atoms the other way round and asks for a plain bond where a secondary one
    // exists. Neither difference makes a second item.
    overlay.highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        "1.000 Å", green, false, a, {50, 0}, true, b, {0, 0}, true);
    EXPECT_EQ(overlay.objects().size(), 1);
    // The lookup by type also matches derived types, so the single secondary bond is counted here
    // and again by the narrower lookup below.
    EXPECT_EQ(overlay.objectsOfType<TQOverlayViewBond>().size(), 1);
    EXPECT_EQ(overlay.objectsOfType<TQOverlayViewSecondaryBond>().size(), 1);
}

TEST_F(TQOverlayItemsTest, PolygonOfTheSameHostIsNotDuplicatedAndGoesAtTheNextUpdate)
{
    const auto host = newAtom({0, 0});
    const QList<QPointF> outline{{10, 10}, {60, 10}, {35, 50}};
    overlay.highlightAtom_inPolygon_withLabel_color(host, outline, "Si1", green);
    overlay.highlightAtom_inPolygon_withLabel_color(host, outline, "Si1", green);
    ASSERT_EQ(overlay.objectsOfType<TQOverlayViewPolygon>().size(), 1);
    // The host is still placed and the factor is 1, so nothing about the atom has changed. The
    // polygon goes all the same, because an update does not carry outlines over to the next frame.
    followFrame(1.0);
    EXPECT_TRUE(overlay.objectsOfType<TQOverlayViewPolygon>().isEmpty());
}

TEST_F(TQOverlayItemsTest, AtomsAreListedOnceInItemOrder)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    const auto c = newAtom({0, 1});
    overlay.highlightAtom_atPoint_withRadius_label_color(b, {}, 5, "", green);
    overlay.highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        "", green, false, a, {}, true, b, {}, true);
    // The angle is given c first and a second, though a is already listed through the bond. The
    // expected order is therefore b from the atom item, a from the bond (its b is a repeat), then
    // c from the angle.
    overlay.highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(green, c, {}, "", 0);
    overlay.updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius("", false, a, {}, "", 0);
    const QList<std::shared_ptr<TQAtom>> expected{b, a, c};
    EXPECT_EQ(overlay.atoms(), expected);
}

TEST_F(TQOverlayItemsTest, UpdateMovesItemsAndScalesRadiiButNotBonds)
{
    const auto a = newAtom({1, 0});
    const auto b = newAtom({-1, 1});
    overlay.highlightAtom_atPoint_withRadius_label_color(a, {0, 0}, 10, "A", green);
    overlay.highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        "", green, false, a, {0, 0}, true, b, {0, 0}, true);
    // The fake parent puts the Angstrom origin at (200, 150). At a scale of 100, atom a at (1, 0)
    // lands on (300, 150) and b at (-1, 1) on (100, 250). The points passed when the items were
    // made are replaced.
    parent.setPlotScale(100.0);
    followFrame(2.0);
    const auto atomItem = overlay.objectsOfType<TQOverlayViewAtom>().at(0);
    EXPECT_EQ(atomItem->pt(), QPointF(300, 150));
    // The radius comes from the factor alone: 10 times 2, whatever the plot scale is.
    EXPECT_DOUBLE_EQ(atomItem->radius(), 20.0);
    const auto bond = overlay.objectsOfType<TQOverlayViewBond>().at(0);
    EXPECT_EQ(bond->ptA(), QPointF(300, 150));
    EXPECT_EQ(bond->ptB(), QPointF(100, 250));
}

TEST_F(TQOverlayItemsTest, FactorThatIsNotAPositiveNumberLeavesRadiiAlone)
{
    const auto a = newAtom({0, 0});
    overlay.highlightAtom_atPoint_withRadius_label_color(a, {0, 0}, 10, "A", green);
    // The radius is not reset between passes, so a single factor wrongly applied would also spoil
    // the passes after it. The streamed factor tells which one came first.
    for (double factor : {std::numeric_limits<double>::infinity(), std::nan(""), 0.0, -2.0}) {
        followFrame(factor);
        EXPECT_DOUBLE_EQ(overlay.objectsOfType<TQOverlayViewAtom>().at(0)->radius(), 10.0) << factor;
    }
}

// An item whose atom the frame no longer shows, or whose atom is destroyed,
// leaves the overlay instead of drawing at the origin.
TEST_F(TQOverlayItemsTest, ItemsWhoseAtomsGoLeaveTheOverlay)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    auto c = newAtom({0, 1});
    overlay.highlightAtom_atPoint_withRadius_label_color(a, {200, 150}, 10, "A", green);
    overlay.highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        "", green, false, a, {200, 150}, true, b, {250, 150}, true);
    overlay.highlightAtom_atPoint_withRadius_label_color(c, {200, 200}, 10, "C", green);
    ASSERT_EQ(overlay.objects().size(), 3);

    // The bond needs both its ends. Losing b removes it, although a is still shown, and the
    // highlights of a and c stay, which takes the count from three to two.
    parent.forgetAtom(b);
    followFrame(1.0);
    EXPECT_EQ(overlay.objects().size(), 2);
    EXPECT_TRUE(overlay.objectsOfType<TQOverlayViewBond>().isEmpty());

    // Items hold their atoms weakly: a destroyed atom is no longer listed,
    // and its item goes at the next update.
    const TQAtom *gone = c.get();
    // This drops the last owning pointer, so the address saved above may only be compared from
    // here on, never dereferenced.
    c.reset();
    for (const auto &atom : overlay.atoms())
        EXPECT_NE(atom.get(), gone);
    // Items keep the order in which they were added, so the last one is c's highlight. It stays in
    // the list, marked as having lost its atom, until the next update removes it.
    EXPECT_TRUE(overlay.objects().last()->hasLostAtom());
    followFrame(1.0);
    ASSERT_EQ(overlay.objects().size(), 1);
    EXPECT_EQ(overlay.objectsOfType<TQOverlayViewAtom>().at(0)->atomID(), a);
}

TEST_F(TQOverlayItemsTest, BondAngleOperationsNeedAnAtomAndActOnTheNewestItem)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    const auto c = newAtom({0, 1});
    // A null first atom creates no item, so the update that follows has nothing to act on and must
    // do nothing as well.
    overlay.highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(green, nullptr, {}, "", 0);
    overlay.updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius("", false, b, {}, "", 0);
    EXPECT_FALSE(overlay.hasMeasurements());

    overlay.highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(green, a, {1, 1}, "A", 3);
    // Starting twice from the same atom gives two separate angles, unlike atom highlights, which
    // merge. The updates below go to the second one, and the first keeps a null second atom.
    overlay.highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(green, a, {2, 2}, "A", 3);
    overlay.updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius("d", false, b, {5, 5}, "B", 4);
    overlay.updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius("90.000°", "d", false, c,
                                                                                             {9, 9}, "C", 6);
    // A null third atom must leave the item untouched. If the call got through, it would blank the
    // "90.000°" label and turn on the dots of the B-C leg, both of which are checked below.
    overlay.updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius("", "", true, nullptr, {},
                                                                                             "", 0);
    const auto items = overlay.objectsOfType<TQOverlayViewBondAngle>();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->objectB(), nullptr);
    EXPECT_EQ(items[1]->objectB(), b);
    EXPECT_EQ(items[1]->objectC(), c);
    EXPECT_FALSE(items[1]->dotAB());
    EXPECT_FALSE(items[1]->dotBC());
    EXPECT_EQ(items[1]->labelABC(), "90.000°");
    EXPECT_EQ(items[1]->radiusC(), 6);
}

TEST_F(TQOverlayItemsTest, FreeDistanceGivesItsLengthInAngstrom)
{
    // 50 device pixels per Angstrom on a display of two pixels per point: 25 points.
    parent.setPlotScale(50.0);
    parent.setBackingScale(2.0);
    EXPECT_DOUBLE_EQ(overlay.pixelsPerAngstrom(), 25.0);
    // With no ruler started there is nothing to extend, and the answer is zero.
    EXPECT_EQ(overlay.updateDistanceToPoint_useDots({1, 1}, false), 0.0);
    overlay.highlightDistanceFromPoint_withColor({10, 10}, green);
    // The offset is (30, 40), which is 50 points long; at 25 points per Angstrom that makes 2.0.
    // The label shows the same value with three decimals.
    EXPECT_DOUBLE_EQ(overlay.updateDistanceToPoint_useDots({40, 50}, false), 2.0);
    const auto item = overlay.objectsOfType<TQOverlayViewDistance>().at(0);
    EXPECT_EQ(item->label(), "2.000 Å");
    EXPECT_FALSE(item->dotted());

    // Without a scale there is no length, rather than an infinite one.
    parent.setPlotScale(0.0);
    // The ruler does have a length in points here, so the zero comes from the missing scale. The
    // label is emptied too, so the earlier "2.000 Å" does not linger.
    EXPECT_EQ(overlay.updateDistanceToPoint_useDots({40, 60}, true), 0.0);
    EXPECT_TRUE(item->label().isEmpty());
}

TEST_F(TQOverlayItemsTest, FreeRulersScaleAboutTheirMiddleAndVertex)
{
    overlay.highlightDistanceFromPoint_withColor({100, 100}, green);
    overlay.updateDistanceToPoint_useDots({200, 100}, true);
    overlay.highlightAngleWithColor_fromPoint(green, {0, 0});
    overlay.updateAngleThroughPoint_useDots({10, 0}, true);
    EXPECT_NEAR(overlay.updateAngleToPoint_useDots({10, 10}, true), 90.0, 1e-9);
    // The table is empty because free rulers have no atoms; their points move by the factor alone.
    // The distance spreads about its middle (150, 100), so its ends go from 50 to 100 points away.
    // The angle spreads about its vertex (10, 0), so (0, 0) becomes (-10, 0) and (10, 10) becomes
    // (10, 20).
    overlay.updateWithPointsForAtoms_deltaScale({}, 2.0);
    const auto distance = overlay.objectsOfType<TQOverlayViewDistance>().at(0);
    EXPECT_EQ(distance->ptA(), QPointF(50, 100));
    EXPECT_EQ(distance->ptB(), QPointF(250, 100));
    const auto angle = overlay.objectsOfType<TQOverlayViewAngle>().at(0);
    EXPECT_EQ(angle->ptA(), QPointF(-10, 0));
    EXPECT_EQ(angle->ptC(), QPointF(10, 20));
    // Scaling both legs equally keeps the angle, so the label still holds.
    EXPECT_EQ(angle->angleLabel(), "90.00°");
}

TEST_F(TQOverlayItemsTest, BondDistanceFollowsItsAtoms)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({2, 0});
    overlay.highlightBondDistanceWithColor_fromAtom_atPoint_withLabel_radius(green, a, {0, 0}, "A", 5);
    overlay.updateBondDistanceWithLabel_dots_toAtom_atPoint_withLabel_radius("2.000 Å", false, b, {0, 0}, "B", 6);
    // Both ends were given as (0, 0), so the expected point can come only from the table: b at 2
    // Angstrom and the default 50 points per Angstrom gives 200 + 100 = 300. The radius halves
    // from 6 to 3.
    followFrame(0.5);
    const auto item = overlay.objectsOfType<TQOverlayViewBondDistance>().at(0);
    EXPECT_EQ(item->ptB(), QPointF(300, 150));
    EXPECT_DOUBLE_EQ(item->radiusB(), 3.0);
    // The atoms are passed in the reverse of the order they were added, since the match must not
    // depend on direction.
    EXPECT_TRUE(item->containsAtomID_andAtomID(b.get(), a.get()));
    EXPECT_EQ(overlay.atoms().size(), 2);
}

// The fourth atom sets the C-D leg's dots only: the B-C leg keeps what the
// third atom gave it.
TEST_F(TQOverlayItemsTest, FourthTorsionAtomLeavesTheMiddleLegAlone)
{
    struct Case {
        bool thirdDots;
        bool fourthDots;
    };
    // The two mixed cases are the telling ones. With {false, true}, a fourth atom that overwrote
    // the middle leg would make dotBC true; when both flags are equal, such a mix-up would not
    // show.
    for (const Case &c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        // The overlay outlives each pass, so the previous torsion has to go before at(0) can mean
        // the one made in this pass.
        overlay.clear();
        const auto atoms = std::array{newAtom({0, 0}), newAtom({1, 0}), newAtom({1, 1}), newAtom({2, 1})};
        overlay.highlightTorsionAngleWithColor_firstAtom_atPoint_withLabel_radius(green, atoms[0], {}, "A", 5);
        overlay.updateTorsionAngleWithSecondAtom_atPoint_withLabel_radius_distanceLabel_dots(atoms[1], {}, "B", 5, "1.0",
                                                                                            true);
        overlay.updateTorsionAngleWithThirdAtom_atPoint_withLabel_radius_distanceLabel_dots(atoms[2], {}, "C", 5, "1.0",
                                                                                           c.thirdDots);
        overlay.updateTorsionAngleWithFourthAtom_atPoint_withLabel_radius_distanceLabel_dots_torsionLabel(
            atoms[3], {}, "D", 5, "1.0", c.fourthDots, "-90.00°");
        const auto item = overlay.objectsOfType<TQOverlayViewTorsionAngle>().at(0);
        EXPECT_EQ(item->dotBC(), c.thirdDots) << c.thirdDots << c.fourthDots;
        EXPECT_EQ(item->dotCD(), c.fourthDots);
        EXPECT_EQ(item->labelABCD(), "-90.00°");
        EXPECT_EQ(overlay.atoms().size(), 4);
    }
}

TEST_F(TQOverlayItemsTest, TorsionFollowsTheFourthAtomOnlyWhileTheThirdIsShown)
{
    const auto atoms = std::array{newAtom({0, 0}), newAtom({1, 0}), newAtom({1, 1}), newAtom({2, 1})};
    overlay.highlightTorsionAngleWithColor_firstAtom_atPoint_withLabel_radius(green, atoms[0], {}, "A", 5);
    overlay.updateTorsionAngleWithSecondAtom_atPoint_withLabel_radius_distanceLabel_dots(atoms[1], {}, "B", 5, "", true);
    overlay.updateTorsionAngleWithThirdAtom_atPoint_withLabel_radius_distanceLabel_dots(atoms[2], {}, "C", 5, "", true);
    overlay.updateTorsionAngleWithFourthAtom_atPoint_withLabel_radius_distanceLabel_dots_torsionLabel(atoms[3], {}, "D",
                                                                                                      5, "", true, "");
    followFrame(1.0);
    const auto item = overlay.objectsOfType<TQOverlayViewTorsionAngle>().at(0);
    EXPECT_EQ(item->ptD(), QPointF(300, 200));
    // Atoms one, two and four still have points, yet the whole torsion goes: without the third
    // atom there is no leg to hang the fourth on.
    parent.forgetAtom(atoms[2]);
    followFrame(1.0);
    EXPECT_FALSE(overlay.hasMeasurements());
}

TEST_F(TQOverlayItemsTest, ClearAtomHighlightsKeepsMeasurements)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    overlay.highlightAtom_atPoint_withRadius_label_color(a, {}, 5, "", green);
    overlay.highlightAtom_inPolygon_withLabel_color(b, {{0, 0}, {1, 0}, {0, 1}}, "", green);
    overlay.highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        "", green, false, a, {}, true, b, {}, true);
    // Takes both kinds of atom highlight, the circle on a and the polygon on b. The bond stays
    // even though it joins those same atoms, and it takes clearHighlights to remove it.
    overlay.clearAtomHighlights();
    ASSERT_EQ(overlay.objects().size(), 1);
    EXPECT_TRUE(overlay.objectsOfType<TQOverlayViewBond>().size() == 1);
    overlay.clearHighlights();
    EXPECT_FALSE(overlay.hasMeasurements());
}

TEST_F(TQOverlayItemsTest, SelectionRectangleStoresItsCornersFromTheLowerLeft)
{
    // The drag runs from the upper right to the lower left, so the corners must be sorted rather
    // than stored as given. The outline has five points because the first corner is repeated to
    // close it.
    overlay.drawSelectionRectangleFromPoint_toPoint({50, 80}, {10, 20});
    ASSERT_EQ(overlay.numPoints(), 5);
    const QList<QPointF> expected{{10, 20}, {10, 80}, {50, 80}, {50, 20}, {10, 20}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(overlay.selectionPoints()[i], expected[i]) << i;
    EXPECT_TRUE(overlay.showSelection());
    EXPECT_TRUE(overlay.hasSelection());
    overlay.clear();
    EXPECT_EQ(overlay.numPoints(), 0);
    EXPECT_FALSE(overlay.showSelection());
}

TEST_F(TQOverlayItemsTest, LassoGrowsClosesNearItsStartAndKeepsItsLastPointMoving)
{
    // Moving the last point of an empty path must not start one.
    overlay.updateSelectionPathLastPoint({5, 5});
    EXPECT_EQ(overlay.numPoints(), 0);
    overlay.drawSelectionPathToPoint({0, 0});
    // With just the start present, this call adds a second point. Once there are two, the next
    // such call moves the second instead of adding a third, so the start stays fixed.
    overlay.updateSelectionPathLastPoint({10, 0});
    EXPECT_EQ(overlay.numPoints(), 2);
    // The point is only 1 away from the start, but a path of two points encloses nothing and
    // cannot be closed yet. The third point is what makes it a selection.
    EXPECT_FALSE(overlay.shouldClosePathWithPoint({1, 0}));
    EXPECT_FALSE(overlay.hasSelection());
    overlay.updateSelectionPathLastPoint({20, 0});
    EXPECT_EQ(overlay.selectionPoints()[1], QPointF(20, 0));
    overlay.drawSelectionPathToPoint({20, 20});
    EXPECT_TRUE(overlay.hasSelection());
    // The start is (0, 0) and the closing distance is strictly less than 8: 7.9 closes the path,
    // exactly 8.0 does not.
    EXPECT_TRUE(overlay.shouldClosePathWithPoint({7.9, 0}));
    EXPECT_FALSE(overlay.shouldClosePathWithPoint({8.0, 0}));
}

TEST_F(TQOverlayItemsTest, FullLassoRefusesFurtherPointsWithALogLine)
{
    // Fills the path to its limit in rows of 400, using integer division for the row: point 399 is
    // (399, 0) and point 400 is (0, 1). Neighbouring points thus always differ.
    for (int i = 0; i < TQOverlayView::kSelectionCapacity; ++i)
        overlay.drawSelectionPathToPoint({double(i % 400), double(i / 400)});
    ASSERT_EQ(overlay.numPoints(), TQOverlayView::kSelectionCapacity);
    TQTestLogCapture log;
    // One point beyond the limit is dropped and leaves the count as it was. The log line gives the
    // point rounded to whole numbers, so 12.4 and 7.6 appear as 12 and 8.
    overlay.drawSelectionPathToPoint({12.4, 7.6});
    EXPECT_EQ(overlay.numPoints(), TQOverlayView::kSelectionCapacity);
    EXPECT_TRUE(log.contains("-drawSelectionPathToPoint:{12, 8}")) << log.lines().join('\n').toStdString();
}

TEST_F(TQOverlayItemsTest, HitTestsAnswerForAtomAndPolygonHighlightsAfterTheyAreDrawn)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    overlay.highlightAtom_atPoint_withRadius_label_color(a, {100, 100}, 10, "", green);
    overlay.highlightAtom_inPolygon_withLabel_color(b, {{200, 100}, {260, 100}, {230, 160}}, "", green);
    overlay.resize(parent.size());
    // Renders the overlay off screen, because the hit tests are asked about highlights that have
    // been drawn. The picture itself is not needed.
    overlay.grab();
    EXPECT_TRUE(overlay.mouseInAtomHighlight({105, 105}));
    // This point is inside the circle's bounding square but about 12.7 from the centre, beyond the
    // radius of 10; (105, 105) is about 7.1 away and hits.
    EXPECT_FALSE(overlay.mouseInAtomHighlight({109, 109}));
    EXPECT_FALSE(overlay.mouseInAtomHighlight({230, 120}));
    EXPECT_TRUE(overlay.mouseInAtomOrPolyhedralHighlight({230, 120}));
    // Also a bounding-box check: at height 150 the triangle spans only x from 225 to 235, so 205
    // is outside it.
    EXPECT_FALSE(overlay.mouseInAtomOrPolyhedralHighlight({205, 150}));
}

TEST_F(TQOverlayItemsTest, EmptyOrCoincidentGeometryDrawsWithoutFault)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    const auto c = newAtom({0, 1});
    // An outline without points, followed by an angle whose three atoms share one point and a
    // ruler of zero length. None of these has a direction to draw along, and painting must still
    // complete.
    overlay.highlightAtom_inPolygon_withLabel_color(a, {}, "Si1", green);
    overlay.highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(green, a, {50, 50}, "A", 5);
    overlay.updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius("", false, b, {50, 50}, "B", 5);
    overlay.updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius("0.000°", "", false, c,
                                                                                             {50, 50}, "C", 5);
    overlay.highlightDistanceFromPoint_withColor({80, 80}, green);
    overlay.updateDistanceToPoint_useDots({80, 80}, false);
    overlay.resize(parent.size());
    const QImage image = overlay.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The angle's circles lie right at this point, but a measurement does not count as an atom
    // highlight, and an empty outline contains no point.
    EXPECT_FALSE(overlay.mouseInAtomOrPolyhedralHighlight({50, 50}));
}

} // namespace
