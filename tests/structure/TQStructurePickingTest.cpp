// Picking and screen mapping of a structure: the perspective mapping between
// the plane of the view and view coordinates, the object under a point among
// those the last frame recorded, what a hit on a translucent polyhedron stands
// for, and the selection and atom-place queries.
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "structure/TQPolyhedron.h"
#include "structure/TQStructure.h"
#include "structure/TQVisibleObjects.h"
#include "tests/structure/TQStructureTestEnvironment.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Exercises the structure's queries against hand-placed atoms, bonds, vectors and polyhedra whose
// geometry can be checked by arithmetic. A test builds objects, records them in a visible list as
// a drawn frame would, then asks the structure what lies under a point; the structure reads that
// list, sorting it front first when it is not yet marked sorted. Larger z is nearer the viewer
// throughout, and a view distance of 0 means an orthographic view. With a perspective view the eye
// stands at view distance plus half of maxDim before the plot centre, so both values must be set
// before mapping or picking. The polyhedron fixture builds on this one, because a translucent
// polyhedron hands the answer on to what lies behind its faces.
class TQStructurePickingTest : public TQStructureTestEnvironment
{
protected:
    void SetUp() override
    {
        TQStructureTestEnvironment::SetUp();
        structure = TQStructure::create();
        structure->setPlotCentre(VectorRec(0.0, 0.0, 0.0));
        // Half of this is added to the view distance to place the eye: with a view distance of 30
        // the eye lies 30 + 20/2 = 40 before the centre. Tests that quote depth 40 or a factor of
        // 0.8 depend on it.
        structure->setMaxDim(20.0);
        // The front depth, at which a picked point is compared with the plot bounds. It equals the
        // centre's depth, so the perspective factor there is 1 and a point's x and y can be
        // compared with the bounds unchanged.
        structure->setAtomZMax(0.0);
        // Wide enough that no point picked in these tests is rejected by the bounds unless a test
        // narrows them.
        structure->setPlotBounds(QRectF(-100.0, -100.0, 200.0, 200.0));
    }

    static std::shared_ptr<TQAtom> shownAtom(double x, double y, double z, double plotRadius)
    {
        auto atom = TQAtom::create();
        atom->setOrthoCoordinates(VectorRec(x, y, z));
        atom->setPlotRadius(plotRadius);
        atom->setVisible(true);
        return atom;
    }

    static std::shared_ptr<TQBond> shownBond(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                                             double radius)
    {
        auto bond = bondBetween(a, b);
        bond->setRadius(radius);
        return bond;
    }

    // Appends to what is already recorded, so a test that rebuilds its objects must clear the list
    // first. Null pointers are skipped here; a test that wants a null entry has to add it to the
    // list directly.
    void record(std::initializer_list<std::shared_ptr<TQSelection>> objects)
    {
        for (const std::shared_ptr<TQSelection> &object : objects) {
            if (object)
                visible.add(object);
        }
    }

    std::shared_ptr<TQStructure> structure;
    // What a view's frame drew of the structure.
    TQVisibleObjects visible;
};

// ---- Screen mapping ---------------------------------------------------------------

TEST_F(TQStructurePickingTest, AnOrthographicViewMapsEveryPointOntoItselfExactly)
{
    // A centre off the origin exposes any needless arithmetic: computing 0.3 + (1e-17 - 0.3) would
    // give 0 and lose the coordinate, so the exact comparisons below hold only if the orthographic
    // path leaves the values alone.
    structure->setPlotCentre(VectorRec(0.3, -7.1, 2.2));
    const VectorRec points[] = {{0.1, 0.2, 0.0}, {1e-17, -3.3, 50.0}, {-123.456, 7.89e5, -1e3}};
    for (const VectorRec &p : points) {
        EXPECT_EQ(structure->relativeScaleAtHeight_viewDistance(p.z, 0.0), 1.0);
        const QPointF screen = structure->screenPointForCoordinates_viewDistance(p, 0.0);
        EXPECT_EQ(screen.x(), p.x);
        EXPECT_EQ(screen.y(), p.y);
        const VectorRec back = structure->coordinatesForScreenPoint_height_viewDistance(p.x, p.y, p.z, 0.0);
        EXPECT_EQ(back.x, p.x);
        EXPECT_EQ(back.y, p.y);
        EXPECT_EQ(back.z, p.z);
    }
}

