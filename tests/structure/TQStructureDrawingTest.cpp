/*
 * Checks what a structure hands to a draw sink in one frame: which calls are queued for each model
 * type, with which radii, and which objects enter the picking list that hit tests read later. A
 * recording sink takes the renderer's place, so a test fills the structure, draws, then reads back
 * the calls and the list. Being queued and being pickable are separate facts: the wire frame
 * records an atom it never queues, and a sink may queue a bond without recording it. Clearing the
 * sink drops its calls but leaves its picking lists.
 */
#include "display/TQPlotSpecs.h"
#include "foundation/GLMatrix4.h"
#include "foundation/MatrixMath.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQThermalEllipsoid.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQCrystal.h"
#include "structure/TQModelType.h"
#include "structure/TQVisibleObjects.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQRecordingStructureDrawSink.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

namespace {

using DrawKind = TQStructureDrawCall::Kind;

// Gives each test a fresh structure and sink with fixed radius fractions, from which the expected
// numbers are worked out. An atom of radius 1.0 gets a ball of 0.5; when that is the smallest
// ball, the bond radius is 0.25 x 0.5 = 0.125 and the stick radius 0.4 x 0.5 = 0.2. Changing a
// fraction in SetUp therefore breaks expectations across many tests, which repeat these values as
// literals.
class TQStructureDrawingTest : public TQCrystalTestEnvironment
{
protected:
    void SetUp() override
    {
        TQCrystalTestEnvironment::SetUp();
        recorder = std::make_shared<TQRecordingStructureDrawSink>();
        structure = TQStructure::create();
        structure->setBsSphereRadiusFrac(0.5);
        structure->setMinBSSphereRadius(0.2);
        // The bond and stick fractions apply to the smallest ball in the whole structure, not to
        // the atoms a bond joins. The thin fraction is a further factor on the bond radius for
        // style 17: with a smallest ball of 0.2, that is 0.25 x 0.2 x 0.3 = 0.015.
        structure->setBondRadiusFrac(0.25);
        structure->setStickRadiusFrac(0.4);
        structure->setThinBondRadiusFrac(0.3);
        structure->setEllipsoidSphereRadius(0.15);
        structure->setUseEllipsoidsInPolyhedra(false);
        // With fading on, a depth profile call joins the queue. Keeping it off lets tests compare
        // exact call counts; those that need the profile switch it on themselves.
        structure->plotSpecs()->setUseDepthFading(false);
    }
    void TearDown() override
    {
        // The sink's picking lists keep drawn objects alive, so the fixture's hold on it is
        // dropped before the base class tears down. The structure stays until the fixture object
        // itself is destroyed.
        recorder.reset();
        TQCrystalTestEnvironment::TearDown();
    }

    TQRecordingStructureDrawSink &sink() { return *recorder; }

    // Atoms lie on the z axis, at the origin by default, so several atoms in one test often share
    // a position. Tests that pick by point must spread them out with setOrthoCoordinates first.
    static std::shared_ptr<TQAtom> atomWithRadius(double radius, double z = 0.0, bool visible = true)
    {
        auto made = atomAt(QStringLiteral("C"), 0.0, 0.0, z);
        made->setRadius(radius);
        made->setVisible(visible);
        return made;
    }

    static std::shared_ptr<TQBond> bondWithStyle(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                                                 int32_t style)
    {
        auto bond = bondBetween(a, b);
        bond->setStyle(style);
        return bond;
    }

    // Tells whether the object is in the sink's picking list for this structure. The dynamic_cast
    // to const void * yields the address of the complete object, so the comparison holds even if
    // the list hands out a base class pointer whose address differs from that of the derived
    // object.
    bool recorded(const void *object) const
    {
        const TQVisibleObjects &visible = recorder->pickingListOf(*structure);
        for (std::size_t i = 0; i < visible.size(); ++i) {
            if (dynamic_cast<const void *>(visible.objectAt(i)) == object)
                return true;
        }
        return false;
    }

    // Does not clear the sink. A test that checks the calls of a second frame calls clear()
    // beforehand, or calls of the earlier frame could be counted with them.
    void draw() { structure->drawInView(*recorder); }

