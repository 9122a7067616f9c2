// The overlay drawn on the real widget over a stand-in 3-D view, read back as
// pixels at places computed from the items' atoms and geometry.
#include "foundation/Geometry2D.h"
#include "tests/view/TQOverlayFakeParentView.h"
#include "view/TQOverlayView.h"
#include "view/TQOverlayViewAtom.h"
#include "view/TQOverlayViewDistance.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Item colour green: its halo is white at alpha 0.75; the view behind is navy.
bool isGreen(const QColor &c)
{
    // The limits leave room for blended edges, yet the white halo fails on red and blue and the
    // navy fails on green.
    return c.green() > 170 && c.red() < 110 && c.blue() < 110;
}

bool isHalo(const QColor &c)
{
    // White at 0.75 over navy (0, 0, 128) comes to about (191, 191, 223), so 150 in every channel
    // accepts it and rejects both navy and the green ink.
    return c.red() > 150 && c.green() > 150 && c.blue() > 150;
}

bool isBackground(const QColor &c)
{
    return c.red() < 20 && c.green() < 20 && c.blue() > 100;
}

std::string describe(const QColor &c)
{
    return QString::asprintf("rgb(%d, %d, %d)", c.red(), c.green(), c.blue()).toStdString();
}

class TQOverlayDrawingTest : public ::testing::Test
{
protected:
    // The overlay is given its parent view before it is shown, since showing it is what attaches
    // it to that view. A failed wait ends the set-up and keeps the test body from running.
    void SetUp() override
    {
        parent = std::make_unique<TQOverlayFakeParentView>();
        overlay = new TQOverlayView;
        overlay->awakeFromNib();
        overlay->setParentView(parent.get());
        overlay->show();
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    }

    // Places the atom in the fake parent, in Angstrom about its centre, and keeps it alive for the
    // rest of the test. The place is used by screenPointForAtom and followFrame; a highlight call
    // draws at whatever point it is handed, so tests may pass points that differ from the place.
    std::shared_ptr<TQAtom> newAtom(QPointF angstrom)
    {
        // The structures own their atoms; the overlay only refers to them.
        auto atom = TQAtom::create();
        parent->placeAtom(atom, angstrom);
        shownAtoms.push_back(atom);
        return atom;
    }

    QImage picture() const
    {
        // Grabbing the parent also renders the overlay as its child, so the picture holds the
        // marks blended over the navy without reading the screen.
        QImage image = parent->grab().toImage();
        // With the variable set, each picture is also saved under the test's name and a running
        // number. The counter is mutable because taking a picture is otherwise a const operation.
        if (qEnvironmentVariableIsSet("TQ_OVERLAY_DUMP"))
            image.save(QString("/tmp/ov_%1_%2.png").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()).arg(m_dumps++));
        return image;
    }
    mutable int m_dumps = 0;
    // View points have y upwards and image rows go down: in a 300 high picture (250.5, 200.5)
    // reads column 250, row 99. Points are used directly as pixels, which holds at a device pixel
    // ratio of 1. The .5 in the tests aims at pixel centres.
    QColor at(const QImage &image, QPointF viewPoint) const { return overlayPixelAtViewPoint(image, viewPoint); }
    // Pixels of the colour test in the rectangle of view points.
    int countIn(const QImage &image, const QRectF &box, bool (*test)(const QColor &)) const
    {
        int count = 0;
        for (int x = int(std::floor(box.left())); x < int(std::ceil(box.right())); ++x) {
            for (int y = int(std::floor(box.top())); y < int(std::ceil(box.bottom())); ++y) {
                if (x >= 0 && y >= 0 && x < image.width() && y < image.height()
                    && test(at(image, QPointF(x + 0.5, y + 0.5))))
                    ++count;
            }
        }
        return count;
    }
    // Label sizes depend on the font of the machine, so the tests measure them instead of fixing
    // numbers. The default of 15 fits the main labels; secondary bonds are measured at 12.
    QSizeF labelSize(const QString &label, double fontSize = 15.0) const
    {
        return overlayTextSize(label, overlayTextAttributesWithFontSize(
                                          TQOverlayTextAttributes{TQOverlayViewObject::labelFont(), green, {}, 0.0},
                                          fontSize));
    }
    // Plays what happens after the 3-D view draws a frame: the overlay names its atoms, the parent
    // answers with the points of those it still knows, and the overlay updates its items. The
    // factor is the change since the last frame, not the scale itself; set the parent's plot scale
    // first, or the points and the sizes disagree.
    void followFrame(double factor)
    {
        overlay->updateWithPointsForAtoms_deltaScale(parent->pointTableForAtoms(overlay->atoms()), factor);
    }

    // Declared before the parent, so destroyed after it: the atoms outlive the parent and the
    // overlay it owns. The parent also looks them up by address, which must not be reused within a
    // test.
    std::vector<std::shared_ptr<TQAtom>> shownAtoms;
    std::unique_ptr<TQOverlayFakeParentView> parent;
    TQOverlayView *overlay = nullptr; // owned by the parent once shown over it
    const QColor green = QColor(0, 255, 0);
};