TEST_F(TQStructurePickingTest, PerspectiveScalesAboutThePlotCentreByDepth)
{
    // The factor is D / (D - (z - centre z)), where D is the view distance plus half of maxDim. In
    // the second case D = 15 + 5 = 20 and the point is 6 - 1 = 5 before the centre, giving 20/15 =
    // 4/3; its x offset of 1 from the centre becomes 4/3, while its y offset of 0 stays 0.
    struct Case {
        VectorRec centre;
        double maxDim;
        double viewDistance;
        VectorRec point;
        double factor;
        QPointF screen;
    };
    const Case cases[] = {
        // D = 40; the point 5 A before the centre is drawn 40/35 as far out.
        {{0, 0, 0}, 20.0, 30.0, {1, 0, 5}, 40.0 / 35.0, {40.0 / 35.0, 0.0}},
        // D = 20; 5 A before a centre off the origin.
        {{3, -2, 1}, 10.0, 15.0, {4, -2, 6}, 4.0 / 3.0, {3.0 + 4.0 / 3.0, -2.0}},
        // Behind the centre the picture shrinks.
        {{0, 0, 0}, 20.0, 30.0, {2, -4, -10}, 0.8, {1.6, -3.2}},
    };
    for (const Case &c : cases) {
        structure->setPlotCentre(c.centre);
        structure->setMaxDim(c.maxDim);
        EXPECT_NEAR(structure->relativeScaleAtHeight_viewDistance(c.point.z, c.viewDistance), c.factor, 1e-12);
        const QPointF screen = structure->screenPointForCoordinates_viewDistance(c.point, c.viewDistance);
        EXPECT_NEAR(screen.x(), c.screen.x(), 1e-12);
        EXPECT_NEAR(screen.y(), c.screen.y(), 1e-12);
        // A screen point stands for a whole line of sight, so the way back needs the depth as
        // input. It divides the offset from the centre by the same factor and returns the depth
        // unchanged, hence the exact comparison for z only.
        const VectorRec back =
            structure->coordinatesForScreenPoint_height_viewDistance(screen.x(), screen.y(), c.point.z, c.viewDistance);
        EXPECT_NEAR(back.x, c.point.x, 1e-12);
        EXPECT_NEAR(back.y, c.point.y, 1e-12);
        EXPECT_EQ(back.z, c.point.z);
    }
}

TEST_F(TQStructurePickingTest, ADepthAtOrBehindTheEyeHasNoPictureAndNoInfiniteCoordinates)
{
    structure->setPlotCentre(VectorRec(1.0, 2.0, 0.0));
    // maxDim 20 and view distance 30 put the eye 40 A before the centre.
    const double depths[] = {40.0, 41.0, 1e300, std::numeric_limits<double>::quiet_NaN()};
    // At 40 the factor would divide by zero, beyond it the sign would flip and mirror the picture,
    // and NaN fails every ordered comparison. A factor of 0 marks them all as not drawable, and
    // both mappings then answer the plot centre (1, 2) instead of an infinite or NaN coordinate.
    for (double depth : depths) {
        EXPECT_EQ(structure->relativeScaleAtHeight_viewDistance(depth, 30.0), 0.0) << depth;
        const QPointF screen = structure->screenPointForCoordinates_viewDistance(VectorRec(5, 5, depth), 30.0);
        EXPECT_EQ(screen, QPointF(1.0, 2.0)) << depth;
        const VectorRec back = structure->coordinatesForScreenPoint_height_viewDistance(5.0, 5.0, depth, 30.0);
        EXPECT_EQ(back.x, 1.0) << depth;
        EXPECT_EQ(back.y, 2.0) << depth;
    }
    // An eye at or behind the centre sees nothing either.
    EXPECT_EQ(structure->relativeScaleAtHeight_viewDistance(0.0, -10.0), 0.0);
    // Here D = -30 + 10 = -20, and the bare formula would give -20 / (-20 + 5) = 4/3, a plausible
    // positive scale. The eye's position must therefore be checked as well as the sign of the
    // result.
    EXPECT_EQ(structure->relativeScaleAtHeight_viewDistance(-5.0, -30.0), 0.0);
}

// ---- Object under a point ---------------------------------------------------------