    std::shared_ptr<TQRecordingStructureDrawSink> recorder;
    std::shared_ptr<TQStructure> structure;
};

TEST_F(TQStructureDrawingTest, AHiddenStructureQueuesNothingAndAnEmptyOneOnlyRefreshesItsMatrices)
{
    structure->setVisible(false);
    // The orientation is set while the structure is hidden, so the first draw shows that a hidden
    // structure returns before copying it to the GL matrix, and the second that the same value
    // arrives once it is visible.
    structure->setOriMat(MatrixRec(2, 0, 0, 0, 3, 0, 0, 0, 4));
    draw();
    EXPECT_TRUE(sink().calls.empty());
    EXPECT_EQ(structure->glOriMat().at(0, 0), 0.0f) << "the hidden structure keeps its GL matrices";

    structure->setVisible(true);
    structure->plotSpecs()->setUseDepthFading(true);
    structure->setAtoms(makeObjectArray<TQAtom>({}));
    // Starts from a value that no draw of an empty structure would leave, so the final check
    // proves that the minimum was reset. With no atoms to lower it, it stays at its large starting
    // value of 9999999.
    structure->setMinBallRadius(1.0);
    draw();
    EXPECT_EQ(structure->glOriMat().at(1, 1), 3.0f);
    EXPECT_EQ(structure->glOriMat().at(3, 3), 1.0f);
    ASSERT_EQ(sink().calls.size(), 1u);
    EXPECT_EQ(sink().calls[0].kind, DrawKind::DepthProfile);
    EXPECT_TRUE(sink().pickingListOf(*structure).empty());
    EXPECT_EQ(structure->minBallRadius(), 9999999.0);
}

TEST_F(TQStructureDrawingTest, AnUnknownModelTypeLogsAndQueuesOnlyTheVectors)
{
    auto atom = atomWithRadius(1.0);
    auto other = atomWithRadius(1.0);
    auto vector = vectorOn(atom);
    vector->setLength(1.0);
    vector->setDirection(VectorRec(0, 0, 1));
    structure->setAtoms(makeObjectArray<TQAtom>({atom, other}));
    structure->setBonds(makeObjectArray<TQBond>({bondWithStyle(atom, other, 1)}));
    structure->setAtomVectors(makeObjectArray<TQAtomVector>({vector}));
    // Type 7 is not among the handled types, so atoms and bonds are passed over although both are
    // present and visible. Vectors do not depend on the model type and are still queued and
    // recorded for picking.
    structure->setModelType(7);
    TQTestLogCapture log;
    draw();
    EXPECT_TRUE(log.contains(QStringLiteral("unrecognized model type '7'")));
    ASSERT_EQ(sink().calls.size(), 1u);
    EXPECT_EQ(sink().calls[0].kind, DrawKind::AtomVector);
    EXPECT_TRUE(recorded(vector.get()));
}

TEST_F(TQStructureDrawingTest, BallAndStickRadiiFollowTheRulesAndEveryBondIsQueued)
{
    auto big = atomWithRadius(1.0);   // ball 0.5
    auto small = atomWithRadius(0.2); // 0.1 raised to 0.2
    auto hidden = atomWithRadius(0.1, 0.0, false);
    structure->setAtoms(makeObjectArray<TQAtom>({big, small, hidden}));
    struct BondCase {
        int32_t style;
        double factor;
    };
    // Expected factor on the bond radius for each style. Style 17 takes the thin fraction from
    // SetUp, 15 and 24 halve the radius, 16 and 25 multiply it by 0.4, and 0 and 1 leave it whole.
    const BondCase cases[] = {{1, 1.0}, {0, 1.0}, {17, 0.3}, {15, 0.5}, {16, 0.4}, {24, 0.5}, {25, 0.4}};
    TQObjectArray<TQBond> bonds;
    for (const BondCase &bondCase : cases)
        bonds.push_back(bondWithStyle(big, small, bondCase.style));
    // Added after the styled bonds so that the indices of cases and bonds stay in step; the loop
    // over the cases below does not reach it, and it is checked on its own.
    auto toHidden = bondWithStyle(big, hidden, 1);
    bonds.push_back(toHidden);
    structure->setBonds(makeObjectArray<TQBond>(bonds));
    structure->setModelType(1);
    draw();

    EXPECT_DOUBLE_EQ(structure->minBallRadius(), 0.2) << "hidden atoms count too";
    const auto atomCalls = sink().callsOfKind(DrawKind::Atom);
    ASSERT_EQ(atomCalls.size(), 2u);
    EXPECT_DOUBLE_EQ(atomCalls[0].radius, 0.5);
    EXPECT_DOUBLE_EQ(atomCalls[1].radius, 0.2);
    EXPECT_FALSE(sink().queued(DrawKind::Atom, hidden.get()));
    EXPECT_FALSE(recorded(hidden.get()));

    const auto bondCalls = sink().callsOfKind(DrawKind::Bond);
    ASSERT_EQ(bondCalls.size(), bonds.size()) << "style 0 and bonds to hidden atoms are queued too";
    // The fraction applies to the smallest ball after the lower bound, 0.2, which gives 0.05.
    // Style 15 then ends at 0.025 and style 17 at 0.015.
    const double bondRadius = 0.25 * 0.2;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(bondCalls[i].radius, bondRadius * cases[i].factor, 1e-12) << "style " << cases[i].style;
        EXPECT_TRUE(recorded(bonds[i].get()));
    }
    EXPECT_TRUE(recorded(toHidden.get()));
}

// Enough atoms to be looked over in many pieces: the smallest ball is found
// wherever it is, the lower bound holds, and missing atoms are passed over.
TEST_F(TQStructureDrawingTest, TheSmallestBallOfManyAtomsIsFoundWhereverItIs)
{
    struct Case {
        const char *name;
        std::size_t smallestAt;
        double smallestRadius;
        double expected;
    };
    // Expected values are radius x 0.5, held at 0.2 or above: 0.5 gives 0.25, 0.44 gives 0.22, and
    // 0.1 gives 0.05, which is raised to 0.2. The positions cover both ends and the inside of the
    // list, so a search split into pieces cannot lose a piece unnoticed.
    const Case cases[] = {{"first atom", 0, 0.5, 0.25},
                          {"late atom", 17321, 0.5, 0.25},
                          {"last atom", 19999, 0.44, 0.22},
                          {"below the lower bound", 9000, 0.1, 0.2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQObjectArray<TQAtom> atoms;
        for (std::size_t i = 0; i < 20000; ++i) {
            // The other atoms have radii from 0.6 to just under 0.601, so their balls are at least
            // 0.3 and never compete with the chosen one. The slight variation keeps them from
            // being all alike.
            const double radius = i == c.smallestAt ? c.smallestRadius : 0.6 + 1e-5 * double(i % 97);
            // Leaves null entries at 7, 4106, 8205, 12304 and 16403. None of these is a smallestAt
            // of the cases; a new case must avoid them, or its smallest atom would be missing from
            // the list.
            atoms.push_back(i % 4099 == 7 ? nullptr : atomWithRadius(radius));
        }
        structure->setAtoms(makeObjectArray<TQAtom>(atoms));
        // Type 2 draws atoms at their full radius, yet the smallest ball is still worked out from
        // the ball fraction, which is why the expected values are half the radius.
        structure->setModelType(2);
        draw();
        EXPECT_DOUBLE_EQ(structure->minBallRadius(), c.expected);
    }
}

TEST_F(TQStructureDrawingTest, SpaceFillingDrawsTheFullRadiusAndNoBonds)
{
    auto atom = atomWithRadius(1.3);
    auto other = atomWithRadius(0.7);
    structure->setAtoms(makeObjectArray<TQAtom>({atom, other}));
    structure->setBonds(makeObjectArray<TQBond>({bondWithStyle(atom, other, 1)}));
    structure->setModelType(2);
    draw();
    const auto atomCalls = sink().callsOfKind(DrawKind::Atom);
    ASSERT_EQ(atomCalls.size(), 2u);
    EXPECT_DOUBLE_EQ(atomCalls[0].radius, 1.3);
    // The bond has an ordinary style and two visible ends, so only the model type keeps it out. It
    // is not pickable either: the list holds just the two atoms.
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Bond).empty());
    EXPECT_EQ(sink().pickingListOf(*structure).size(), 2u);
}