TEST_F(TQOverlayDrawingTest, AtomCircleAppearsAtItsAtomAndFollowsTheZoom)
{
    const auto atom = newAtom({1, 1});
    const QPointF point = parent->screenPointForAtom(atom.get());
    // At 50 points per Angstrom, (1, 1) lies 50 right of and above the centre (200, 150) of the
    // 400 by 300 view.
    ASSERT_EQ(point, QPointF(250, 200));
    overlay->highlightAtom_atPoint_withRadius_label_color(atom, point, 20, QString(), green);
    QImage image = picture();
    EXPECT_TRUE(isHalo(at(image, {250.5, 200.5}))) << describe(at(image, {250.5, 200.5}));
    // 16.5 points from the centre is inside the radius of 20; the next probe, 25.5 away, is
    // outside.
    EXPECT_TRUE(isHalo(at(image, {266.5, 200.5})));
    EXPECT_TRUE(isBackground(at(image, {275.5, 200.5})));

    // Zoomed in twice: the atom's new point, the circle twice as large.
    parent->setPlotScale(100.0);
    followFrame(2.0);
    image = picture();
    // The old centre is now about 70 points from the new one at (300, 250), beyond the doubled
    // radius of 40, so anything seen here would be a leftover.
    EXPECT_TRUE(isBackground(at(image, {250.5, 200.5})));
    EXPECT_TRUE(isHalo(at(image, {300.5, 250.5})));
    // 35.5 points out: covered only if the radius has grown from 20 to 40, not just the centre
    // moved.
    EXPECT_TRUE(isHalo(at(image, {335.5, 250.5})));
    EXPECT_TRUE(isBackground(at(image, {345.5, 250.5})));
}

// An atom the frame no longer shows takes its circle and bonds with it; none
// of them is drawn at the origin.
TEST_F(TQOverlayDrawingTest, DroppedAtomsDrawNothingAtTheOrigin)
{
    const auto a = newAtom({-1, -1});
    const auto b = newAtom({1, -1});
    const QPointF pointA = parent->screenPointForAtom(a.get());
    overlay->highlightAtom_atPoint_withRadius_label_color(a, pointA, 20, "A", green);
    overlay->highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        "", green, false, a, pointA, true, b, parent->screenPointForAtom(b.get()), true);
    // The atom itself stays alive; only its place is removed, so the next point table has no entry
    // for it. Both the circle and the bond refer to it.
    parent->forgetAtom(a);
    followFrame(1.0);
    const QImage image = picture();
    // A circle of radius 20 that had fallen back to (0, 0) would cover this pixel.
    EXPECT_TRUE(isBackground(at(image, {5.5, 5.5}))) << describe(at(image, {5.5, 5.5}));
    EXPECT_TRUE(isBackground(at(image, {100.5, 50.5})));
    // The second atom is still in the table, but a bond that has lost one end must go as a whole.
    EXPECT_FALSE(overlay->hasMeasurements());
}