TEST_F(TQStructurePickingTest, TheNearerOfAnAtomAndABondIsAnsweredUnlessAClassIsAsked)
{
    // A bond along x at depth 0 passes over the atom under (2, 0).
    auto left = shownAtom(0.0, 0.0, 0.0, 0.3);
    auto right = shownAtom(4.0, 0.0, 0.0, 0.3);
    auto bond = shownBond(left, right, 0.2);
    struct Case {
        double atomDepth;
        bool atomAnswered;
    };
    // The point (2, 0.1) is 0.1 from the bond's axis, inside its radius of 0.2, and 0.1 from the
    // crossing atom's centre, inside 0.5. Both are hit, so depth alone decides; the end atoms at x
    // = 0 and x = 4 are too far away to matter.
    for (const Case c : {Case{1.0, true}, Case{-1.0, false}}) {
        auto crossing = shownAtom(2.0, 0.0, c.atomDepth, 0.5);
        // Drops the previous round's crossing atom, which would otherwise still be a candidate
        // under the same point.
        visible.clear();
        record({bond, crossing, left, right});

        const std::shared_ptr<TQSelection> hit = structure->objectAtPoint_viewDistance(visible, 2.0, 0.1, 0.0);
        EXPECT_EQ(hit.get(), c.atomAnswered ? static_cast<TQSelection *>(crossing.get()) : bond.get())
            << "atom depth " << c.atomDepth;
        EXPECT_EQ(structure->bondAtPoint_viewDistance(visible, 2.0, 0.1, 0.0), bond) << "the bond even behind an atom";
        EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 2.0, 0.1, 0.0), crossing)
            << "the atom even behind a bond";
        // No polyhedron is recorded, so asking for that class must pass over both hits and answer
        // null instead of falling back to the nearest object.
        EXPECT_EQ(structure->objectAtPoint_viewDistance_classType(visible, 2.0, 0.1, 0.0, &typeid(TQPolyhedron)),
                  nullptr);
    }
}

TEST_F(TQStructurePickingTest, AnAtomVectorIsAnsweredByItsTipsDepthWhileItsHostShows)
{
    auto host = shownAtom(0.0, 0.0, 0.0, 0.3);
    auto vector = vectorOn(host);
    // Seen from the front, the shaft runs from the host at the origin to (3, 0), so (1.5, 0.05)
    // lies within its radius of 0.2. The tip's depth of 2 puts the vector before the atom at depth
    // -1.
    vector->setOrthoCoordinates(VectorRec(3.0, 0.0, 2.0));
    vector->setShaftRadius(0.2);
    auto behind = shownAtom(1.5, 0.0, -1.0, 0.5);
    record({behind, host, vector});
    EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 1.5, 0.05, 0.0).get(),
              static_cast<TQSelection *>(vector.get()));
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 1.5, 0.05, 0.0), behind);

    // The vector stays in the list and is not hidden itself; hiding its host alone takes it out of
    // the pick, and the atom behind comes through.
    host->setVisible(false);
    EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 1.5, 0.05, 0.0).get(),
              static_cast<TQSelection *>(behind.get()));
}

TEST_F(TQStructurePickingTest, EachObjectIsTestedWhereThePerspectiveDrawsIt)
{
    // Behind the centre (factor 0.8) the atom at x = 3 is drawn at x = 2.4.
    auto atom = shownAtom(3.0, 0.0, -10.0, 0.5);
    record({atom});
    // The screen point is taken back to the atom's depth before the test: 2.4 / 0.8 = 3.0 hits the
    // centre, while 3.0 / 0.8 = 3.75 misses the disc of radius 0.5. Without perspective the two
    // answers swap, which shows that the view distance of each call decides.
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 2.4, 0.0, 30.0), atom);
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 3.0, 0.0, 30.0), nullptr);
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 2.4, 0.0, 0.0), nullptr);
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 3.0, 0.0, 0.0), atom);
}

