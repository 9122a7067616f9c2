/*
 * Builds polyhedra from a host atom and a list of faces, each face a loop of atoms, and checks
 * what follows from them: vertices, edges, volume, face statistics, visibility, hit tests and
 * ordering. Further tests follow the same data through copies, atom remaps, archives and red/blue
 * stereo frames. Shapes come mostly from helpers of the shared test support, and the expected
 * values are worked out by hand. A polyhedron holds the atoms of its faces strongly but not its
 * host, so a test that needs the host must keep it in a variable or list of its own.
 */
#include "PolyhedronTestSupport.h"

#include "foundation/StereoColorRemap.h"
#include "platform/TQConcurrent.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"

#include <QCborArray>

#include <cmath>

namespace {

// Holds atoms strongly beside a polyhedron, as a structure's archive does.
class PolyhedronHolder : public TQCodingObject
{
public:
    TQ_CODING_CLASS(PolyhedronHolder)
    TQAtomList atoms;
    // Its host is held only weakly, so a decoded host lives on because the atoms list beside it
    // owns it.
    std::shared_ptr<TQPolyhedron> polyhedron;
    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        coder.encodeObjectArray(atoms, QStringLiteral("atoms"));
        coder.encodeObject(polyhedron, QStringLiteral("polyhedron"));
    }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        // Both keys have to match the ones written by encodeWithCoder.
        atoms = coder.decodeArrayOfObjectsOfClass<TQAtom>(QStringLiteral("atoms"));
        polyhedron = coder.decodeObjectOfClass<TQPolyhedron>(QStringLiteral("polyhedron"));
    }
};

// The holder is the root object of the round-trip archive, so its class has to join those a
// polyhedron needs in the list given to the unarchiver.
TQCodingClassList holderClasses()
{
    TQCodingClassList classes = TQPolyhedron::codingClasses();
    classes.push_back(TQCodingClass::of<PolyhedronHolder>());
    return classes;
}

// Does not make the host live longer: with a temporary such as atomAt(0, 0, 0) as the argument,
// hostAtom() is null once the calling statement ends.
std::shared_ptr<TQPolyhedron> polyhedronOf(const std::shared_ptr<TQAtom> &host, const TQFaceListRef &faces)
{
    return TQPolyhedron::createWithHostAtom_faces(host, faces);
}

} // namespace

using TQPolyhedronTest = PolyhedronTest;

// ---- Derived lists, volume and face statistics -------------------------------------

TEST_F(TQPolyhedronTest, OctahedronHasSixVerticesTwelveEdgesAndVolumeFourThirds)
{
    const TQAtomList corners = octahedronCorners();
    const auto octahedron = polyhedronOf(atomAt(0, 0, 0), octahedronFaces(corners));

    EXPECT_EQ(octahedron->coordination(), 6);
    EXPECT_EQ(atomSet(*octahedron->vertexAtoms()), atomSet(corners));
    ASSERT_TRUE(octahedron->allEdges());
    // 8 triangles have 24 sides, and each edge is shared by two faces, which leaves 12.
    EXPECT_EQ(octahedron->allEdges()->size(), 12u);
    // With corners one unit from the centre, each of the 8 faces forms a pyramid of volume 1/6
    // with it, and 8/6 is 4/3.
    EXPECT_NEAR(octahedron->volume(), 4.0 / 3.0, 1e-12);
    EXPECT_EQ(octahedron->faceSummaryAsString(), QStringLiteral("8 x 3-vertex faces"));
    // The tagged form gives the number of vertices first and the number of such faces as its
    // superscript.
    EXPECT_EQ(octahedron->faceSummaryAsTaggedString(), QStringLiteral("[3<super>8</super>]"));
    EXPECT_FALSE(octahedron->isConcave());
}

TEST_F(TQPolyhedronTest, CubeListsEachSharedEdgeOnceAndHasUnitVolume)
{
    const TQAtomList corners = cubeCorners();
    const auto cube = polyhedronOf(nullptr, cubeFaces(corners));

    EXPECT_EQ(cube->coordination(), 8);
    // 6 squares have 24 sides, halved to 12 because every edge lies in two faces.
    EXPECT_EQ(cube->allEdges()->size(), 12u);
    EXPECT_NEAR(cube->volume(), 1.0, 1e-12);
    EXPECT_EQ(cube->faceSummaryAsString(), QStringLiteral("6 x 4-vertex faces"));
    const auto counts = cube->countsOfFacesByVertices();
    EXPECT_EQ(counts.size(), 1);
    // The key is the vertex count as text and the value is the number of faces that have it.
    EXPECT_EQ(counts.value(QStringLiteral("4")), 6);
}