TEST_F(TQOverlayDrawingTest, ArrowheadsOnlyWhereTheBondHasRoom)
{
    struct Case {
        double length;
        bool fromArrow;
        bool arrowDrawn;
    };
    // Two arrowheads need more room than one: 50 points are too short for both but enough for a
    // single one, and 30 are too short even for that.
    const Case cases[] = {{50, true, false}, {100, true, true}, {50, false, true}, {30, false, false}};
    for (const Case &c : cases) {
        // Each case starts from an empty overlay, or the arrowhead of the case before would still
        // be in the picture.
        overlay->clear();
        const auto a = newAtom({0, 0});
        const auto b = newAtom({1, 0});
        const QPointF from(100, 150);
        const QPointF to(100 + c.length, 150);
        overlay->highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
            "", green, false, a, from, c.fromArrow, b, to, true);
        // The head has its tip 5 points before the end and its barbs at 21, 6 to each side. At
        // 18.5 it is filled from 3.5 to about 5 points off the line, so 4.5 hits the barb and
        // misses the line.
        const QColor barb = at(picture(), {to.x() - 18.5, 154.5});
        EXPECT_EQ(isGreen(barb), c.arrowDrawn) << c.length << " " << c.fromArrow << " " << describe(barb);
    }
}

TEST_F(TQOverlayDrawingTest, BondLabelSitsAboveTheLine)
{
    const auto a = newAtom({0, 0});
    const auto b = newAtom({1, 0});
    const QString label = "1.234 Å";
    overlay->highlightBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
        label, green, false, a, {100, 150}, true, b, {300, 150}, true);
    const QSizeF size = labelSize(label);
    const QImage image = picture();
    // Both boxes keep 0.4 of the label's height away from the line, so the line's own green is not
    // counted as text; the lower one mirrors the upper.
    const QRectF above(200 - size.width() / 2, 150 + 0.4 * size.height(), size.width(), size.height());
    const QRectF below(200 - size.width() / 2, 150 - 1.4 * size.height(), size.width(), size.height());
    EXPECT_GT(countIn(image, above, isGreen), 30);
    EXPECT_EQ(countIn(image, below, isGreen), 0);
    // A quarter of the way along, clear of both arrowheads, the line itself must be there.
    EXPECT_TRUE(isGreen(at(image, {150.5, 150.5})));
}

TEST_F(TQOverlayDrawingTest, AtomLabelInsideItsCircleOrOnTopOfIt)
{
    const QString label = "Si12";
    const QSizeF size = labelSize(label);
    struct Case {
        double radius;
        bool onTop;
    };
    // Too wide for 2r - 8 puts the label on top of the circle.
    const Case cases[] = {{size.width() / 2.0 + 1.0, true}, {size.width() / 2.0 + 8.0, false}};
    for (const Case &c : cases) {
        overlay->clear();
        const QPointF centre(200, 120);
        overlay->highlightAtom_atPoint_withRadius_label_color(newAtom({0, 0}), centre, c.radius, label, green);
        const QImage image = picture();
        // Starts 2 points above the circle so that the green ring is not taken for text.
        const QRectF top(centre.x() - size.width() / 2, centre.y() + c.radius + 2, size.width(), size.height() - 2);
        const QRectF inside(centre.x() - size.width() / 2, centre.y() - size.height() / 4, size.width(),
                            size.height() / 2);
        // Checked together with the next line, so that a label drawn in both places, or in
        // neither, fails.
        EXPECT_EQ(countIn(image, top, isGreen) > 20, c.onTop) << c.radius;
        EXPECT_EQ(countIn(image, inside, isGreen) > 20, !c.onTop) << c.radius;
    }
}