TEST_F(TQStructurePickingTest, APointOutsideThePlotBoundsFindsNothing)
{
    // Bounds from an earlier frame, narrower than the atom's disc now: the
    // point lies in the disc at the atom's depth but outside the bounds at
    // the front.
    auto atom = shownAtom(0.0, 0.0, -10.0, 1.0);
    record({atom});
    // Each x lies in the disc at the atom's depth (drawn at 0.8 scale).
    struct Case {
        QRectF bounds;
        double x;
        bool found;
    };
    // At the atom's depth 0.6 becomes 0.6 / 0.8 = 0.75, inside the radius of 1, so the bounds
    // alone decide these cases. The fourth one fixes the depth of the bounds test: 0.75 would fall
    // outside 0.7, but 0.6 at the front is inside. QRectF::contains would not serve here, since it
    // accepts the maximum edge and also normalises the negative size of the last rectangle, which
    // would then contain the origin.
    const Case cases[] = {
        {QRectF(-0.5, -0.5, 1.0, 1.0), 0.6, false},
        {QRectF(-0.6, -0.6, 1.2, 1.2), -0.6, true},  // the minimum edge is inside
        {QRectF(-0.6, -0.6, 1.2, 1.2), 0.6, false},  // the maximum edge is outside
        {QRectF(-0.7, -0.7, 1.4, 1.4), 0.6, true},
        {QRectF(0.0, 0.0, -1.0, -1.0), 0.0, false}, // nothing shown
    };
    for (const Case &c : cases) {
        structure->setPlotBounds(c.bounds);
        EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, c.x, 0.0, 30.0) != nullptr, c.found)
            << "bounds from " << c.bounds.left() << ", x " << c.x;
    }
}

TEST_F(TQStructurePickingTest, NothingAtOrBehindTheEyeIsHitAndItHidesNothingBehind)
{
    // With maxDim 20 and view distance 30 the eye stands at depth 40.
    auto atEye = shownAtom(0.0, 0.0, 40.0, 5.0);
    auto behindEye = shownAtom(0.0, 0.0, 60.0, 5.0);
    auto seen = shownAtom(0.0, 0.0, 0.0, 1.0);
    record({atEye, behindEye, seen});
    // The front depth now lies beyond the eye at 40, where no point can be mapped. The bounds test
    // must still let the pick go on to the visible atom at depth 0.
    structure->setAtomZMax(65.0);
    EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 0.0, 0.0, 30.0).get(), seen.get());
    // The point is within the radius of 5 of both atoms at or behind the eye but outside the
    // radius of 1 of the visible one. Null shows that those two are skipped outright, not tested
    // at a collapsed position.
    EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 3.0, 0.0, 30.0), nullptr);
}

TEST_F(TQStructurePickingTest, TheRecordedObjectsAreSortedFrontFirstOncePerFrame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto back = shownAtom(0, 0, -1.0, 0.5);
    auto front = shownAtom(0, 0, 3.0, 0.5);
    // A NaN depth breaks the strict weak ordering that sorting relies on if depths are compared
    // plainly, so it needs a defined place, which is last.
    auto unreadable = shownAtom(0, 0, nan, 0.5);
    auto middle = shownAtom(0, 0, 2.0, 0.5);
    auto level = shownAtom(10, 0, 3.0, 0.5);
    record({back, front, unreadable, middle, level});

    // This first pick is what sorts the list. Equal depths keep their recording order, so front
    // comes before level although both are at 3.0.
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 0.0, 0.0, 0.0), front);
    EXPECT_TRUE(visible.isSortedFrontFirst());
    const std::vector<const TQSelection *> expected{front.get(), level.get(), middle.get(), back.get(),
                                                    unreadable.get()};
    std::vector<const TQSelection *> order;
    for (std::size_t i = 0; i < visible.size(); ++i)
        order.push_back(visible.objectAt(i));
    EXPECT_EQ(order, expected);

    // Sorted once: a list that is marked sorted is walked as it stands.
    visible.swapEntries(0, 3);
    // The swap puts the atom at depth -1 first and leaves the sorted mark in place. The walk stops
    // at the first hit, so the farther atom is answered; code that changes entries after sorting
    // has to reckon with this.
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, 0.0, 0.0, 0.0), back);
}

TEST_F(TQStructurePickingTest, AnEmptyOrBrokenListFindsNothing)
{
    TQTestLogCapture log;
    EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 0.0, 0.0, 0.0), nullptr);
    EXPECT_TRUE(log.lines().isEmpty());

    auto atom = shownAtom(0, 0, 0, 1.0);
    record({atom});
    visible.addOnItsOwn(nullptr);
    // The atom would be hit at this point, yet one null entry makes the whole pick answer null and
    // write a log line. The empty list above also answers null, but silently.
    EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 0.0, 0.0, 0.0), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("invalid object detected in visibleObjects array!")));
    EXPECT_EQ(visible.size(), 2u) << "the list is not repaired";
}