TEST_F(TQStructureDrawingTest, WireFrameSkipsStyleZeroAndHiddenEndsAndQueuesLabels)
{
    auto a = atomWithRadius(1.0);
    auto b = atomWithRadius(1.0);
    auto hidden = atomWithRadius(1.0, 0.0, false);
    a->setShowLabel(true);
    hidden->setShowLabel(true);
    // Each bond tests one rule: style 17 would be thinned in ball and stick but not here, style 0
    // is skipped, and an ordinary style with a hidden end is skipped as well. Ball and stick
    // differs, as it queues both of the latter.
    auto plain = bondWithStyle(a, b, 17);
    auto blank = bondWithStyle(a, b, 0);
    auto toHidden = bondWithStyle(a, hidden, 1);
    structure->setAtoms(makeObjectArray<TQAtom>({a, b, hidden}));
    structure->setBonds(makeObjectArray<TQBond>({plain, blank, toHidden}));
    structure->setModelType(4);
    draw();
    // The label on the hidden atom is asked for as well, so a list holding only the first atom
    // shows that visibility outranks the label flag.
    EXPECT_EQ(sink().itemsOfKind(DrawKind::AtomLabel), std::vector<const void *>{a.get()});
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Atom).empty());
    const auto wires = sink().callsOfKind(DrawKind::WireBond);
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_EQ(wires[0].item, plain.get());
    EXPECT_DOUBLE_EQ(wires[0].radius, 0.4 * 0.5) << "the stick radius, not thinned";
    EXPECT_FALSE(recorded(blank.get()));
    EXPECT_TRUE(recorded(a.get()));
    EXPECT_FALSE(recorded(hidden.get()));
}

TEST_F(TQStructureDrawingTest, StickModelQueuesElbowJointsWhereABondTurns)
{
    auto a = atomWithRadius(1.0);
    auto b = atomWithRadius(1.0);
    auto c = atomWithRadius(1.0);
    // A chain of two bonds that meet at the middle atom. All three atoms lie at the origin, so the
    // expected joints do not rest on a measured angle. The middle atom gets one joint for each of
    // its bonds, in bond order, while the end atoms have a single neighbour and get none.
    auto ab = bondWithStyle(a, b, 1);
    auto bc = bondWithStyle(b, c, 15);
    structure->setAtoms(makeObjectArray<TQAtom>({a, b, c}));
    structure->setBonds(makeObjectArray<TQBond>({ab, bc}));
    structure->setModelType(5);
    draw();
    const auto bondCalls = sink().callsOfKind(DrawKind::Bond);
    ASSERT_EQ(bondCalls.size(), 2u);
    EXPECT_DOUBLE_EQ(bondCalls[0].radius, 0.4 * 0.5);
    EXPECT_DOUBLE_EQ(bondCalls[1].radius, 0.4 * 0.5 * 0.5) << "a double style halves the stick";
    const auto elbows = sink().callsOfKind(DrawKind::ElbowJoint);
    ASSERT_EQ(elbows.size(), 2u) << "only the middle atom has a second neighbour";
    EXPECT_EQ(elbows[0].item, b.get());
    EXPECT_EQ(elbows[0].bond, ab.get());
    EXPECT_EQ(elbows[1].item, b.get());
    EXPECT_EQ(elbows[1].bond, bc.get());
}