TEST_F(TQOverlayDrawingTest, SecondaryBondShowsItsLabelOnlyWhereTheLineLeavesRoom)
{
    const QString label = "2.1 Å";
    const QSizeF size = labelSize(label, 12.0);
    // The label needs a line longer than twice its own width; the two lengths lie 2 points either
    // side of that limit.
    for (const double length : {2.0 * size.width() - 2.0, 2.0 * size.width() + 2.0}) {
        overlay->clear();
        overlay->highlightSecondaryBondWithLabel_color_dots_fromAtom_atPoint_withArrow_toAtomID_atPoint_withArrow(
            label, green, false, newAtom({0, 0}), {100, 150}, false, newAtom({1, 0}), {100 + length, 150}, true);
        const QRectF above(100 + length / 2 - size.width() / 2, 150 + 0.4 * size.height(), size.width(), size.height());
        EXPECT_EQ(countIn(picture(), above, isGreen) > 10, length > 2.0 * size.width()) << length;
    }
}

TEST_F(TQOverlayDrawingTest, FreeDistanceLabelFramedInAGapOrBesideTheLine)
{
    parent->setPlotScale(50.0);
    // Zeros stand in for the digits of the real distance, which is only right if all digits are
    // equally wide; the width check further down confirms that for each label.
    const QSizeF size = labelSize("0.000 Å");
    // The framed label fits once the line is longer than the text's width plus its height. The two
    // lengths lie 20 points either side of this.
    const double gap = size.width() + size.height();
    for (const double length : {gap + 20.0, gap - 20.0}) {
        overlay->clear();
        // Both ends are set about x = 200, so the label's middle stays at the same pixel for
        // either length.
        const QPointF a(200 - length / 2, 150);
        const QPointF b(200 + length / 2, 150);
        overlay->highlightDistanceFromPoint_withColor(a, green);
        overlay->updateDistanceToPoint_useDots(b, false);
        const auto item = overlay->objectsOfType<TQOverlayViewDistance>().at(0);
        // The distance comes from the plot scale: points divided by 50 points per Angstrom, to
        // three decimals.
        ASSERT_EQ(item->label(), QString::asprintf("%.3f Å", length / 50.0));
        ASSERT_DOUBLE_EQ(labelSize(item->label()).width(), size.width());
        const QImage image = picture();
        const bool fits = length > gap;
        // In the gap the arrows stop short of the label; otherwise they come
        // from outside the segment.
        EXPECT_EQ(isGreen(at(image, {a.x() - 10.5, 150.5})), !fits) << length;
        EXPECT_EQ(isGreen(at(image, {a.x() + 8.0, 150.5})), fits) << length;
        // The framed label covers the middle of the line; beside it, the middle is clear.
        EXPECT_EQ(isBackground(at(image, {200.5, 150.5 - size.height() * 0.5})), !fits) << length;
    }
}

TEST_F(TQOverlayDrawingTest, AngleArcSpansTheSmallerAngleWithItsValue)
{
    const QPointF a(100, 150), b(200, 150), c(200, 250);
    overlay->highlightAngleWithColor_fromPoint(green, a);
    overlay->updateAngleThroughPoint_useDots(b, false);
    // The overlay returns the angle in degrees. The legs run left and up from b, so it is a right
    // angle.
    EXPECT_NEAR(overlay->updateAngleToPoint_useDots(c, false), 90.0, 1e-9);
    const QImage image = picture();
    // 32 / √2 = 22.6 is the x and y offset of the arc's middle from the vertex. The arc must pass
    // there, and the point opposite must be clear, which it would not be if the arc went round the
    // 270° side.
    const double r = 32.0 / std::sqrt(2.0);
    EXPECT_TRUE(isGreen(at(image, {b.x() - r, b.y() + r}))) << describe(at(image, {b.x() - r, b.y() + r}));
    EXPECT_TRUE(isBackground(at(image, {b.x() + r, b.y() - r})));
    // "90.00°" along the bisector, outside the arc.
    const double labelWidth = labelSize("90.00°").width();
    // The label's near end is 41.6 points from the vertex, so half its width is added to reach its
    // centre.
    const QPointF labelCentre = add2D(b, scale2D(QPointF(-1, 1) / std::sqrt(2.0), 41.6 + labelWidth / 2.0));
    const QRectF around(labelCentre.x() - 8, labelCentre.y() - 8, 16, 16);
    EXPECT_GT(countIn(image, around, isGreen), 10);
}