TEST_F(TQPolyhedronTest, FaceSummaryListsVertexCountsInNumericOrder)
{
    // A decagonal prism: two 10-vertex faces and ten squares; "10" sorts after "4".
    TQAtomList bottom, top;
    for (int i = 0; i < 10; ++i) {
        const double angle = 2.0 * M_PI * i / 10.0;
        bottom.push_back(atomAt(std::cos(angle), std::sin(angle), 0.0));
        top.push_back(atomAt(std::cos(angle), std::sin(angle), 1.0));
    }
    auto faces = std::make_shared<TQFaceList>(TQFaceList{bottom, top});
    // Each square takes two neighbouring bottom atoms and then the top atoms above them in
    // reverse, so the loop runs round the square without crossing. The modulo joins the last
    // square to the first.
    for (size_t i = 0; i < 10; ++i)
        faces->push_back({bottom[i], bottom[(i + 1) % 10], top[(i + 1) % 10], top[i]});
    const auto prism = polyhedronOf(nullptr, faces);
    // The counts are keyed by text, and a plain text sort would put "10" before "4", so the order
    // has to come from the numbers.
    EXPECT_EQ(prism->faceSummaryAsString(), QStringLiteral("10 x 4-vertex faces, 2 x 10-vertex faces"));
    EXPECT_EQ(prism->faceSummaryAsTaggedString(), QStringLiteral("[4<super>10</super>10<super>2</super>]"));

    // A square pyramid: one face gives the singular form.
    const TQAtomList c = atomsAt({{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {0, 0, 1}});
    const auto pyramid = polyhedronOf(nullptr, std::make_shared<TQFaceList>(TQFaceList{
                                                   {c[0], c[1], c[2], c[3]},
                                                   {c[0], c[1], c[4]},
                                                   {c[1], c[2], c[4]},
                                                   {c[2], c[3], c[4]},
                                                   {c[3], c[0], c[4]}}));
    EXPECT_EQ(pyramid->faceSummaryAsString(), QStringLiteral("4 x 3-vertex faces, 1 x 4-vertex face"));
    // The base is a 2 by 2 square of area 4 and the height is 1, so the volume is 4 * 1 / 3.
    EXPECT_NEAR(pyramid->volume(), 4.0 / 3.0, 1e-12);

    const auto empty = polyhedronOf(nullptr, nullptr);
    // Without faces the plain summary is empty, while the tagged one keeps its brackets.
    EXPECT_EQ(empty->faceSummaryAsString(), QString());
    EXPECT_EQ(empty->faceSummaryAsTaggedString(), QStringLiteral("[]"));
}

TEST_F(TQPolyhedronTest, DegeneratePolyhedraHaveNoVolume)
{
    const TQAtomList c = octahedronCorners();
    const TQFaceList all = *octahedronFaces(c);
    TQFaceList withEdgeFace = all;
    // The other seven faces stay intact, so this case shows that one face with fewer than three
    // atoms makes the whole volume zero instead of just being left out of the sum.
    withEdgeFace[3] = {c[0], c[2]};
    // Three faces cannot enclose a solid, which needs at least four. The last case is an empty
    // list, not a null one.
    const struct {
        const char *name;
        TQFaceList faces;
    } cases[] = {
        {"three faces", TQFaceList(all.begin(), all.begin() + 3)},
        {"a face of two atoms", withEdgeFace},
        {"no faces", TQFaceList()},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(polyhedronOf(nullptr, std::make_shared<TQFaceList>(entry.faces))->volume(), 0.0);
    }
}

TEST_F(TQPolyhedronTest, CentroidOfNoVerticesIsTheOriginNotADivisionByZero)
{
    EXPECT_TRUE(vectorsEqual(TQPolyhedron::centroidForVertexAtoms({}), vectorRecZero()));
    EXPECT_TRUE(vectorsEqual(TQPolyhedron::fracCentroidForVertexAtoms({}), vectorRecZero()));

    // A polyhedron made empty (as the bond search makes them first) sorts and
    // picks like one at the origin.
    const auto empty = TQPolyhedron::createEmptyWithHostAtom(atomAt(3, 4, 5));
    // Before it has any faces the vertex list is null, so callers must test it before
    // dereferencing.
    EXPECT_FALSE(empty->vertexAtoms());
    EXPECT_EQ(empty->zOrthoCoordinate(), 0.0);
    EXPECT_TRUE(std::isfinite(empty->centroid().x));
    // A null argument counts as height 0, the same as this empty polyhedron, so the two compare
    // equal.
    EXPECT_EQ(empty->compareByZDescending(nullptr), 0);
    EXPECT_EQ(empty->volume(), 0.0);
}

TEST_F(TQPolyhedronTest, AFaceNamingAMissingAtomKeepsTheRestOfThePolyhedron)
{
    auto a = atomAt(0, 0, 0), b = atomAt(2, 0, 0), c = atomAt(0, 2, 0);
    // Fractional and Cartesian positions are set separately here, so each centroid is checked
    // against its own numbers.
    a->setFracCoordinates(VectorRec(0, 0, 0));
    b->setFracCoordinates(VectorRec(0.5, 0, 0));
    c->setFracCoordinates(VectorRec(0, 0.5, 0));
    const auto faces = std::make_shared<TQFaceList>(TQFaceList{{a, b, nullptr, c}});
    const auto polyhedron = polyhedronOf(nullptr, faces);

    ASSERT_TRUE(polyhedron->vertexAtoms());
    EXPECT_EQ(polyhedron->vertexAtoms()->size(), 3u);
    // The sum is divided by the three atoms present, not by the four entries of the face: 0.5 / 3,
    // where a division by 4 would give 0.125.
    EXPECT_TRUE(vectorsEqual(polyhedron->fracCentroid(), VectorRec(0.5 / 3, 0.5 / 3, 0)));
    EXPECT_TRUE(vectorsEqual(polyhedron->centroid(), VectorRec(2.0 / 3, 2.0 / 3, 0)));
    const TQEdgeListRef edges = TQPolyhedron::edgeArrayWithFaces(faces);
    ASSERT_TRUE(edges);
    // The null entry sits between b and c, so the pairs it would form with them must not turn up
    // as edges with an empty end.
    for (const auto &edge : *edges) {
        EXPECT_TRUE(edge[0]);
        EXPECT_TRUE(edge[1]);
    }
}

TEST_F(TQPolyhedronTest, EdgeListPairsNeighboursOfEachLoopOnce)
{
    const auto a = atomAt(0, 0, 0), b = atomAt(1, 0, 0), c = atomAt(0, 1, 0);
    // No faces gives a null list, not an empty one, whether the face list is null or merely empty.
    EXPECT_FALSE(TQPolyhedron::edgeArrayWithFaces(nullptr));
    EXPECT_FALSE(TQPolyhedron::edgeArrayWithFaces(std::make_shared<TQFaceList>()));

    // The neighbour after the last atom is the first one, so a loop of one atom pairs the atom
    // with itself.
    const TQEdgeListRef single = TQPolyhedron::edgeArrayWithFaces(std::make_shared<TQFaceList>(TQFaceList{{a}}));
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ((*single)[0][0], a);
    EXPECT_EQ((*single)[0][1], a);

    // The loop a, b yields (a, b) and then (b, a). They are the same edge, and it is listed once.
    EXPECT_EQ(TQPolyhedron::edgeArrayWithFaces(std::make_shared<TQFaceList>(TQFaceList{{a, b}}))->size(), 1u);

    // (c, b) of the second face is the first face's (b, c) in the other order.
    const TQEdgeListRef two =
        TQPolyhedron::edgeArrayWithFaces(std::make_shared<TQFaceList>(TQFaceList{{a, b, c}, {c, b, a}}));
    // The first face gives a-b, b-c and the closing c-a, and the reversed second face adds nothing
    // new. Edges keep the order in which they were first met, so c-a comes last.
    ASSERT_EQ(two->size(), 3u);
    EXPECT_EQ((*two)[2][0], c);
    EXPECT_EQ((*two)[2][1], a);
}

// ---- Styles and defaults --------------------------------------------------------

TEST_F(TQPolyhedronTest, StyleTable)
{
    // Each row gives a style, the style validatePolyStyle turns it into, and what the other
    // functions say of the unconverted style. Only 3, 4, 5, 6 and 11 are changed here; values
    // outside the table, such as 16 and -1, pass through as they are.
    const struct {
        int32_t style;
        int32_t valid;
        const char *name;
        bool solid, translucent, ballOrStick;
    } cases[] = {
        {0, 0, "Poly Style: Undefined", false, false, false},
        {2, 2, "Poly Style: Atom", false, false, true},
        {3, 8, "Poly Style: Blank", false, false, false},
        {4, 9, "Poly Style: Blank", false, false, false},
        {5, 10, "Poly Style: Blank", false, false, false},
        {6, 7, "Poly Style: Blank", false, false, false},
        {7, 7, "Poly Style: Atom with Stick Bonds", false, false, true},
        {9, 9, "Poly Style: Translucent with Atom", true, true, false},
        {10, 10, "Poly Style: Translucent with Atom & Bonds", true, true, false},
        {11, 12, "Poly Style: Blank", false, false, false},
        {12, 12, "Poly Style: Stick Bonds", false, false, false},
        {13, 13, "Poly Style: Plain Fill", true, false, false},
        {15, 15, "Poly Style: Rendered", true, false, false},
        {16, 16, "Poly Style: Blank", false, false, false},
        {-1, -1, "Poly Style: Blank", false, false, false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.style);
        EXPECT_EQ(TQPolyhedron::validatePolyStyle(entry.style), entry.valid);
        // The name belongs to the number passed in, not to its replacement: style 4 reads as Blank
        // although it validates to 9, which has a name of its own.
        EXPECT_EQ(TQPolyhedron::descriptionForStyle(entry.style), QString::fromUtf8(entry.name));
        EXPECT_EQ(TQPolyhedron::isSolidStyle(entry.style), entry.solid);
        EXPECT_EQ(TQPolyhedron::isTranslucentStyle(entry.style), entry.translucent);
        EXPECT_EQ(TQPolyhedron::isBallOrStickStyle(entry.style), entry.ballOrStick);
    }

    const auto polyhedron = polyhedronOf(nullptr, nullptr);
    polyhedron->setStyle(11);
    polyhedron->validateStyle();
    // The stored style goes through the same conversion as in the table, where 11 becomes 12.
    EXPECT_EQ(polyhedron->style(), 12);
}

TEST_F(TQPolyhedronTest, NewPolyhedronTakesFactoryDefaultsAndItsHostsColour)
{
    // Kept in a variable because the polyhedron would lose a temporary host, and hostAtom() is
    // compared with it below.
    const auto host = atomAt(0, 0, 0);
    host->setColor(ColorRec(0.1, 0.2, 0.3, 0.9));
    const auto polyhedron = polyhedronOf(host, octahedronFaces(octahedronCorners()));
    EXPECT_EQ(polyhedron->style(), 15);
    EXPECT_EQ(polyhedron->frameStyle(), 2);
    EXPECT_EQ(polyhedron->frameWidth(), 1.0);
    EXPECT_EQ(polyhedron->translucency(), 0.75);
    EXPECT_EQ(polyhedron->color().green, 0.2);
    // The host's alpha is taken along with its colour; the separate translucency value stays at
    // its default.
    EXPECT_EQ(polyhedron->color().alpha, 0.9);
    EXPECT_EQ(polyhedron->reflectivity().focus, kPolyhedronMaterial.focus);
    EXPECT_EQ(polyhedron->reflectivity().specular, kPolyhedronMaterial.specular);
    EXPECT_EQ(polyhedron->hostAtom(), host);

    const auto hostless = polyhedronOf(nullptr, nullptr);
    // With no host to take a colour from, red and alpha are both zero.
    EXPECT_EQ(hostless->color().red, 0.0);
    EXPECT_EQ(hostless->color().alpha, 0.0);

    const QVariantMap factory = TQPolyhedron::factoryDefaults();
    EXPECT_EQ(factory.size(), 4);
    EXPECT_EQ(factory.value(QStringLiteral("PolyTranslucency")).toDouble(), 0.75);
}

TEST_F(TQPolyhedronTest, PolyhedraMadeOnManyThreadsAllTakeTheDefaults)
{
    // Style 9 differs from the factory default of 15, so a polyhedron that missed the loaded
    // setting would show up.
    TQUserDefaults::standardUserDefaults().setInteger(9, QStringLiteral("PolyStyle"));
    // Has to follow the write above to pick up the 9, and runs before any thread starts to create
    // polyhedra.
    TQPolyhedron::loadDefaults();
    const TQFaceListRef faces = octahedronFaces(octahedronCorners());
    // Sized in advance so that each thread writes to its own slot and the vector never grows while
    // shared.
    std::vector<std::shared_ptr<TQPolyhedron>> made(64);
    TQConcurrent::concurrentFor(made.size(), [&](size_t i) { made[i] = polyhedronOf(nullptr, faces); });
    for (const auto &polyhedron : made) {
        EXPECT_EQ(polyhedron->style(), 9);
        EXPECT_EQ(polyhedron->allEdges()->size(), 12u);
    }
}

// ---- Visibility and selection ---------------------------------------------------------

TEST_F(TQPolyhedronTest, VisibilityFollowsHostStyleAndVertices)
{
    const TQAtomList corners = octahedronCorners();
    const auto host = atomAt(0, 0, 0);
    const auto polyhedron = polyhedronOf(host, octahedronFaces(corners));

    EXPECT_TRUE(polyhedron->visible());
    // One hidden corner is enough to hide the polyhedron in its default style.
    corners[4]->setVisible(false);
    EXPECT_FALSE(polyhedron->visible());
    EXPECT_FALSE(polyhedron->allAtomsVisible());
    polyhedron->setStyle(12);
    EXPECT_TRUE(polyhedron->visible()) << "stick bonds show with a hidden vertex";
    EXPECT_FALSE(polyhedron->allAtomsVisible());

    host->setVisible(false);
    polyhedron->setStyle(2);
    EXPECT_FALSE(polyhedron->visible()) << "nothing shows around a hidden host";

    // A host that is gone counts as no host.
    const auto orphan = polyhedronOf(atomAt(0, 0, 0), octahedronFaces(octahedronCorners()));
    // The host was a temporary and is already destroyed, so the weak reference yields null and the
    // rule about hidden hosts no longer applies.
    EXPECT_FALSE(orphan->hostAtom());
    EXPECT_TRUE(orphan->visible());
}

TEST_F(TQPolyhedronTest, DeselectLeavesTheVertexAtomsSelected)
{
    const TQAtomList corners = octahedronCorners();
    const auto host = atomAt(0, 0, 0);
    const auto polyhedron = polyhedronOf(host, octahedronFaces(corners));

    EXPECT_FALSE(polyhedron->selected());
    // Selects the host and the corners together. The polyhedron's own answer follows from its
    // atoms, as the steps below show.
    polyhedron->setSelected(true);
    EXPECT_TRUE(host->selected());
    EXPECT_TRUE(polyhedron->selected());
    // Clears the host alone. That is enough for selected() to turn false even though all six
    // corners remain selected.
    polyhedron->setSelected(false);
    EXPECT_FALSE(host->selected());
    EXPECT_TRUE(std::all_of(corners.begin(), corners.end(), [](const auto &atom) { return atom->selected(); }));
    EXPECT_FALSE(polyhedron->selected());

    // The corners are still selected from before, so this makes the polyhedron selected again and
    // the hidden corner is the one thing left to turn the answer false.
    host->setSelected(true);
    corners[0]->setVisible(false);
    EXPECT_FALSE(polyhedron->selected()) << "a hidden vertex is not selected";
}

TEST_F(TQPolyhedronTest, VisibleFacesFaceTheViewer)
{
    const TQAtomList corners = octahedronCorners();
    const auto polyhedron = polyhedronOf(nullptr, octahedronFaces(corners));
    const TQFaceList front = polyhedron->visibleFaces();
    const TQFaceList back = polyhedron->hiddenFaces();
    // Each of the 8 faces falls on exactly one side, 4 towards the viewer and 4 away.
    ASSERT_EQ(front.size(), 4u);
    ASSERT_EQ(back.size(), 4u);
    // Corner 4 is the one nearest the viewer, and all front faces meet there as their third atom.
    for (const auto &face : front)
        EXPECT_EQ(face[2], corners[4]);
    // The sixth corner belongs to back faces only and is therefore missing from the set.
    EXPECT_EQ(atomSet(polyhedron->visibleVertices()), atomSet({corners[0], corners[1], corners[2], corners[3], corners[4]}));
}

// ---- Hit test, outline and ordering -------------------------------------------------------

TEST_F(TQPolyhedronTest, HitTestDependsOnStyle)
{
    const auto host = atomAt(0, 0, 0);
    // The radius decides the hits in style 2: (0.1, 0.1) lies about 0.14 from the centre, inside
    // 0.3, and (0.5, 0.2) lies about 0.54 away, outside it.
    host->setPlotRadius(0.3);
    const auto polyhedron = polyhedronOf(host, octahedronFaces(octahedronCorners()));

    polyhedron->setStyle(15);
    // Seen from the front the octahedron covers the square where |x| + |y| is at most 1. The first
    // point sums to 0.7 and the second to 1.8.
    EXPECT_TRUE(polyhedron->containsPoint(0.5, 0.2)) << "inside a face";
    EXPECT_FALSE(polyhedron->containsPoint(0.9, 0.9)) << "outside every face";
    polyhedron->setStyle(1);
    EXPECT_FALSE(polyhedron->containsPoint(0.1, 0.1)) << "nothing is drawn";
    // The frame test looks at the faces whatever the style, so the point that hits in style 15
    // also hits here.
    EXPECT_TRUE(polyhedron->frameContainsPoint(0.5, 0.2));
    polyhedron->setStyle(2);
    EXPECT_TRUE(polyhedron->containsPoint(0.1, 0.1)) << "the host atom is hit";
    EXPECT_FALSE(polyhedron->containsPoint(0.5, 0.2)) << "beyond the host atom";
}

TEST_F(TQPolyhedronTest, ScreenOutlineLeavesOutCornersOverTheBackFaces)
{
    // A tetrahedron seen from above its apex: the apex lies over the base.
    const TQAtomList c = atomsAt({{0, 0, 1}, {1, 0, -0.5}, {-0.5, 0.8, -0.5}, {-0.5, -0.8, -0.5}});
    const auto tetrahedron = polyhedronOf(nullptr, std::make_shared<TQFaceList>(TQFaceList{
                                                       {c[0], c[1], c[2]}, {c[0], c[2], c[3]}, {c[0], c[3], c[1]}, {c[1], c[2], c[3]}}));
    // Keyed by raw atom pointer. The formula puts the apex at (100, 100) and the base at (110,
    // 100), (95, 108) and (95, 92), so the apex falls inside the base triangle.
    TQAtomScreenPointMap points;
    for (const auto &atom : c)
        points[atom.get()] = QPointF(100 + 10 * atom->orthoCoordinates().x, 100 + 10 * atom->orthoCoordinates().y);

    const std::optional<QList<QPointF>> outline = tetrahedron->polygonForScreenPoints(points);
    ASSERT_TRUE(outline);
    // Three points remain, the base corners, since the apex adds nothing to the outline.
    ASSERT_EQ(outline->size(), 3);
    EXPECT_FALSE(outline->contains(points[c[0].get()]));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(outline->contains(points[c[size_t(i)].get()]));

    // A single missing point gives no outline at all, not one drawn from the remaining atoms.
    points.erase(c[2].get());
    EXPECT_FALSE(tetrahedron->polygonForScreenPoints(points)) << "an atom without a screen point";

    // One face: its points in face order, unsorted.
    const auto flat = polyhedronOf(nullptr, std::make_shared<TQFaceList>(TQFaceList{{c[3], c[1], c[0]}}));
    // The flat polyhedron does not use this atom, so the value put back has no bearing on its
    // outline.
    points[c[2].get()] = QPointF();
    const auto single = flat->polygonForScreenPoints(points);
    ASSERT_TRUE(single);
    // Compares the whole list, so order counts here, unlike the membership checks above.
    EXPECT_EQ(*single, (QList<QPointF>{points[c[3].get()], points[c[1].get()], points[c[0].get()]}));
}

TEST_F(TQPolyhedronTest, OrderingsByHeightAndHost)
{
    const TQAtomList high = atomsAt({{0, 0, 2}, {1, 0, 2}, {0, 1, 3}});
    const TQAtomList low = atomsAt({{0, 0, -1}, {1, 0, -1}, {0, 1, -1}});
    const auto front = polyhedronOf(nullptr, std::make_shared<TQFaceList>(TQFaceList{high}));
    const auto back = polyhedronOf(nullptr, std::make_shared<TQFaceList>(TQFaceList{low}));

    // The height is the mean over the vertices: (2 + 2 + 3) / 3.
    EXPECT_NEAR(front->zOrthoCoordinate(), 7.0 / 3.0, 1e-12);
    // -1 means that this polyhedron sorts first, so in descending order the higher one leads.
    EXPECT_EQ(front->compareByZDescending(back.get()), -1);
    EXPECT_EQ(back->compareByZDescending(front.get()), 1);
    // The back polyhedron has height -1, below the 0 that null stands for, so it sorts after it.
    EXPECT_EQ(back->compareByZDescending(nullptr), 1) << "nil counts as height 0";
    // Ascending order, so the sign is the opposite of compareByZDescending for the same pair.
    EXPECT_EQ(front->compareByZ(back.get()), 1);
    EXPECT_EQ(front->compareByZ(front.get()), 0);
    EXPECT_EQ(front->compareByHostAtom(back.get()), 0) << "both without host";
}

// ---- Copying, remapping and archiving -------------------------------------------------------

TEST_F(TQPolyhedronTest, CopyKeepsFacesAndDropsConcaveGroups)
{
    const TQAtomList corners = octahedronCorners();
    const auto original = polyhedronOf(atomAt(0, 0, 0), octahedronFaces(corners));
    original->setStyle(9);
    original->setColor(ColorRec(1, 0, 0, 1));
    // The octahedron itself is convex. isConcave() answers from this stored face data and not from
    // the shape, which is why the original reports true below and the copy false.
    original->setConcaveFaceGroups(std::make_shared<TQFaceGroupList>(TQFaceGroupList{*original->faces()}));
    original->setConvexFaces(original->faces());
    original->setConcaveFaceEdges(std::make_shared<TQEdgeGroupList>());

    const auto copy = original->copyWithZone();
    EXPECT_NE(copy, original);
    // Pointer equality: the list is shared between the two, so a change made to it in place would
    // show in both.
    EXPECT_EQ(copy->faces(), original->faces()) << "the same face list";
    EXPECT_EQ(copy->hostAtom(), original->hostAtom());
    EXPECT_EQ(copy->style(), 9);
    EXPECT_EQ(copy->color().red, 1.0);
    EXPECT_EQ(copy->coordination(), 6);
    EXPECT_EQ(copy->allEdges()->size(), 12u);
    EXPECT_FALSE(copy->concaveFaceGroups());
    EXPECT_FALSE(copy->convexFaces());
    EXPECT_FALSE(copy->concaveFaceEdges());
    EXPECT_FALSE(copy->isConcave());
    EXPECT_TRUE(original->isConcave());

    const auto fromNothing = TQPolyhedron::createWithPolyhedron(nullptr);
    EXPECT_FALSE(fromNothing->faces());
    // A copy of nothing has style 0, not the default style that createWithHostAtom_faces gives.
    EXPECT_EQ(fromNothing->style(), 0);
}

TEST_F(TQPolyhedronTest, RemapPointsAtTheCopiedAtomsOrFailsOnAMissingOne)
{
    const TQAtomList corners = octahedronCorners();
    const auto host = atomAt(0, 0, 0);
    const TQFaceListRef faces = octahedronFaces(corners);

    // Maps each old atom, by raw pointer, to its replacement. The table also owns the new host,
    // which the polyhedron itself does not keep alive.
    TQAtomMapTable map;
    map[host.get()] = atomAt(0, 0, 0);
    for (const auto &atom : corners)
        map[atom.get()] = TQAtom::createWithAtom(atom.get());

    const auto polyhedron = polyhedronOf(host, faces);
    ASSERT_TRUE(polyhedron->updateAtomReferencesWithMapTable(map));
    EXPECT_EQ(polyhedron->hostAtom(), map[host.get()]);
    // The lookup still uses the atoms in faces, so the remap must build a new list and leave the
    // shared one alone. Were it changed in place, the later cases, which start from the same list,
    // would break.
    EXPECT_EQ((*polyhedron->faces())[5][1], map[(*faces)[5][1].get()]);
    EXPECT_EQ(polyhedron->coordination(), 6);
    // The vertex list has to follow the faces to the new atoms, or it would go on naming the old
    // corners.
    EXPECT_TRUE(atomSet(*polyhedron->vertexAtoms()).count(map[corners[2].get()].get()));
    EXPECT_NEAR(polyhedron->volume(), 4.0 / 3.0, 1e-12);

    // A missing face atom: false, faces untouched, host already replaced.
    TQAtomMapTable partial = map;
    partial.erase(corners[3].get());
    const auto incomplete = polyhedronOf(host, faces);
    // The host is replaced before the faces are looked up, so a false result can leave a new host
    // beside old faces. A caller must not go on using the polyhedron as if nothing had changed.
    EXPECT_FALSE(incomplete->updateAtomReferencesWithMapTable(partial));
    EXPECT_EQ(incomplete->faces(), faces);
    EXPECT_EQ(incomplete->hostAtom(), map[host.get()]);

    // A missing host: false and no host.
    TQAtomMapTable hostless = map;
    hostless.erase(host.get());
    const auto orphaned = polyhedronOf(host, faces);
    EXPECT_FALSE(orphaned->updateAtomReferencesWithMapTable(hostless));
    // The old host is not kept when the table lacks it; it becomes null while the faces stay the
    // same list.
    EXPECT_FALSE(orphaned->hostAtom());
    EXPECT_EQ(orphaned->faces(), faces);
}

TEST_F(TQPolyhedronTest, ArchiveRoundTripResolvesAtomsAndRebuildsEdges)
{
    auto holder = std::make_shared<PolyhedronHolder>();
    holder->atoms = octahedronCorners();
    // The host becomes the seventh atom, after the six corners. It is labelled so that it can be
    // recognised after decoding.
    holder->atoms.push_back(atomAt(0, 0, 0, QStringLiteral("Ti1")));
    const TQAtomList corners(holder->atoms.begin(), holder->atoms.begin() + 6);
    holder->polyhedron = polyhedronOf(holder->atoms.back(), octahedronFaces(corners));
    holder->polyhedron->setStyle(13);
    holder->polyhedron->setFrameStyle(3);
    holder->polyhedron->setFrameWidth(2.5);
    holder->polyhedron->setTranslucency(0.4);
    holder->polyhedron->setColor(ColorRec(0.2, 0.4, 0.6, 0.8));
    holder->polyhedron->setReflectivity(ReflectivityRec{0.1, 0.2, 0.3, 12});
    // Set on purpose, so that finding it null after decoding shows that the archive leaves it out.
    holder->polyhedron->setConvexFaces(holder->polyhedron->faces());

    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(holder);
    QString error;
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<PolyhedronHolder>(data, holderClasses(), &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    const auto &polyhedron = decoded->polyhedron;
    ASSERT_TRUE(polyhedron);
    // Compares pointers: the host must be the very atom in the decoded list, not a second copy
    // with equal values.
    EXPECT_EQ(polyhedron->hostAtom(), decoded->atoms.back());
    EXPECT_EQ(polyhedron->hostAtom()->label(), QStringLiteral("Ti1"));
    ASSERT_EQ(polyhedron->faces()->size(), 8u);
    EXPECT_EQ((*polyhedron->faces())[7][2], decoded->atoms[5]) << "faces name the decoded atoms";
    EXPECT_EQ(atomSet(*polyhedron->vertexAtoms()), atomSet(TQAtomList(decoded->atoms.begin(), decoded->atoms.begin() + 6)));
    // The edges must be available again after decoding, in the same number as for a freshly built
    // octahedron.
    EXPECT_EQ(polyhedron->allEdges()->size(), 12u);
    EXPECT_NEAR(polyhedron->volume(), 4.0 / 3.0, 1e-12);
    EXPECT_EQ(polyhedron->style(), 13);
    EXPECT_EQ(polyhedron->frameStyle(), 3);
    EXPECT_EQ(polyhedron->frameWidth(), 2.5);
    EXPECT_EQ(polyhedron->translucency(), 0.4);
    EXPECT_EQ(polyhedron->color().blue, 0.6);
    EXPECT_EQ(polyhedron->reflectivity().focus, 12);
    EXPECT_FALSE(polyhedron->convexFaces()) << "not archived";
}

TEST_F(TQPolyhedronTest, ArchivedHostSurvivesOnlyWhereTheArchiveHoldsIt)
{
    const TQAtomList corners = octahedronCorners();
    const auto polyhedron = polyhedronOf(atomAt(0, 0, 0), octahedronFaces(corners));
    const QByteArray data = TQKeyedArchiver::archivedDataWithRootObject(polyhedron);
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPolyhedron>(data, TQPolyhedron::codingClasses());
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->hostAtom());
    EXPECT_EQ(decoded->coordination(), 6) << "the faces hold their atoms strongly";
}

TEST_F(TQPolyhedronTest, ArchiveWithAFaceThatIsNoListIsRefused)
{
    // A polyhedron archive whose "faces" holds a number where a face belongs.
    class BadFaces : public TQPolyhedron
    {
    public:
        void encodeWithCoder(TQKeyedArchiver &coder) const override
        {
            // The base call writes a complete polyhedron first, and the second write under the
            // same key then replaces its faces. In the other order the valid faces would win.
            TQPolyhedron::encodeWithCoder(coder);
            coder.encodeValue(QCborArray{QCborValue(7)}, QStringLiteral("faces"));
        }
    };
    // Created and initialised in two steps, because the factory function makes a plain
    // TQPolyhedron, without the overridden encoder.
    auto bad = std::make_shared<BadFaces>();
    bad->initWithHostAtom_faces(nullptr, octahedronFaces(octahedronCorners()));
    QString error;
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQPolyhedron>(
        TQKeyedArchiver::archivedDataWithRootObject(bad), TQPolyhedron::codingClasses(), &error);
    // The whole object is refused with an error message, instead of coming back as a polyhedron
    // with no faces.
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(error.isEmpty());
}

// ---- Red/blue stereo and description ---------------------------------------------------------

TEST_F(TQPolyhedronTest, StereoFrameRemapsAndRestoresTheColour)
{
    const auto polyhedron = polyhedronOf(nullptr, nullptr);
    const ColorRec green(0.1, 0.8, 0.2, 0.5);
    polyhedron->setColor(green);
    polyhedron->optimizeForRedBlueStereo(true);
    // Red becomes the weighted brightness of the colour: 0.03 + 0.472 + 0.022 = 0.524.
    EXPECT_NEAR(polyhedron->color().red, 0.3 * 0.1 + 0.59 * 0.8 + 0.11 * 0.2, 1e-12);
    EXPECT_EQ(polyhedron->color().alpha, 0.5);
    polyhedron->restoreFromRedBlueStereo();
    // Compared exactly, since the old colour is kept aside and put back; it could not be worked
    // out from the remapped one.
    EXPECT_EQ(polyhedron->color().green, 0.8);
    EXPECT_EQ(polyhedron->color().red, 0.1);
}

TEST_F(TQPolyhedronTest, PolyhedraShownAlikeChangeOneAtATime)
{
    // Polyhedra made alike start with the same shown values; a style, colour
    // or stereo frame given to some of them, on many threads at once, reaches
    // those alone, and each gets its own colour back.
    std::vector<std::shared_ptr<TQPolyhedron>> polyhedra(48);
    const ColorRec colours[] = {ColorRec(0.1, 0.8, 0.2, 0.5), ColorRec(0.9, 0.3, 0.4, 1.0)};
    TQConcurrent::concurrentFor(polyhedra.size(), [&](size_t i) {
        auto polyhedron = polyhedronOf(nullptr, nullptr);
        polyhedron->setColor(colours[i % 2]);
        if (i % 3 == 0)
            polyhedron->setStyle(13);
        if (i % 4 == 1)
            polyhedron->optimizeForRedBlueStereo(i % 8 == 1);
        polyhedra[i] = polyhedron;
    });
    for (size_t i = 0; i < polyhedra.size(); ++i) {
        SCOPED_TRACE(i);
        const TQPolyhedron &polyhedron = *polyhedra[i];
        // Two out of three were never given a style and must still show the default, even though
        // others changed theirs at the same time.
        EXPECT_EQ(polyhedron.style(), i % 3 == 0 ? 13 : TQPolyhedron::defaultStyle());
        EXPECT_EQ(polyhedron.frameWidth(), TQPolyhedron::defaultFrameWidth());
        const ColorRec own = colours[i % 2];
        if (i % 4 != 1) {
            EXPECT_EQ(polyhedron.color().red, own.red);
            continue;
        }
        ColorRec stereo = own;
        // Changes the colour in place, with the same flag that was used for this polyhedron above,
        // so the expected value follows the same rule.
        stereoColorFromColor(stereo, i % 8 == 1);
        EXPECT_EQ(polyhedron.color().red, stereo.red);
        EXPECT_EQ(polyhedron.color().green, stereo.green);
        polyhedra[i]->restoreFromRedBlueStereo();
        EXPECT_EQ(polyhedron.color().red, own.red);
        EXPECT_EQ(polyhedron.color().green, own.green);
        EXPECT_EQ(polyhedron.color().blue, own.blue);
    }

    // A copy takes the shown values but not the colour kept for a stereo frame.
    polyhedra[2]->setColor(colours[1]);
    polyhedra[2]->optimizeForRedBlueStereo(true);
    const auto copy = TQPolyhedron::createWithPolyhedron(polyhedra[2].get());
    EXPECT_EQ(copy->color().red, polyhedra[2]->color().red);
    copy->restoreFromRedBlueStereo();
    // Restoring without a kept colour gives red 0. A copy made during a stereo frame therefore
    // cannot be restored and needs its colour set again.
    EXPECT_EQ(copy->color().red, 0.0) << "no colour was kept for the copy";
    // The copy's restore must not have used up the colour kept by the original.
    polyhedra[2]->restoreFromRedBlueStereo();
    EXPECT_EQ(polyhedra[2]->color().red, colours[1].red);
}

TEST_F(TQPolyhedronTest, DescriptionListsVerticesFacesAndEdges)
{
    const TQAtomList c = atomsAt({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Held in a variable so that its label is still available when the description is built.
    const auto host = atomAt(0, 0, 1, QStringLiteral("Si1"));
    const auto triangle = polyhedronOf(host, std::make_shared<TQFaceList>(TQFaceList{c}));
    // Edges follow the order of the face loop, so the last one, X3--X1, closes the triangle.
    EXPECT_EQ(triangle->description(),
              QStringLiteral("Polyhedron around host atom Si1 has 3 vertices and 1 faces\n"
                             "Vertices are: 'X1' 'X2' 'X3' \nFaces are:-\nFace 1:  X1 X2 X3\n"
                             "Edges: X1--X2   X2--X3   X3--X1   \n"));
    // With neither host nor faces the text shrinks to the bare word, with no counts or lists.
    EXPECT_EQ(polyhedronOf(nullptr, nullptr)->description(), QStringLiteral("Polyhedron"));
}