TEST_F(TQStructureDrawingTest, AFadedOutBackDropsBondsWhollyBehindIt)
{
    // One bond spans z = -5 to -6 and the other z = 5 to -5. The first lies wholly beyond a back
    // limit of -2, while the second reaches across it and must stay.
    auto front = atomWithRadius(1.0, 5.0);
    auto back1 = atomWithRadius(1.0, -5.0);
    auto back2 = atomWithRadius(1.0, -6.0);
    auto behind = bondWithStyle(back1, back2, 1);
    auto across = bondWithStyle(front, back1, 1);
    structure->setAtoms(makeObjectArray<TQAtom>({front, back1, back2}));
    structure->setBonds(makeObjectArray<TQBond>({behind, across}));
    structure->plotSpecs()->setUseDepthFading(true);
    // As the engine would: back opacity 0 below z = -2, front opacity 1.
    sink().onDepthProfile = [](TQStructure &drawn) {
        float *profile = drawn.plotSpecs()->pointerToDepthProfile();
        profile[3] = 0.0f;
        profile[14] = -2.0f;
        profile[9] = 1.0f;
        profile[20] = 3.0f;
    };
    // The rule holds for ball and stick, stick and ellipsoid drawing alike. The wire frame is
    // checked apart since it queues its bonds under another kind.
    for (int model : {1, 5, 6}) {
        sink().clear();
        structure->setModelType(model);
        draw();
        EXPECT_EQ(sink().itemsOfKind(DrawKind::Bond), std::vector<const void *>{across.get()}) << "model " << model;
        EXPECT_FALSE(recorded(behind.get()));
    }
    sink().clear();
    structure->setModelType(4);
    draw();
    EXPECT_EQ(sink().itemsOfKind(DrawKind::WireBond), std::vector<const void *>{across.get()});

    // A faded-out front drops bonds wholly before its base, not the others.
    sink().onDepthProfile = [](TQStructure &drawn) {
        float *profile = drawn.plotSpecs()->pointerToDepthProfile();
        profile[3] = 0.5f;
        profile[9] = 0.0f;
        // The front base sits between the two z values of the back bond. The long bond, at 5 and
        // -5, lies wholly in front of -5.5 and is dropped; the other reaches -6 and stays. The
        // back opacity is no longer zero, so the back rule drops nothing this time.
        profile[20] = -5.5f;
    };
    sink().clear();
    structure->setModelType(1);
    draw();
    EXPECT_EQ(sink().itemsOfKind(DrawKind::Bond), std::vector<const void *>{behind.get()});
}

TEST_F(TQStructureDrawingTest, ThermalEllipsoidsNeedASiteEllipsoid)
{
    auto withEllipsoid = atomWithRadius(1.0);
    auto site = TQSite::create();
    site->setThermalEllipsoid(TQThermalEllipsoid::create());
    withEllipsoid->setSite(site);
    // The axes are 0.3, 0.2 and 0.4, of which the shortest, 0.2, is expected as the queued radius.
    // Both matrices hold the same values and should be changed together.
    withEllipsoid->setXpa(MatrixRec(0.3, 0, 0, 0, 0.2, 0, 0, 0, 0.4));
    withEllipsoid->setOrthoAxes(MatrixRec(0.3, 0, 0, 0, 0.2, 0, 0, 0, 0.4));
    auto asSphere = atomWithRadius(1.0);
    // Shares the site of the first atom, so only the sphere flag separates the two: the radius
    // comes from the fixed 0.15 instead of the axes. The third atom has no site and falls back to
    // an ordinary ball of 0.5.
    asSphere->setSite(site);
    asSphere->setPlotEllipsoidAsSphere(true);
    auto plain = atomWithRadius(1.0);
    structure->setAtoms(makeObjectArray<TQAtom>({withEllipsoid, asSphere, plain}));
    structure->setModelType(6);
    draw();
    const auto ellipsoids = sink().callsOfKind(DrawKind::Ellipsoid);
    ASSERT_EQ(ellipsoids.size(), 2u);
    EXPECT_DOUBLE_EQ(ellipsoids[0].radius, 0.2) << "the shortest principal axis";
    EXPECT_DOUBLE_EQ(ellipsoids[1].radius, 0.15) << "the ellipsoid sphere radius";
    EXPECT_EQ(sink().itemsOfKind(DrawKind::Atom), std::vector<const void *>{plain.get()});
    EXPECT_DOUBLE_EQ(plain->plotRadius(), 0.5);
    EXPECT_EQ(sink().pickingListOf(*structure).size(), 3u);
}

// Adds helpers for model type 3, in which the polyhedron styles of its two atoms decide whether a
// bond is drawn and how thick it is.
class TQStructurePolyhedralDrawingTest : public TQStructureDrawingTest
{
protected:
    std::shared_ptr<TQAtom> atomWithPolyStyle(int32_t style)
    {
        auto made = atomWithRadius(1.0);
        made->setPolyStyle(style);
        return made;
    }
    // Replaces the atoms, bonds and polyhedra of the structure on every call, so polyhedra from an
    // earlier call are gone unless passed again. The sink is cleared first, so the calls read
    // afterwards belong to this frame alone.
    void drawBondBetween(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                         const TQObjectArray<TQPolyhedron> &polyhedra = {})
    {
        sink().clear();
        bond = bondWithStyle(a, b, 1);
        structure->setAtoms(makeObjectArray<TQAtom>({a, b}));
        structure->setBonds(makeObjectArray<TQBond>({bond}));
        structure->setPolyhedra(makeObjectArray<TQPolyhedron>(polyhedra));
        structure->setModelType(3);
        draw();
    }
    // Keeps the bond from the latest drawBondBetween, so that a test can ask whether it was
    // recorded for picking.
    std::shared_ptr<TQBond> bond;
};

TEST_F(TQStructurePolyhedralDrawingTest, BondThicknessFollowsTheAtomsPolyhedronStyles)
{
    // Every atom here has a ball of 0.5. Two atoms of style 12 give a stick of 0.2; 7 with 15
    // gives the bond radius 0.125; 15 with 15 gives no bond at all.
    drawBondBetween(atomWithPolyStyle(12), atomWithPolyStyle(12));
    ASSERT_EQ(sink().callsOfKind(DrawKind::Bond).size(), 1u);
    EXPECT_DOUBLE_EQ(sink().callsOfKind(DrawKind::Bond)[0].radius, 0.4 * 0.5) << "stick radius";
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Atom).empty()) << "style 12 draws no atom";
    // Both atoms and the bond can be picked although neither atom has a call of its own.
    EXPECT_EQ(sink().pickingListOf(*structure).size(), 3u);

    drawBondBetween(atomWithPolyStyle(7), atomWithPolyStyle(15));
    ASSERT_EQ(sink().callsOfKind(DrawKind::Bond).size(), 1u);
    EXPECT_DOUBLE_EQ(sink().callsOfKind(DrawKind::Bond)[0].radius, 0.25 * 0.5) << "bond radius";
    EXPECT_TRUE(sink().callsOfKind(DrawKind::ElbowJoint).empty());
    EXPECT_EQ(sink().callsOfKind(DrawKind::Atom).size(), 1u) << "style 7 draws its atom, 15 does not";

    drawBondBetween(atomWithPolyStyle(15), atomWithPolyStyle(15));
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Bond).empty());
}