// A measured angle that opens upwards has its value above the vertex, upright
// and read from left to right as every other label, not turned along the
// bisector to read from top to bottom.
TEST_F(TQOverlayDrawingTest, AnAngleOpeningUpwardsHasItsValueUprightAboveTheVertex)
{
    // The measurement is built in three calls, for the end atom, the vertex and the other end, in
    // that order. The legs (-100, 50) and (100, 50) give a cosine of -0.6, which is the 126.870°
    // handed over as text.
    const auto atoms = std::array{newAtom({0, 0}), newAtom({1, 0}), newAtom({2, 0})};
    const QPointF a(100, 200), b(200, 150), c(300, 200);
    overlay->highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(green, atoms[0], a, "", 0.0);
    overlay->updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius("", false, atoms[1], b, "",
                                                                                       0.0);
    overlay->updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius(
        "126.870°", "", false, atoms[2], c, "", 0.0);
    const QImage image = picture();

    // The green ink above the arc (32 points round the vertex) and between the legs.
    QRectF ink;
    for (double x = 140.5; x < 260.0; x += 1.0) {
        // Starting 36.5 points above the vertex leaves out the arc, whose radius is 32.
        for (double y = b.y() + 36.5; y < b.y() + 120.0; y += 1.0) {
            // The legs rise 1 for every 2 across, so a leg is at |dx| = 2 dy. Pixels within 8
            // points across of a leg, or beyond it, are skipped: 50 points up, only ink less than
            // 92 from the middle counts.
            if (std::abs(x - b.x()) >= 2.0 * (y - b.y()) - 8.0 || !isGreen(at(image, {x, y})))
                continue;
            ink = ink.isNull() ? QRectF(x, y, 1, 1) : ink.united(QRectF(x, y, 1, 1));
        }
    }
    ASSERT_FALSE(ink.isNull()) << "no label above the vertex";
    const QSizeF size = labelSize("126.870°");
    // A label turned along the vertical bisector would be narrow and tall, failing both this and
    // the height check.
    EXPECT_GT(ink.width(), 0.8 * size.width()) << "as wide as the text";
    EXPECT_LT(ink.height(), size.height()) << "no taller than one line";
    EXPECT_NEAR(ink.center().x(), b.x(), 3.0) << "centred over the vertex";
    // Its box clears the arc by the label distance: its bottom 41.6 points above the vertex.
    EXPECT_NEAR(ink.center().y(), b.y() + 41.6 + size.height() / 2.0, 4.0);
}

TEST_F(TQOverlayDrawingTest, BondAngleCirclesOnlyWithARadius)
{
    for (const double radius : {0.0, 15.0}) {
        overlay->clear();
        const auto atoms = std::array{newAtom({0, 0}), newAtom({1, 0}), newAtom({1, 1})};
        overlay->highlightBondAngleWithColor_fromAtom_atPoint_withLabel_radius(green, atoms[0], {100, 150}, "", radius);
        overlay->updateBondAngleWithDistanceLabel_dots_throughAtom_atPoint_withLabel_radius("", false, atoms[1],
                                                                                           {200, 150}, "", radius);
        overlay->updateBondAngleWithAngleLabel_distanceLabel_dots_toAtom_atPoint_withLabel_radius(
            "90.000°", "", false, atoms[2], {200, 250}, "", radius);
        const QImage image = picture();
        for (const QPointF centre : {QPointF(100, 150), QPointF(200, 150), QPointF(200, 250)}) {
            // This offset is about 10.7 points long, inside a circle of radius 15, and misses the
            // legs at all three atoms, so only a filled circle can colour the pixel.
            const QColor inside = at(image, centre + QPointF(-6.5, -8.5));
            EXPECT_EQ(isHalo(inside), radius > 0.0) << radius << " " << describe(inside);
        }
        // The leg between the first two atoms is drawn whether or not there are circles.
        EXPECT_TRUE(isGreen(at(image, {150.5, 150.5})));
    }
}