// ---- Polyhedra ---------------------------------------------------------------------

// A polyhedron about a host at the origin: corners W (+x, a little behind),
// -x, +y, -y, F (front) and V (behind, over the point (1, 0.05)). The bond
// W-host passes over V, and the polyhedron's middle lies before the host, so
// the walk reaches the polyhedron before anything behind it.
class TQStructurePolyhedronPickingTest : public TQStructurePickingTest
{
protected:
    // Makes new objects on each call and leaves the visible list alone, so a caller that loops
    // must clear the list and record again. The vertex depth is the z of v, which sets whether v
    // lies behind or before the bond and the host.
    void build(int32_t style, bool withHost, double vertexDepth)
    {
        host = shownAtom(0, 0, 0, 0.3);
        w = shownAtom(3.0, 0.0, -0.2, 0.4);
        v = shownAtom(1.2, 0.0, vertexDepth, 0.4);
        front = shownAtom(0.0, 0.0, 3.0, 0.4);
        const TQAtomList corners{w, shownAtom(-3, 0, 0, 0.4), shownAtom(0, 3, 0, 0.4), shownAtom(0, -3, 0, 0.4),
                                 front, v};
        auto faces = std::make_shared<TQFaceList>();
        // Each face takes one corner of each pair: w or -x, +y or -y, front or v. The index ranges
        // 0-1, 2-3 and 4-5 follow the order of the corner list, so reordering that list would join
        // the wrong corners. The 2 x 2 x 2 combinations give the eight faces of a closed,
        // distorted octahedron.
        for (std::size_t sx = 0; sx < 2; ++sx)
            for (std::size_t sy = 2; sy < 4; ++sy)
                for (std::size_t sz = 4; sz < 6; ++sz)
                    faces->push_back({corners[sx], corners[sy], corners[sz]});
        polyhedron = TQPolyhedron::createWithHostAtom_faces(withHost ? host : nullptr, faces);
        polyhedron->setStyle(style);
        bond = shownBond(w, host, 0.3);
        structure->setBonds(makeObjectArray<TQBond>({bond}));
        structure->setAtoms(makeObjectArray<TQAtom>({host, w, v, front}));
    }

    std::shared_ptr<TQAtom> host, w, v, front;
    std::shared_ptr<TQBond> bond;
    std::shared_ptr<TQPolyhedron> polyhedron;
};

TEST_F(TQStructurePolyhedronPickingTest, AnOpaquePolyhedronIsAnsweredAndStandsForItsHostAtom)
{
    build(15, true, -1.5);
    record({polyhedron, v, bond});
    // The premise of the test: if the polyhedron's middle were not before the bond and the host,
    // the walk could reach the bond first and the expectations below would say nothing about the
    // polyhedron.
    ASSERT_GT(polyhedron->zOrthoCoordinate(), 0.0);
    // Over the vertex behind it the polyhedron hides the vertex; over no atom
    // it stands for its host.
    EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 1.0, 0.05, 0.0).get(), polyhedron.get());
    // The host is not in the recorded list, so the answer can only come from the polyhedron that
    // was hit. The point (-1, 0.5) lies over its faces but outside the host's radius of 0.3.
    EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, -1.0, 0.5, 0.0), host);
}