TEST_F(TQStructurePolyhedralDrawingTest, StickBondAtomsGetElbowJoints)
{
    auto a = atomWithPolyStyle(12);
    auto b = atomWithPolyStyle(12);
    auto c = atomWithPolyStyle(12);
    auto ab = bondWithStyle(a, b, 1);
    auto bc = bondWithStyle(b, c, 1);
    structure->setAtoms(makeObjectArray<TQAtom>({a, b, c}));
    structure->setBonds(makeObjectArray<TQBond>({ab, bc}));
    structure->setModelType(3);
    draw();
    const auto elbows = sink().callsOfKind(DrawKind::ElbowJoint);
    ASSERT_EQ(elbows.size(), 2u);
    EXPECT_EQ(elbows[0].item, b.get());
    EXPECT_EQ(elbows[1].item, b.get());
}

TEST_F(TQStructurePolyhedralDrawingTest, TranslucentShellBondsNeedAVisibleShellOfStyleTen)
{
    auto host = atomWithPolyStyle(10);
    auto vertex = atomWithPolyStyle(15);
    // Styles 10 and 15 give no bond thickness by themselves. A bond appears only once a polyhedron
    // of style 10 is hosted by one of the atoms, and it then takes the bond radius, not the stick
    // radius.
    drawBondBetween(host, vertex);
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Bond).empty()) << "no polyhedron on either atom";

    auto shell = TQPolyhedron::createEmptyWithHostAtom(host);
    shell->setStyle(10);
    drawBondBetween(host, vertex, {shell});
    ASSERT_EQ(sink().callsOfKind(DrawKind::Bond).size(), 1u);
    EXPECT_DOUBLE_EQ(sink().callsOfKind(DrawKind::Bond)[0].radius, 0.25 * 0.5);
    EXPECT_TRUE(recorded(bond.get()));

    shell->setStyle(8);
    drawBondBetween(host, vertex, {shell});
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Bond).empty()) << "the shell must be of style 10";
}

TEST_F(TQStructurePolyhedralDrawingTest, PolyhedronStylesDecideAboutTheirHostAtom)
{
    // Style 15 draws no atom by itself, so whether the host appears depends on its polyhedron
    // alone. With polyhedron style 8 the host is neither drawn nor pickable, though its label is
    // still queued; with 9 both are drawn and pickable; with 12 the polyhedron itself is left out.
    auto host = atomWithPolyStyle(15);
    host->setShowLabel(true);
    auto translucent = TQPolyhedron::createEmptyWithHostAtom(host);
    translucent->setStyle(8);
    structure->setAtoms(makeObjectArray<TQAtom>({host}));
    structure->setPolyhedra(makeObjectArray<TQPolyhedron>({translucent}));
    structure->setModelType(3);
    draw();
    EXPECT_EQ(sink().itemsOfKind(DrawKind::Polyhedron), std::vector<const void *>{translucent.get()});
    EXPECT_EQ(sink().itemsOfKind(DrawKind::AtomLabel), std::vector<const void *>{host.get()});
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Atom).empty());
    EXPECT_TRUE(recorded(translucent.get()));
    EXPECT_FALSE(recorded(host.get()));

    sink().clear();
    translucent->setStyle(9);
    draw();
    EXPECT_EQ(sink().itemsOfKind(DrawKind::Atom), std::vector<const void *>{host.get()});
    EXPECT_EQ(sink().itemsOfKind(DrawKind::Polyhedron), std::vector<const void *>{translucent.get()});
    EXPECT_TRUE(recorded(translucent.get()));
    EXPECT_TRUE(recorded(host.get()));

    sink().clear();
    translucent->setStyle(12);
    draw();
    EXPECT_TRUE(sink().callsOfKind(DrawKind::Polyhedron).empty());
}

TEST_F(TQStructureDrawingTest, ThicknessIndexIsTheLargerOfTheTwoAtoms)
{
    const struct {
        // Style 12 ranks 2 and style 7 ranks 1, while two atoms of styles such as 15, 10 or 2 give
        // -1. The larger rank wins, so 7 with 12 yields 2. In the drawing tests above, 2 goes with
        // the stick radius and 1 with the bond radius.
        int32_t style1, style2, expected;
    } cases[] = {{12, 15, 2}, {7, 12, 2}, {7, 0, 1}, {15, 15, -1}, {10, 2, -1}};
    for (const auto &item : cases) {
        auto a = atomWithRadius(1.0);
        auto b = atomWithRadius(1.0);
        a->setPolyStyle(item.style1);
        b->setPolyStyle(item.style2);
        EXPECT_EQ(TQStructure::polyBondStyleThicknessIndexForAtom1_andAtom2(a.get(), b.get()), item.expected)
            << item.style1 << " " << item.style2;
    }
}