// The fourth atom leaves the B-C leg as the third atom drew it: solid here.
TEST_F(TQOverlayDrawingTest, TorsionMiddleLegKeepsTheThirdAtomsLine)
{
    const auto atoms = std::array{newAtom({0, 0}), newAtom({1, 0}), newAtom({1, 1}), newAtom({2, 1})};
    overlay->highlightTorsionAngleWithColor_firstAtom_atPoint_withLabel_radius(green, atoms[0], {100, 100}, "", 4);
    overlay->updateTorsionAngleWithSecondAtom_atPoint_withLabel_radius_distanceLabel_dots(atoms[1], {150, 200}, "", 4,
                                                                                         "", false);
    overlay->updateTorsionAngleWithThirdAtom_atPoint_withLabel_radius_distanceLabel_dots(atoms[2], {250, 200}, "", 4,
                                                                                        "", false);
    overlay->updateTorsionAngleWithFourthAtom_atPoint_withLabel_radius_distanceLabel_dots_torsionLabel(
        atoms[3], {300, 100}, "", 4, "", false, "-12.50°");
    const QImage image = picture();
    int greenCount = 0;
    // The row runs along the middle leg from (150, 200) to (250, 200), well away from the small
    // circles at its ends. A dotted line would leave some of the 60 pixels without green.
    for (int x = 170; x < 230; ++x)
        greenCount += isGreen(at(image, {x + 0.5, 200.5})) ? 1 : 0;
    EXPECT_EQ(greenCount, 60);
    // The torsion's value, framed at the mean of the four points.
    EXPECT_FALSE(isBackground(at(image, {200.5, 150.5})));
    EXPECT_GT(countIn(image, QRectF(180, 140, 40, 20), isGreen), 20);
}

TEST_F(TQOverlayDrawingTest, SelectionRectangleAndLassoEncloseTheAtomsInside)
{
    const std::array atoms{newAtom({-1, -1}), newAtom({1, 1}), newAtom({3, 0})};
    std::array<QPointF, 3> points;
    for (size_t i = 0; i < atoms.size(); ++i)
        points[i] = parent->screenPointForAtom(atoms[i].get());
    // Reads the overlay's current outline at each call, so the same check serves the rectangle and
    // then the lasso. The atoms lie at (150, 100), (250, 200) and (350, 150).
    const auto inside = [&](size_t i) { return pointInPolygon(overlay->selectionPoints(), overlay->numPoints(), points[i]); };

    // Dragged from the upper right to the lower left round the first two atoms.
    overlay->drawSelectionRectangleFromPoint_toPoint({270.5, 220.5}, {130.5, 80.5});
    EXPECT_TRUE(inside(0));
    EXPECT_TRUE(inside(1));
    EXPECT_FALSE(inside(2));
    QImage image = picture();
    int dashes = 0;
    int gaps = 0;
    // Walks along the lower edge of the rectangle, short of its corners. Dark and light pixels
    // must both be plentiful, so a solid line of either colour fails.
    for (int x = 140; x < 260; ++x) {
        const QColor c = at(image, {x + 0.5, 80.5});
        // The limit on blue keeps the navy background, at 128, from passing as a dark dash.
        dashes += c.red() < 60 && c.green() < 60 && c.blue() < 90 ? 1 : 0;
        gaps += isHalo(c) ? 1 : 0;
    }
    EXPECT_GT(dashes, 40);
    EXPECT_GT(gaps, 40);

    // A lasso round the third atom only, its start marked.
    overlay->clear();
    for (const QPointF p : {QPointF(330, 120), QPointF(380, 120), QPointF(380, 180), QPointF(330, 180)})
        overlay->drawSelectionPathToPoint(p);
    overlay->setShowStartPoint(true);
    EXPECT_FALSE(inside(0));
    EXPECT_FALSE(inside(1));
    EXPECT_TRUE(inside(2));
    image = picture();
    // 4.5 points right of and above the first lasso point, so it is the start mark that is seen
    // and not the thin outline. The next probe shows that the lasso's inside is not filled.
    EXPECT_TRUE(isHalo(at(image, {334.5, 124.5})));
    EXPECT_TRUE(isBackground(at(image, {355.5, 150.5})));
}