TEST_F(TQStructurePolyhedronPickingTest, ThroughATranslucentPolyhedronTheNearerOfVertexAndBondIsAnswered)
{
    struct Case {
        int32_t style;
        double vertexDepth;
        bool vertexRecorded;
        enum { Bond, Vertex, Polyhedron } answer;
    };
    // The bond's depth is that of its middle, (-0.2 + 0) / 2 = -0.1. Under the point at x = 1 its
    // axis is at about -0.067, which would beat a vertex at -0.1, so the tie case also fixes which
    // depth is compared. The bond is recorded in every case, and the style 8 case without a vertex
    // shows that style 8 ignores it as well.
    const Case cases[] = {
        {10, -1.5, true, Case::Bond},          // the bond (z -0.1) before the vertex
        {10, -0.05, true, Case::Vertex},       // the vertex before the bond
        {10, -0.1, true, Case::Vertex},        // a tie goes to the vertex
        {10, -1.5, false, Case::Bond},         // no recorded vertex
        {9, -1.5, true, Case::Vertex},         // style 9 looks for no bond
        {8, -1.5, true, Case::Vertex},
        {8, -1.5, false, Case::Polyhedron},    // nothing recorded behind the faces
        {10, 0.5, true, Case::Bond},           // a vertex before the host does not count
    };
    for (const Case &c : cases) {
        build(c.style, true, c.vertexDepth);
        visible.clear();
        record({polyhedron, host, w, bond});
        if (c.vertexRecorded)
            record({v});
        const TQSelection *expected = c.answer == Case::Bond     ? static_cast<TQSelection *>(bond.get())
                                      : c.answer == Case::Vertex ? static_cast<TQSelection *>(v.get())
                                                                 : static_cast<TQSelection *>(polyhedron.get());
        // Resolved at the polyhedron's depth, and through the whole lookup.
        EXPECT_EQ(structure->objectAtStructurePoint_inPolyhedron(visible, polyhedron, 1.0, 0.05).get(), expected)
            << "style " << c.style << ", vertex depth " << c.vertexDepth << ", recorded " << c.vertexRecorded;
        // The whole lookup agrees only if the polyhedron is reached first. In the last case the
        // vertex at 0.5 would otherwise be answered as an ordinary atom.
        EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 1.0, 0.05, 0.0).get(), expected)
            << "style " << c.style << ", vertex depth " << c.vertexDepth << ", recorded " << c.vertexRecorded;
    }
}

TEST_F(TQStructurePolyhedronPickingTest, TheHostIsAnsweredThroughStylesNineAndTenButNeverThroughEight)
{
    for (int32_t style : {8, 9, 10}) {
        build(style, true, -1.5);
        // Nothing is recorded in this test, so the host is found through the polyhedron itself and
        // not through the list. The point is 0.1 from the host's centre, inside its radius of 0.3.
        const std::shared_ptr<TQSelection> answer =
            structure->objectAtStructurePoint_inPolyhedron(visible, polyhedron, 0.0, 0.1);
        EXPECT_EQ(answer.get(), style == 8 ? static_cast<TQSelection *>(polyhedron.get()) : host.get())
            << "style " << style;
    }
}

TEST_F(TQStructurePolyhedronPickingTest, ATranslucentPolyhedronWithoutAHostIsResolvedWithoutOne)
{
    for (int32_t style : {8, 9, 10}) {
        build(style, false, -1.5);
        // The bond at depth -0.1 is nearer than the vertex at -1.5 and lies under the point too,
        // yet the vertex is expected even for style 10: without a host no bond is looked for.
        record({polyhedron, v, bond, w});
        ASSERT_EQ(polyhedron->hostAtom(), nullptr);
        // Its middle stands in for the host's depth: the vertex behind it is seen.
        EXPECT_EQ(structure->objectAtPoint_viewDistance(visible, 1.0, 0.05, 0.0).get(), v.get()) << "style " << style;
        EXPECT_EQ(structure->objectAtStructurePoint_inPolyhedron(visible, polyhedron, -1.0, 0.5).get(), polyhedron.get())
            << "style " << style;
        EXPECT_EQ(structure->atomAtPoint_viewDistance(visible, -1.0, 0.5, 0.0), nullptr) << "no host to stand for";
        visible.clear();
    }
    // A null polyhedron is accepted and resolves to null.
    EXPECT_EQ(structure->objectAtStructurePoint_inPolyhedron(visible, nullptr, 0.0, 0.0), nullptr);
}

// ---- Selection and atom places -------------------------------------------------------