TEST_F(TQStructureDrawingTest, VectorsTakeTheBondRadiusAndNeedAVisibleHost)
{
    auto host = atomWithRadius(1.0);
    auto hiddenHost = atomWithRadius(1.0, 0.0, false);
    auto shown = vectorOn(host);
    auto onHidden = vectorOn(hiddenHost);
    // Never given a host, so it brings out the log message and is not queued. The vector on the
    // hidden atom is dropped as well, but still has its shaft radius set to 0.125.
    auto orphan = TQAtomVector::create();
    for (const auto &vector : {shown, onHidden, orphan}) {
        vector->setLength(2.0);
        vector->setDirection(VectorRec(1, 0, 0));
    }
    structure->setName(QStringLiteral("Quartz"));
    structure->setAtoms(makeObjectArray<TQAtom>({host, hiddenHost}));
    structure->setAtomVectors(makeObjectArray<TQAtomVector>({shown, onHidden, orphan}));
    structure->setModelType(2);
    TQTestLogCapture log;
    draw();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Found atom vector without a valid hostAtom reference in structure \"Quartz\"")));
    EXPECT_EQ(sink().itemsOfKind(DrawKind::AtomVector), std::vector<const void *>{shown.get()});
    EXPECT_DOUBLE_EQ(onHidden->shaftRadius(), 0.25 * 0.5);
    // The host is at the origin, so a direction of (1, 0, 0) and a length of 2 put the tip at x =
    // 2.
    EXPECT_DOUBLE_EQ(shown->orthoCoordinates().x, 2.0) << "tip = host + oriented unit direction x length";
    EXPECT_FALSE(recorded(onHidden.get()));
}

TEST_F(TQStructureDrawingTest, ASingularOrientationLeavesVectorsWhereTheyAreAndBondsWithoutAtomsAlone)
{
    auto host = atomWithRadius(1.0);
    auto vector = vectorOn(host);
    vector->setLength(1.0);
    vector->setDirection(VectorRec(0, 0, 1));
    // A position that the usual rule would not give: host, direction and length would put the tip
    // on the z axis. Finding y still at 5 after all the draws shows that it was left alone.
    vector->setOrthoCoordinates(VectorRec(4, 5, 6));
    auto gone = atomWithRadius(1.0);
    auto dangling = bondWithStyle(host, gone, 1);
    // The second atom is never handed to the structure, and its local handle is released here, so
    // nothing in the test itself keeps it alive for the bond.
    gone.reset();
    structure->setAtoms(makeObjectArray<TQAtom>({host}));
    structure->setBonds(makeObjectArray<TQBond>({dangling}));
    structure->setAtomVectors(makeObjectArray<TQAtomVector>({vector}));
    structure->setOriMat(MatrixRec());
    structure->plotSpecs()->setUseDepthFading(true);
    // Each model type has to get through the frame with the half-attached bond, the singular
    // orientation and depth fading on, and still queue the vector.
    for (int model = 1; model <= 6; ++model) {
        sink().clear();
        structure->setModelType(model);
        draw();
        EXPECT_EQ(sink().itemsOfKind(DrawKind::AtomVector), std::vector<const void *>{vector.get()});
    }
    EXPECT_EQ(vector->orthoCoordinates().y, 5.0);
}

TEST_F(TQStructureDrawingTest, PreviewsLeaveThePickingListAlone)
{
    auto atom = atomWithRadius(1.0);
    structure->setAtoms(makeObjectArray<TQAtom>({atom}));
    structure->setModelType(1);
    draw();
    // This reference is used across a clear() and two more draws, so the sink must refill the same
    // list object rather than replace it.
    TQVisibleObjects &picking = sink().pickingListOf(*structure);
    // The sorted flag acts as a marker: a preview that touched the list would change its size or
    // reset the flag, while the recording frame at the end must do both.
    picking.sortFrontFirst();
    auto added = atomWithRadius(1.0);
    structure->setAtoms(makeObjectArray<TQAtom>({atom, added}));
    sink().clear();
    sink().recordsPickingList = false;
    structure->drawInView(sink());
    EXPECT_EQ(sink().callsOfKind(DrawKind::Atom).size(), 2u) << "the preview draws everything";
    EXPECT_EQ(picking.size(), 1u);
    EXPECT_TRUE(picking.isSortedFrontFirst());
    sink().recordsPickingList = true;

    draw();
    EXPECT_EQ(picking.size(), 2u);
    EXPECT_FALSE(picking.isSortedFrontFirst());
}

// Two sinks drawing one structure (two views showing it) each pick from what
// they drew: one that has since drawn less of the structure, or one that
// records nothing (a thumbnail), leaves what the other picks as it was.
TEST_F(TQStructureDrawingTest, EachSinkPicksFromWhatItDrewOfTheStructure)
{
    auto left = atomWithRadius(1.0);
    auto right = atomWithRadius(1.0);
    // The atoms sit at x = -3 and 3, so the origin is the middle of the bond and away from both
    // atom centres. Each pick below can then match only one kind of object.
    left->setOrthoCoordinates(VectorRec(-3.0, 0.0, 0.0));
    right->setOrthoCoordinates(VectorRec(3.0, 0.0, 0.0));
    auto bond = bondWithStyle(left, right, 1);
    structure->setAtoms(makeObjectArray<TQAtom>({left, right}));
    structure->setBonds(makeObjectArray<TQBond>({bond}));
    structure->setPlotCentre(VectorRec(0.0, 0.0, 0.0));
    structure->setMaxDim(20.0);
    structure->setAtomZMax(0.0);
    structure->setModelType(kBallAndStickModel);
    draw();

    TQRecordingStructureDrawSink atomsOnly;
    structure->setModelType(kSpaceFillingModel);
    structure->drawInView(atomsOnly);
    TQRecordingStructureDrawSink thumbnail;
    thumbnail.recordsPickingList = false;
    // The structure is back in ball and stick while the picks run. A bond missing from the second
    // sink's answers therefore comes from that sink's own list, not from the current model type.
    structure->setModelType(kBallAndStickModel);
    structure->drawInView(thumbnail);
    ASSERT_EQ(thumbnail.callsOfKind(DrawKind::Bond).size(), 1u) << "the thumbnail draws the bond";

    struct Case {
        const char *sink;
        TQVisibleObjects &picking;
        std::size_t recorded;
        std::shared_ptr<TQBond> bondInTheMiddle;
    };
    // The first sink recorded two atoms and a bond, the second only the two atoms, so the same
    // query at the origin finds the bond in one and nothing in the other.
    const Case cases[] = {
        {"ball and stick", sink().pickingListOf(*structure), 3, bond},
        {"atoms only", atomsOnly.pickingListOf(*structure), 2, nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.picking.size(), c.recorded) << c.sink;
        EXPECT_EQ(structure->bondAtPoint_viewDistance(c.picking, 0.0, 0.0, 0.0), c.bondInTheMiddle) << c.sink;
        EXPECT_EQ(structure->atomAtPoint_viewDistance(c.picking, -3.0, 0.0, 0.0), left) << c.sink;
        EXPECT_EQ(structure->atomAtPoint_viewDistance(c.picking, 3.0, 0.0, 0.0), right) << c.sink;
    }
    EXPECT_EQ(thumbnail.pickingLists.size(), 0u);
}