TEST_F(TQOverlayDrawingTest, StereoPairDrawsEveryItemAQuarterWidthEachSide)
{
    overlay->highlightAtom_atPoint_withRadius_label_color(newAtom({0, 0}), {200, 150}, 20, "", green);
    overlay->setUseStereoPair(true);
    const QImage image = picture();
    // The view is 400 wide, so the circle at x = 200 must appear at 100 and at 300, and no longer
    // in between.
    EXPECT_TRUE(isHalo(at(image, {100.5, 150.5})));
    EXPECT_TRUE(isHalo(at(image, {300.5, 150.5})));
    EXPECT_TRUE(isBackground(at(image, {200.5, 150.5})));
}

TEST_F(TQOverlayDrawingTest, OverlayCoversItsParentFollowsItAndLetsTheMouseThrough)
{
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), parent->rect());
    parent->resize(500, 320);
    // The overlay has no resize call of its own here; it must take the parent's new size by
    // itself.
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 500, 320));

    overlay->toggleVisibility();
    EXPECT_FALSE(overlay->isVisible());
    // An item added while the overlay is hidden is kept: it is missing from the next picture and
    // appears once the overlay is visible again.
    overlay->highlightAtom_atPoint_withRadius_label_color(newAtom({0, 0}), {250, 160}, 20, "", green);
    EXPECT_TRUE(isBackground(at(picture(), {250.5, 160.5})));
    overlay->toggleVisibility();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(isHalo(at(picture(), {250.5, 160.5})));

    // Clicks on the overlay reach the 3-D view below it.
    QTest::mouseClick(parent->windowHandle(), Qt::LeftButton, {}, QPoint(250, 160));
    // The click went to the window, not straight to the parent widget, so it had to find its
    // receiver past the overlay lying on top. The parent counts presses in its own handler. The
    // point is at half the height of 320, so it is the same with y up or down.
    EXPECT_EQ(parent->pressCount(), 1);
}

TEST_F(TQOverlayDrawingTest, OverlayCoversAParentPlacedAwayFromItsWindowsCorner)
{
    QWidget window;
    window.resize(600, 500);
    auto *view = new TQOverlayFakeParentView(&window);
    // Offset within its window, so that window coordinates and the view's own differ.
    view->setGeometry(30, 40, 300, 200);
    auto *floating = new TQOverlayView;
    floating->awakeFromNib();
    floating->show();
    EXPECT_FALSE(floating->isVisible()); // no parent view yet: nothing attaches
    floating->setParentView(view);
    floating->show();
    EXPECT_TRUE(floating->isVisible());
    // Attaching makes the view the overlay's owner, which is why the overlay is not deleted here.
    EXPECT_EQ(floating->parentWidget(), view);
    // The geometry is relative to the view and starts at (0, 0); an offset of (30, 40) would mean
    // it had been placed in window coordinates.
    EXPECT_EQ(floating->geometry(), QRect(0, 0, 300, 200));
}

} // namespace