TEST_F(TQStructurePickingTest, SelectionQueriesCountOnlyWhatTheyShow)
{
    auto atom = shownAtom(0, 0, 0, 0.5);
    auto other = shownAtom(1, 0, 0, 0.5);
    auto bond = shownBond(atom, other, 0.1);
    auto vector = vectorOn(atom);
    structure->setAtoms(makeObjectArray<TQAtom>({atom, other}));
    structure->setBonds(makeObjectArray<TQBond>({bond}));
    structure->setAtomVectors(makeObjectArray<TQAtomVector>({vector}));
    EXPECT_FALSE(structure->hasSelection());

    // Pairs a way to select one object with the query that should report it. The last field says
    // whether that selection still counts once the first atom is hidden: the atom itself and the
    // vector it carries drop out, but a bond with a hidden end remains selected.
    struct Case {
        const char *what;
        std::function<void(bool)> select;
        std::function<bool()> query;
        bool countsWhenHidden;
    };
    const std::vector<Case> cases{
        {"atom", [&](bool on) { atom->setSelected(on); }, [&] { return structure->hasSelectedAtoms(); }, false},
        {"bond", [&](bool on) { bond->setSelected(on); }, [&] { return structure->hasSelectedBonds(); }, true},
        {"vector", [&](bool on) { vector->setSelected(on); }, [&] { return structure->hasSelectedAtomVectors(); },
         false},
    };
    for (const Case &c : cases) {
        c.select(true);
        EXPECT_TRUE(c.query()) << c.what;
        EXPECT_TRUE(structure->hasSelection()) << c.what;
        atom->setVisible(false);
        EXPECT_EQ(c.query(), c.countsWhenHidden) << c.what << " on a hidden atom";
        EXPECT_EQ(structure->hasSelection(), c.countsWhenHidden) << c.what << " on a hidden atom";
        // Shows the atom and clears the selection again, so that each case starts from the same
        // state and hasSelection reflects only the object under test.
        atom->setVisible(true);
        c.select(false);
        EXPECT_FALSE(structure->hasSelection()) << c.what;
    }
    EXPECT_FALSE(structure->hasSelectedAnnotations());
    EXPECT_FALSE(structure->hasSelectedVoxels());
}

TEST_F(TQStructurePickingTest, AnAtomIsFoundWithinAThousandthOfAnAngstrom)
{
    structure->setAtoms(makeObjectArray<TQAtom>({shownAtom(1.0, 2.0, 3.0, 0.5)}));
    EXPECT_TRUE(structure->findAtomAtOrthoCoordinates(VectorRec(1.0, 2.0, 3.0)));
    // An offset of 0.0009 on one axis is still a match and 0.0011 is not, which brackets the
    // tolerance of 0.001.
    EXPECT_TRUE(structure->findAtomAtOrthoCoordinates(VectorRec(1.0, 2.0009, 3.0)));
    EXPECT_FALSE(structure->findAtomAtOrthoCoordinates(VectorRec(1.0, 2.0, 3.0011)));
    // A structure whose atom array is null answers that no atom is there.
    structure->setAtoms(nullptr);
    EXPECT_FALSE(structure->findAtomAtOrthoCoordinates(VectorRec(1.0, 2.0, 3.0)));
}

TEST_F(TQStructurePickingTest, StoredCoordinatesFollowTheViewCoordinatesThroughTheOrientation)
{
    auto atom = shownAtom(2.0, -4.0, 6.0, 0.5);
    // A value far from the expected result, so that an update which does nothing cannot pass.
    atom->setFracCoordinates(VectorRec(9, 9, 9));
    structure->setAtoms(makeObjectArray<TQAtom>({atom}));
    structure->setOriMat(matrixMake(0, -2, 0, 2, 0, 0, 0, 0, 2));
    structure->updateFractionalFromOrthogonalCoordinates();
    // The orientation has the rows (0, -2, 0), (2, 0, 0) and (0, 0, 2), so view x = -2y, view y =
    // 2x and view z = 2z in stored coordinates. Solving for (2, -4, 6) gives y = -1, x = -2 and z
    // = 3. The opposite signs off the diagonal would expose a transposed matrix, which would give
    // x = 2 and y = 1.
    EXPECT_NEAR(atom->fracCoordinates().x, -2.0, 1e-12);
    EXPECT_NEAR(atom->fracCoordinates().y, -1.0, 1e-12);
    EXPECT_NEAR(atom->fracCoordinates().z, 3.0, 1e-12);

    // Without an inverse nothing changes.
    structure->setOriMat(matrixMake(1, 0, 0, 1, 0, 0, 0, 0, 1));
    // The first two rows of the matrix just set are equal, so its determinant is 0 and it cannot
    // be inverted. The stored coordinates must keep the result of the earlier update.
    structure->updateFractionalFromOrthogonalCoordinates();
    EXPECT_NEAR(atom->fracCoordinates().x, -2.0, 1e-12);
    EXPECT_TRUE(matricesEqual(structure->fracToOrthoTransformationMatrix(), matrixIdentity()));
}

} // namespace