TEST_F(TQStructureDrawingTest, ACrystalQueuesItsVisiblePlanesAndShownCellAroundTheStructure)
{
    auto crystal = TQCrystal::create();
    // An unrecognised type keeps atoms and bonds out of the queue, which leaves exactly the
    // crystal's own calls, planes before the cell. This crystal is separate from the fixture's
    // structure and gets none of the fractions from SetUp.
    crystal->setModelType(7);
    auto shownPlane = TQLatticePlane::create();
    shownPlane->setVisible(true);
    auto hiddenPlane = TQLatticePlane::create();
    hiddenPlane->setVisible(false);
    crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>({shownPlane, hiddenPlane}));
    crystal->setAtoms(makeObjectArray<TQAtom>({}));
    crystal->cellFrame()->setShow(true);
    TQTestLogCapture log;
    crystal->drawInView(sink());
    ASSERT_EQ(sink().calls.size(), 2u);
    EXPECT_EQ(sink().calls[0].kind, DrawKind::LatticePlane);
    EXPECT_EQ(sink().calls[0].item, shownPlane.get());
    EXPECT_EQ(sink().calls[1].kind, DrawKind::UnitCell);
    EXPECT_TRUE(sink().pickingListOf(*crystal).empty());

    sink().clear();
    crystal->cellFrame()->setShow(false);
    crystal->drawInView(sink());
    EXPECT_TRUE(sink().callsOfKind(DrawKind::UnitCell).empty());
}

} // namespace

// Each replot writes only the radii that changed: the atoms and bonds still
// follow every change of the model and its fractions, and atoms made alike
// (sharing their values) each keep their own.
TEST_F(TQStructureDrawingTest, RadiiFollowEveryReplotWhileUnchangedOnesStay)
{
    auto first = atomWithRadius(1.0);
    auto twin = atomWithRadius(1.0);
    auto small = atomWithRadius(0.4);
    auto bond = bondWithStyle(first, twin, 1);
    structure->setAtoms(makeObjectArray<TQAtom>({first, twin, small}));
    structure->setBonds(makeObjectArray<TQBond>({bond}));
    struct Step {
        const char *name;
        int modelType;
        double ballFraction;
        double bondFraction;
        double firstPlot, smallPlot, bondRadius;
    };
    // The steps build on each other. Space filling sets plot radii to the full 1.0 and 0.4 but
    // leaves the bond at 0.25 x 0.32 = 0.08 from the step before, although the bond fraction has
    // already changed; the new fraction shows only in the last step, as 0.1 x 0.32 = 0.032.
    const Step steps[] = {
        // The bond radius is its fraction of the smallest ball.
        {"ball and stick", 1, 0.5, 0.25, 0.5, 0.2, 0.25 * 0.2},
        {"the same again", 1, 0.5, 0.25, 0.5, 0.2, 0.25 * 0.2},
        {"a larger ball fraction", 1, 0.8, 0.25, 0.8, 0.32, 0.25 * 0.32},
        {"space filling leaves the bonds be", 2, 0.8, 0.1, 1.0, 0.4, 0.25 * 0.32},
        {"back, with a thinner bond", 1, 0.8, 0.1, 0.8, 0.32, 0.1 * 0.32},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        structure->setModelType(step.modelType);
        structure->setBsSphereRadiusFrac(step.ballFraction);
        structure->setBondRadiusFrac(step.bondFraction);
        draw();
        EXPECT_DOUBLE_EQ(first->plotRadius(), step.firstPlot);
        EXPECT_DOUBLE_EQ(twin->plotRadius(), step.firstPlot);
        EXPECT_DOUBLE_EQ(small->plotRadius(), step.smallPlot);
        EXPECT_NEAR(bond->radius(), step.bondRadius, 1e-12);
    }
    // Changes a radius behind the structure's back. The twin made alike must not follow, and the
    // next draw must put 0.8 back even though no setting changed, so the choice to skip a write
    // has to rest on the atom's present value.
    twin->setPlotRadius(0.05);
    EXPECT_DOUBLE_EQ(first->plotRadius(), 0.8);
    draw();
    EXPECT_DOUBLE_EQ(twin->plotRadius(), 0.8);
}

// Radii of many elements are set on all cores. Atoms of two looks taken by
// turns, each look's atoms sharing one record of values with hidden atoms
// (which keep their radius), and bonds of mixed styles sharing one record:
// every element ends with the radius its own rule gives, as if set one by one.
TEST_F(TQStructureDrawingTest, RadiiOfManyElementsSharingRecordsAreThoseOfTheirOwnRules)
{
    constexpr std::size_t kAtoms = 50000;
    // Matches neither rule, which would give 0.5 or 0.3, so a hidden atom that was written to by
    // mistake is noticed. It must be set before the copies are made, since they take it over.
    constexpr double kStoredPlotRadius = 0.9;
    auto large = atomWithRadius(1.0);
    auto small = atomWithRadius(0.6);
    large->setPlotRadius(kStoredPlotRadius);
    small->setPlotRadius(kStoredPlotRadius);
    TQObjectArray<TQAtom> atoms;
    for (std::size_t i = 0; i < kAtoms; ++i) {
        auto atom = TQAtom::createWithAtom(i % 2 ? small.get() : large.get());
        // Hides every seventh atom from index 3 on. As 7 is odd, these fall on both looks in turn:
        // 3 is a small atom, 10 a large one.
        atom->setVisible(i % 7 != 3);
        atoms.push_back(atom);
    }
    const int32_t styles[] = {1, 17, 15, 16};
    // Runs parallel to the styles above; both are indexed by i % 4, so an entry added to one needs
    // its partner and a new divisor.
    const double styleFactors[] = {1.0, 0.3, 0.5, 0.4};
    auto model = bondWithStyle(atoms[0], atoms[1], 1);
    TQObjectArray<TQBond> bonds;
    for (std::size_t i = 0; i + 1 < kAtoms; ++i) {
        auto bond = TQBond::createWithBond(model.get());
        bond->setStyle(styles[i % 4]);
        bonds.push_back(bond);
    }
    structure->setAtoms(makeObjectArray<TQAtom>(atoms));
    structure->setBonds(makeObjectArray<TQBond>(bonds));
    structure->setModelType(1);
    draw();

    const double smallestBall = 0.6 * 0.5;
    ASSERT_DOUBLE_EQ(structure->minBallRadius(), smallestBall);
    for (std::size_t i = 0; i < kAtoms; ++i) {
        const double expected = atoms[i]->visible() ? (i % 2 ? 0.3 : 0.5) : kStoredPlotRadius;
        ASSERT_EQ(atoms[i]->plotRadius(), expected) << "atom " << i;
        ASSERT_EQ(atoms[i]->radius(), i % 2 ? 0.6 : 1.0) << "atom " << i;
    }
    const double bondRadius = 0.25 * smallestBall;
    for (std::size_t i = 0; i < bonds.size(); ++i) {
        ASSERT_NEAR(bonds[i]->radius(), bondRadius * styleFactors[i % 4], 1e-12) << "bond " << i;
        ASSERT_EQ(bonds[i]->style(), styles[i % 4]) << "bond " << i;
    }
    EXPECT_EQ(large->plotRadius(), kStoredPlotRadius) << "the atoms copied from keep their own values";
    EXPECT_EQ(small->plotRadius(), kStoredPlotRadius);
}

// Picking reads what the last frame drew. The structure may let go of those
// objects before the next frame (a list replaced whole); they stay alive with
// the record, and picking still finds them, until the next frame records anew.
TEST_F(TQStructureDrawingTest, ObjectsOfAReplacedListArePickedUntilTheNextFrame)
{
    auto atom = atomWithRadius(1.0);
    auto other = atomWithRadius(1.0);
    atom->setOrthoCoordinates(VectorRec(0.0, 0.0, 0.0));
    other->setOrthoCoordinates(VectorRec(6.0, 0.0, 0.0));
    auto bond = bondWithStyle(atom, other, 1);
    structure->setAtoms(makeObjectArray<TQAtom>({atom, other}));
    structure->setBonds(makeObjectArray<TQBond>({bond}));
    structure->setModelType(kBallAndStickModel);
    draw();
    TQVisibleObjects &picking = sink().pickingListOf(*structure);
    ASSERT_EQ(picking.size(), 3u);
    structure->setPlotCentre(VectorRec(0.0, 0.0, 0.0));
    structure->setMaxDim(20.0);
    structure->setAtomZMax(0.0);

    // Weak pointers watch the objects without keeping them alive. Once the structure's lists are
    // replaced and the local handles reset, what remains alive is held by the picking list.
    const std::weak_ptr<TQAtom> drawnAtom = atom;
    const std::weak_ptr<TQBond> drawnBond = bond;
    auto replacement = atomWithRadius(1.0);
    replacement->setOrthoCoordinates(VectorRec(-30.0, 0.0, 0.0));
    structure->setAtoms(makeObjectArray<TQAtom>({replacement}));
    structure->setBonds(makeObjectArray<TQBond>({}));
    atom.reset();
    other.reset();
    bond.reset();
    // These must stop the test on failure: with both objects gone, lock() would give null, and a
    // pick that found nothing would still compare equal below.
    ASSERT_FALSE(drawnAtom.expired()) << "the record keeps the list it names";
    ASSERT_FALSE(drawnBond.expired());
    EXPECT_EQ(structure->atomAtPoint_viewDistance(picking, 0.0, 0.0, 0.0), drawnAtom.lock());
    // The atoms were drawn at x = 0 and 6, so x = 3 is the middle of the bond.
    EXPECT_EQ(structure->bondAtPoint_viewDistance(picking, 3.0, 0.0, 0.0), drawnBond.lock());

    // Recording the new frame drops the old entries and with them the last hold on the replaced
    // objects. The replacement lies at x = -30, so a pick at the origin now finds nothing.
    draw();
    EXPECT_TRUE(drawnAtom.expired());
    EXPECT_TRUE(drawnBond.expired());
    EXPECT_EQ(picking.size(), 1u);
    EXPECT_EQ(structure->atomAtPoint_viewDistance(picking, 0.0, 0.0, 0.0), nullptr);
}
