/*
 * Exercises TQBond, which joins two atoms and carries a look made of style, colours, material,
 * radius and flags. Bonds refer to their atoms without owning them, so tests that need the ends
 * keep the atoms in local variables or in a holder object for as long as the bond is used. The
 * tests cover where new values come from, what each style number implies, picking with a point,
 * grouping and ordering, and the archive. Several build or change bonds on worker threads to show
 * that bonds with equal values stay independent of each other.
 */
#include "TQBondTestEnvironment.h"

#include "tests/support/ArchiveInspection.h"
#include "tests/support/RecordMatchers.h"

#include "foundation/TQCalibratedRGBColor.h"
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "platform/TQConcurrent.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQUserDefaults.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using TQBondTest = TQBondTestEnvironment;

// The caller must keep the returned pointer: a bond does not hold its atoms, so an atom that
// nobody else owns disappears from the bond.
std::shared_ptr<TQAtom> atomAt(double x, double y, double z, double plotRadius = 0.5,
                               const QString &element = QStringLiteral("O"))
{
    auto atom = TQAtom::create();
    // A single occupant at full occupancy gives the atom one plain element, which the legend tests
    // compare.
    atom->setOccupants(std::make_shared<TQOccupantList>(
        TQOccupantList{TQSiteOccupant::createWithSymbol_occupancy(element, 1.0)}));
    atom->setOrthoCoordinates(VectorRec(x, y, z));
    atom->setPlotRadius(plotRadius);
    return atom;
}

// Either end may be null. An atom created inside the call lives only to the end of the calling
// statement, after which the bond has lost that end.
std::shared_ptr<TQBond> bondBetween(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b,
                                    int32_t style = 1)
{
    auto bond = TQBond::create();
    bond->setAtom1(a);
    bond->setAtom2(b);
    bond->setStyle(style);
    return bond;
}

// Holds atoms and rule strongly, as a structure's archive does.
class BondHolder : public TQCodingObject
{
public:
    // The bond alone would come back without its ends, so the holder supplies the owners that an
    // archive of a whole structure would have.
    TQ_CODING_CLASS(BondHolder)
    std::shared_ptr<TQAtom> atom1;
    std::shared_ptr<TQAtom> atom2;
    std::shared_ptr<TQBondSpecification> rule;
    std::shared_ptr<TQBond> bond;
    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        // Stores the atoms and the rule as objects in their own right, so the references inside
        // the bond have something to resolve to.
        coder.encodeObject(atom1, QStringLiteral("atom1"));
        coder.encodeObject(atom2, QStringLiteral("atom2"));
        coder.encodeObject(rule, QStringLiteral("rule"));
        coder.encodeObject(bond, QStringLiteral("bond"));
    }
    void initWithCoder(TQKeyedUnarchiver &coder) override
    {
        // The decoded atoms and rule land in strong members and so outlive the decoding; the
        // decoded bond can then find them as its ends and its rule.
        atom1 = coder.decodeObjectOfClass<TQAtom>(QStringLiteral("atom1"));
        atom2 = coder.decodeObjectOfClass<TQAtom>(QStringLiteral("atom2"));
        rule = coder.decodeObjectOfClass<TQBondSpecification>(QStringLiteral("rule"));
        bond = coder.decodeObjectOfClass<TQBond>(QStringLiteral("bond"));
    }
};

// The unarchiver is given the list of classes to decode, so the test's own holder has to be added
// to those the bond already names.
TQCodingClassList holderClasses()
{
    TQCodingClassList classes = TQBond::codingClasses();
    classes.push_back(TQCodingClass::of<BondHolder>());
    return classes;
}

} // namespace

// ---- Defaults -------------------------------------------------------------------

TEST_F(TQBondTest, NewBondTakesTheFactoryDefaults)
{
    // The material comes from the structure's defaults, not the bond's.
    EXPECT_EQ(TQBond::factoryDefaults().keys(),
              QStringList({QStringLiteral("BondColor1"), QStringLiteral("BondColor2"), QStringLiteral("BondRadius"),
                           QStringLiteral("BondShowLabel"), QStringLiteral("BondStyle")}));
    auto bond = TQBond::create();
    EXPECT_EQ(bond->style(), 1);
    expectSameColor(bond->color1(), ColorRec(0.5, 0.5, 0.5, 1.0));
    expectSameColor(bond->color2(), ColorRec(1.0, 0.2, 0.2, 1.0));
    const ReflectivityRec material = bond->reflectivity();
    EXPECT_FLOAT_EQ(material.ambient, 0.5f);
    EXPECT_FLOAT_EQ(material.diffuse, 0.9f);
    EXPECT_FLOAT_EQ(material.specular, 0.5f);
    EXPECT_EQ(material.focus, 30);
    EXPECT_DOUBLE_EQ(bond->radius(), 0.2);
    EXPECT_FALSE(bond->showLabel());
    EXPECT_TRUE(bond->isPrimaryBond());
    EXPECT_FALSE(bond->selected());
    // A new bond is not connected to anything; ends and rule have to be set by whoever creates it.
    EXPECT_FALSE(bond->atom1());
    EXPECT_FALSE(bond->atom2());
    EXPECT_FALSE(bond->spec());
}

TEST_F(TQBondTest, ClassValuesFollowTheDefaultsWhenReadAgain)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // The values chosen here all differ from the initial defaults, so an item that is not read
    // again is noticed.
    defaults.setInteger(17, QStringLiteral("BondStyle"));
    defaults.setDouble(0.35, QStringLiteral("BondRadius"));
    defaults.setBool(true, QStringLiteral("BondShowLabel"));
    setColorRecInDictionary(defaults, QStringLiteral("BondColor2"), ColorRec(0.1, 0.2, 0.3, 0.4));
    // Not a colour archive: read as opaque black.
    defaults.setData(QByteArray("not a colour"), QStringLiteral("BondColor1"));

    // A bond made before the values are read again keeps the old ones.
    EXPECT_EQ(TQBond::create()->style(), 1);
    // New bonds take their values from the class, not from the user defaults directly, so the
    // changes above have no effect until this call.
    TQBond::loadDefaults();
    auto bond = TQBond::create();
    EXPECT_EQ(bond->style(), 17);
    EXPECT_DOUBLE_EQ(bond->radius(), 0.35);
    EXPECT_TRUE(bond->showLabel());
    // A bond stores plain colour records, which have no "no colour" state. Unreadable data
    // therefore ends as opaque black, whereas a rule keeps an invalid colour.
    expectSameColor(bond->color1(), ColorRec(0, 0, 0, 1));
    expectSameColor(bond->color2(), ColorRec(0.1, 0.2, 0.3, 0.4));
}

TEST_F(TQBondTest, BondsAndRulesMadeOnWorkerThreadsAllGetTheDefaults)
{
    // As the document reader makes them: one work item per slot.
    std::vector<std::shared_ptr<TQBond>> bonds(2000);
    // Both vectors get their full size before the threads start. Each work item then writes only
    // to its own slot, so no lock is needed; growing a vector inside the loop would be a race.
    std::vector<std::shared_ptr<TQBondSpecification>> rules(2000);
    TQConcurrent::concurrentFor(bonds.size(), [&](std::size_t i) {
        bonds[i] = TQBond::create();
        rules[i] = TQBondSpecification::create();
    });
    for (std::size_t i = 0; i < bonds.size(); ++i) {
        // Assertions that stop at the first wrong bond avoid thousands of repeated failures; the
        // index in the message tells which one it was.
        ASSERT_EQ(bonds[i]->style(), 1) << i;
        ASSERT_EQ(bonds[i]->color2().green, 0.2) << i;
        ASSERT_EQ(bonds[i]->radius(), 0.2) << i;
        ASSERT_EQ(rules[i]->style(), 1) << i;
        ASSERT_TRUE(rules[i]->color1().isValid()) << i;
    }
}

// ---- Style table ---------------------------------------------------------------

TEST_F(TQBondTest, StyleTable)
{
    struct Row {
        int32_t style;
        const char *name;
        bool single, atomColors, thin, doubled, tripled, line;
    };
    const bool N = false;
    const bool Y = true;
    // The single-colour and atom-colour flags exclude each other. Styles with neither, such as 5,
    // 8 and 11, show both bond colours. Style 7 has the name used for numbers outside the table
    // but still has its own flags, atom colours and line, so the name cannot be used to tell
    // whether a style is in the table.
    const Row rows[] = {
        {0, "Bond Style: Blank", N, N, N, N, N, N},
        {1, "Bond Style: Rendered Cylinder", Y, N, N, N, N, N},
        {2, "Bond Style: Line", Y, N, N, N, N, Y},
        {3, "Bond Style: Rendered Dual-Band Cylinder", N, Y, N, N, N, N},
        {4, "Bond Style: Dashed Line", Y, N, N, N, N, Y},
        {5, "Bond Style: Rendered Multi-Band Cylinder", N, N, N, N, N, N},
        {6, "Bond Style: Dotted Line", Y, N, N, N, N, Y},
        {7, "Bond Style: Unknown", N, Y, N, N, N, Y},
        {8, "Bond Style: Multi-Band Line", N, N, N, N, N, Y},
        {9, "Bond Style: Plain Cylinder", Y, N, N, N, N, N},
        {10, "Bond Style: Plain Dual-Band Cylinder", N, Y, N, N, N, N},
        {11, "Bond Style: Plain Multi-Band Cylinder", N, N, N, N, N, N},
        {12, "Bond Style: Striated Cylinder", Y, N, N, N, N, N},
        {13, "Bond Style: Plain Segmented Cylinder", Y, N, N, N, N, N},
        {14, "Bond Style: Plain Dotted Cylinder", Y, N, N, N, N, N},
        {15, "Bond Style: Plain Double Cylinder", Y, N, N, Y, N, N},
        {16, "Bond Style: Plain Triple Cylinder", Y, N, N, N, Y, N},
        {17, "Bond Style: Plain Thin Cylinder", Y, N, Y, N, N, N},
        {18, "Bond Style: Plain Thin Dual-Band Cylinder", N, Y, Y, N, N, N},
        {19, "Bond Style: Plain Thin Multi-Band Cylinder", N, N, Y, N, N, N},
        {20, "Bond Style: Plain Thin Segmented Cylinder", Y, N, Y, N, N, N},
        {21, "Bond Style: Plain Thin Dotted Cylinder", Y, N, Y, N, N, N},
        {22, "Bond Style: Rendered Segmented Cylinder", Y, N, N, N, N, N},
        {23, "Bond Style: Rendered Dotted Cylinder", Y, N, N, N, N, N},
        {24, "Bond Style: Rendered Double Cylinder", Y, N, N, Y, N, N},
        {25, "Bond Style: Rendered Triple Cylinder", Y, N, N, N, Y, N},
        {26, "Bond Style: Rendered Thin Cylinder", Y, N, Y, N, N, N},
        {27, "Bond Style: Rendered Thin Dual-Band Cylinder", N, Y, Y, N, N, N},
        {28, "Bond Style: Rendered Thin Multi-Band Cylinder", N, N, Y, N, N, N},
        {29, "Bond Style: Rendered Thin Segmented Cylinder", Y, N, Y, N, N, N},
        {30, "Bond Style: Rendered Thin Dotted Cylinder", Y, N, Y, N, N, N},
        // Outside the table: unknown, and no flag at all.
        {31, "Bond Style: Unknown", N, N, N, N, N, N},
        {-1, "Bond Style: Unknown", N, N, N, N, N, N},
        {1000, "Bond Style: Unknown", N, N, N, N, N, N},
        {INT_MIN, "Bond Style: Unknown", N, N, N, N, N, N},
        {INT_MAX, "Bond Style: Unknown", N, N, N, N, N, N},
    };
    // One bond is reused for the whole table, so its answers have to follow the current style
    // rather than something remembered from an earlier row.
    auto bond = TQBond::create();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.style);
        bond->setStyle(row.style);
        EXPECT_EQ(TQBond::descriptionForStyle(row.style), QString::fromLatin1(row.name));
        EXPECT_EQ(TQBond::useSingleColorForStyle(row.style), row.single);
        EXPECT_EQ(TQBond::useAtomColorsForStyle(row.style), row.atomColors);
        EXPECT_EQ(bond->isThinCylinderStyle(), row.thin);
        EXPECT_EQ(bond->isDoubleStyle(), row.doubled);
        EXPECT_EQ(bond->isTripleStyle(), row.tripled);
        EXPECT_EQ(bond->isLineStyle(), row.line);
    }
}

TEST_F(TQBondTest, SwappingExchangesColoursUnlessTheStyleIsSingleColoured)
{
    auto a = atomAt(0, 0, 0);
    auto b = atomAt(1, 0, 0);
    const ColorRec first(0.1, 0.2, 0.3, 1.0);
    const ColorRec second(0.9, 0.8, 0.7, 0.5);
    // Covers single-coloured styles (1 and 2), atom-coloured and multi-band ones (3, 5 and 28),
    // and the blank and out-of-table styles (0 and 31). The last two are not single-coloured and
    // therefore exchange their colours too.
    for (int32_t style : {1, 3, 5, 28, 0, 2, 31}) {
        SCOPED_TRACE(style);
        auto bond = bondBetween(a, b, style);
        bond->setColor1(first);
        bond->setColor2(second);
        bond->swapAtoms();
        EXPECT_EQ(bond->atom1(), b);
        EXPECT_EQ(bond->atom2(), a);
        // The ends trade places for each style. A single-coloured style must keep colour 1, since
        // that is the one it shows; exchanging would change how the bond looks.
        const bool exchanged = !TQBond::useSingleColorForStyle(style);
        expectSameColor(bond->color1(), exchanged ? second : first);
        expectSameColor(bond->color2(), exchanged ? first : second);
    }
}

TEST_F(TQBondTest, SortingPutsTheLowerIdentityFirst)
{
    auto a = atomAt(0, 0, 0);
    auto b = atomAt(1, 0, 0);
    // The order is by address. std::less gives a consistent total order even for pointers to
    // unrelated objects, which the built-in comparison does not promise.
    const auto [low, high] = std::less<TQAtom *>()(a.get(), b.get()) ? std::pair(a, b) : std::pair(b, a);

    // Starts in the wrong order, with a style that is not single-coloured, so sorting has to move
    // the red from colour 1 to colour 2 along with the ends.
    auto bond = bondBetween(high, low, 3);
    bond->setColor1(ColorRec(1, 0, 0, 1));
    bond->sortAtoms();
    EXPECT_EQ(bond->atom1(), low);
    EXPECT_EQ(bond->atom2(), high);
    expectSameColor(bond->color2(), ColorRec(1, 0, 0, 1));

    bond->sortAtoms(); // already in order: nothing moves
    EXPECT_EQ(bond->atom1(), low);
    // A second swap would have taken the red back to colour 1, so this shows that sorting a sorted
    // bond leaves it alone.
    expectSameColor(bond->color2(), ColorRec(1, 0, 0, 1));

    // An absent end orders first.
    auto half = bondBetween(low, nullptr);
    half->sortAtoms();
    // The null end moves to the front although the bond was created with its atom first.
    EXPECT_FALSE(half->atom1());
    EXPECT_EQ(half->atom2(), low);
}

// ---- Hit test -----------------------------------------------------------------------

TEST_F(TQBondTest, HitTest)
{
    struct Case {
        const char *what;
        VectorRec a, b;
        double plotRadiusA, plotRadiusB, radius;
        double x, y;
        bool hit;
    };
    const VectorRec origin(0, 0, 0);
    // The test works on the x-y projection, with the part hidden inside each atom's plot radius
    // cut off. For "beside a diagonal", the point (1.6, 1.4) lies 0.2 / sqrt(2), about 0.14, from
    // the axis and within the radius of 0.2. For "beyond an edge point", the visible part runs
    // from x 0.5 to 1.5, and x 2.4 is about 1.9 from the near edge point, more than the length of
    // 1. An end-on bond has no projected length and cannot be hit.
    const Case cases[] = {
        // Horizontal bond; the visible part runs from x 0.5 to 3.5.
        {"on the axis", origin, VectorRec(4, 0, 0), 0.5, 0.5, 0.2, 2.0, 0.0, true},
        {"near the axis", origin, VectorRec(4, 0, 0), 0.5, 0.5, 0.2, 2.0, 0.15, true},
        {"inside a sphere", origin, VectorRec(4, 0, 0), 0.5, 0.5, 0.2, 0.3, 0.05, false},
        {"beyond the radius", origin, VectorRec(4, 0, 0), 0.5, 0.5, 0.2, 2.0, 0.25, false},
        // The box grows from its lower corner: below the axis is outside it.
        {"below a horizontal axis", origin, VectorRec(4, 0, 0), 0.5, 0.5, 0.2, 2.0, -0.05, false},
        // Vertical bond: the box is still r wide, to the right of the axis.
        {"right of a vertical axis", origin, VectorRec(0, 4, 0), 0.5, 0.5, 0.3, 0.29, 2.0, true},
        {"past the widened box", origin, VectorRec(0, 4, 0), 0.5, 0.5, 0.3, 0.31, 2.0, false},
        {"left of a vertical axis", origin, VectorRec(0, 4, 0), 0.5, 0.5, 0.3, -0.1, 2.0, false},
        // Short visible part with a thick bond: inside the box and within r
        // of the axis line, but farther from the near edge point than the
        // edge points are apart.
        {"beyond an edge point", origin, VectorRec(2, 0, 0), 0.5, 0.5, 2.0, 2.4, 0.1, false},
        {"between the edge points", origin, VectorRec(2, 0, 0), 0.5, 0.5, 2.0, 1.0, 0.5, true},
        // Diagonal bond.
        {"beside a diagonal", origin, VectorRec(3, 3, 1), 0.5, 0.5, 0.2, 1.6, 1.4, true},
        {"far from a diagonal", origin, VectorRec(3, 3, 1), 0.5, 0.5, 0.2, 2.6, 0.4, false},
        // End-on: both atoms at the same x and y.
        {"end-on, at the centre", VectorRec(1, 1, 0), VectorRec(1, 1, 5), 0.5, 0.5, 0.2, 1.0, 1.0, false},
        {"end-on, off the centre", VectorRec(1, 1, 0), VectorRec(1, 1, 5), 0.5, 0.5, 0.2, 1.05, 1.05, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The atoms stay in local variables until the check is done; otherwise the bond would have
        // no ends and each case would miss.
        auto a = atomAt(c.a.x, c.a.y, c.a.z, c.plotRadiusA);
        auto b = atomAt(c.b.x, c.b.y, c.b.z, c.plotRadiusB);
        auto bond = bondBetween(a, b);
        bond->setRadius(c.radius);
        EXPECT_EQ(bond->containsPoint(c.x, c.y), c.hit);
    }
}

TEST_F(TQBondTest, EveryPointOnTheAxisBetweenTheSpheresHits)
{
    // Oblique bonds, where rounding of the triangle's sides puts the cosine
    // of a point on the axis just past 1.
    const VectorRec ends[] = {VectorRec(3.0, 1.7, 0.0), VectorRec(-2.3, 5.1, 1.0), VectorRec(0.7, -0.3, 0.0),
                              VectorRec(10.1, 10.3, 0.0)};
    for (const VectorRec &end : ends) {
        auto a = atomAt(0.1, 0.2, 0.0, 0.4);
        auto b = atomAt(end.x, end.y, end.z, 0.3);
        auto bond = bondBetween(a, b);
        // A thin bond leaves little room around the axis, so a point rejected because of rounding
        // is not hidden by a generous radius.
        bond->setRadius(0.05);
        // Only x and y count for the length, as the plot radii are taken off the projected bond;
        // the z of the far atom is left out on purpose.
        const double length = std::hypot(end.x - 0.1, end.y - 0.2);
        const double ux = (end.x - 0.1) / length;
        const double uy = (end.y - 0.2) / length;
        // Start and stop are the plot radii of the two atoms, 0.4 and 0.3, measured along the
        // axis. For the first end the projected length is about 3.265, so the visible part runs
        // from 0.4 to about 2.965.
        const double start = 0.4;
        const double stop = length - 0.3;
        // Steps through 199 points strictly inside the visible part. The two limits are left out,
        // because there rounding alone would decide between hit and miss.
        for (int i = 1; i < 200; ++i) {
            const double along = start + (stop - start) * i / 200.0;
            const double x = 0.1 + ux * along;
            const double y = 0.2 + uy * along;
            ASSERT_TRUE(bond->containsPoint(x, y)) << "end (" << end.x << ", " << end.y << ") at " << along;
        }
    }
}

TEST_F(TQBondTest, HiddenOrMissingAtomsAreNeverHit)
{
    auto a = atomAt(0, 0, 0);
    auto b = atomAt(4, 0, 0);
    auto bond = bondBetween(a, b);
    // Confirms that this point is a hit first, so the misses below can only come from the hidden
    // or released atom.
    ASSERT_TRUE(bond->containsPoint(2.0, 0.0));
    b->setVisible(false);
    EXPECT_FALSE(bond->containsPoint(2.0, 0.0));
    b->setVisible(true);
    // Releases the only owner of the atom; the bond's reference does not keep it alive, so the end
    // is gone at once.
    b.reset();
    EXPECT_FALSE(bond->containsPoint(2.0, 0.0));
}

// ---- Legend grouping ----------------------------------------------------------------

TEST_F(TQBondTest, LegendGroupsTheSameElementPairInEitherOrder)
{
    auto o = atomAt(0, 0, 0, 0.5, QStringLiteral("O"));
    auto si = atomAt(1, 0, 0, 0.5, QStringLiteral("Si"));
    auto o2 = atomAt(2, 0, 0, 0.5, QStringLiteral("O"));
    auto si2 = atomAt(3, 0, 0, 0.5, QStringLiteral("Si"));
    auto al = atomAt(4, 0, 0, 0.5, QStringLiteral("Al"));

    // The two bonds name the pair in opposite order and share no atom; only the elements can make
    // them match.
    auto oSi = bondBetween(o, si);
    auto siO = bondBetween(si2, o2);
    EXPECT_TRUE(oSi->shouldHaveSamePreviewAsBond(siO.get()));
    EXPECT_TRUE(siO->shouldHaveSamePreviewAsBond(oSi.get()));

    // Colour 2 does not show in a single-coloured style.
    siO->setColor2(ColorRec(0, 1, 0, 1));
    EXPECT_TRUE(oSi->shouldHaveSamePreviewAsBond(siO.get()));
    // Within 0.1 of colour 1 is the same colour; alpha is ignored.
    siO->setColor1(ColorRec(0.55, 0.45, 0.59, 0.2));
    // The differences are 0.05, 0.05 and 0.09, each below 0.1, and the very different alpha of 0.2
    // has no influence.
    EXPECT_TRUE(oSi->shouldHaveSamePreviewAsBond(siO.get()));
    siO->setColor1(ColorRec(0.5, 0.5, 0.61, 1.0));
    // Blue alone differs by 0.11. One channel outside the tolerance is enough to separate the
    // bonds.
    EXPECT_FALSE(oSi->shouldHaveSamePreviewAsBond(siO.get()));

    EXPECT_FALSE(oSi->shouldHaveSamePreviewAsBond(bondBetween(o, al).get()));
    // Same elements and same default colours, but style 9 against style 1: bonds of different
    // styles never share a legend entry.
    EXPECT_FALSE(oSi->shouldHaveSamePreviewAsBond(bondBetween(si2, o2, 9).get()));
    EXPECT_FALSE(oSi->shouldHaveSamePreviewAsBond(nullptr));
}

TEST_F(TQBondTest, LegendComparesAtomColoursCrosswiseAndBondColoursInPlace)
{
    const ColorRec red(1, 0, 0, 1);
    const ColorRec blue(0, 0, 1, 1);
    auto o = atomAt(0, 0, 0, 0.5, QStringLiteral("O"));
    auto si = atomAt(1, 0, 0, 0.5, QStringLiteral("Si"));
    auto o2 = atomAt(2, 0, 0, 0.5, QStringLiteral("O"));
    auto si2 = atomAt(3, 0, 0, 0.5, QStringLiteral("Si"));
    o->setColor(red);
    o2->setColor(red);
    si->setColor(blue);
    si2->setColor(blue);

    // Style 3 draws in the atoms' colours: they match crosswise.
    auto oSi = bondBetween(o, si, 3);
    auto siO = bondBetween(si2, o2, 3);
    EXPECT_TRUE(oSi->shouldHaveSamePreviewAsBond(siO.get()));
    // Raises green from 0 to 0.5 on one silicon atom, well past the tolerance, so the matching
    // elements no longer suffice.
    si2->setColor(ColorRec(0, 0.5, 1, 1));
    EXPECT_FALSE(oSi->shouldHaveSamePreviewAsBond(siO.get()));

    // Style 5 draws in both bond colours: compared position by position.
    auto banded1 = bondBetween(o, si, 5);
    auto banded2 = bondBetween(si2, o2, 5);
    banded1->setColor1(red);
    banded1->setColor2(blue);
    banded2->setColor1(red);
    banded2->setColor2(blue);
    EXPECT_TRUE(banded1->shouldHaveSamePreviewAsBond(banded2.get()));
    banded2->setColor1(blue);
    banded2->setColor2(red);
    // The atoms of this bond are in reverse order, yet its reversed colours do not match: for the
    // bond's own colours the position decides, not the element.
    EXPECT_FALSE(banded1->shouldHaveSamePreviewAsBond(banded2.get()));
}

// ---- Geometry, tests and orderings -------------------------------------------------

TEST_F(TQBondTest, LengthAndEndsFollowTheAtomsLifetime)
{
    auto a = atomAt(1, 2, 3);
    auto b = atomAt(4, 6, 3);
    auto stranger = atomAt(0, 0, 0);
    auto bond = bondBetween(a, b);
    // The atoms differ by 3, 4 and 0, which gives a length of exactly 5.
    EXPECT_DOUBLE_EQ(bond->length(), 5.0);
    EXPECT_TRUE(bond->hasValidAtoms());
    EXPECT_TRUE(bond->hasVisibleAtoms());
    EXPECT_TRUE(bond->containsAtom(b.get()));
    EXPECT_FALSE(bond->containsAtom(stranger.get()));
    // A null query must not count as an end, even though an end that has been released reads as
    // null as well.
    EXPECT_FALSE(bond->containsAtom(nullptr));
    EXPECT_EQ(bond->partnerForAtom(a.get()), b);
    EXPECT_EQ(bond->partnerForAtom(b.get()), a);
    // An atom that does not belong to the bond has no partner, rather than being given one of the
    // ends.
    EXPECT_FALSE(bond->partnerForAtom(stranger.get()));

    b->setVisible(false);
    // Both atoms still exist; hiding one affects visibility only, not the validity of the ends.
    EXPECT_FALSE(bond->hasVisibleAtoms());

    a.reset(); // the structure lets go of the first atom
    EXPECT_FALSE(bond->atom1());
    // The length is taken from the atoms on request, so it drops to 0 once an end is gone instead
    // of keeping the old 5.
    EXPECT_EQ(bond->length(), 0.0);
    EXPECT_FALSE(bond->hasValidAtoms());
    // The remaining atom gets a null partner, so callers have to check the result before using it.
    EXPECT_FALSE(bond->partnerForAtom(b.get()));
    // Picking never meets such a bond, but asking is safe: the gone end
    // counts as the origin.
    EXPECT_THAT(bond->centroid(), VectorEq(VectorRec(2, 3, 1.5)));
    // With the lost end counted as the origin, the height is the mean of 0 and 3.
    EXPECT_DOUBLE_EQ(bond->zOrthoCoordinate(), 1.5);
    EXPECT_FALSE(bond->containsPoint(2, 3));
}

TEST_F(TQBondTest, ConnectsSitesInEitherOrder)
{
    auto siteA = TQSite::create();
    auto siteB = TQSite::create();
    auto siteC = TQSite::create();
    auto a = atomAt(0, 0, 0);
    auto b = atomAt(1, 0, 0);
    a->setSite(siteA);
    b->setSite(siteB);
    auto bond = bondBetween(a, b);
    EXPECT_TRUE(bond->connectsSite_toSite(siteA.get(), siteB.get()));
    EXPECT_TRUE(bond->connectsSite_toSite(siteB.get(), siteA.get()));
    EXPECT_FALSE(bond->connectsSite_toSite(siteA.get(), siteC.get()));
    // Each site must be met by a different end; one end at site A does not make the bond connect A
    // with itself.
    EXPECT_FALSE(bond->connectsSite_toSite(siteA.get(), siteA.get()));

    // The first atom without a site connects nothing.
    auto loose = bondBetween(atomAt(0, 0, 0), b);
    EXPECT_FALSE(loose->connectsSite_toSite(nullptr, siteB.get()));
}

TEST_F(TQBondTest, Orderings)
{
    auto a = atomAt(0, 0, 0);
    auto b = atomAt(1, 0, 0);
    auto c = atomAt(3, 0, 0);
    auto shortBond = bondBetween(a, b);
    auto longBond = bondBetween(a, c);
    // Lengths are 2 apart here: 3 for the long bond and 1 for the short one. This ordering puts
    // longer bonds first, so the long one answers -1; the ascending variant reverses that.
    EXPECT_EQ(longBond->compareByLength(shortBond.get()), -1);
    EXPECT_EQ(shortBond->compareByLength(longBond.get()), 1);
    EXPECT_EQ(shortBond->compareByLengthAscending(longBond.get()), -1);
    // The same two atoms in opposite order give the same length and therefore a tie.
    EXPECT_EQ(shortBond->compareByLengthAscending(bondBetween(b, a).get()), 0);
    EXPECT_EQ(shortBond->compareByLength(nullptr), 1);

    // Identity orders, an absent one first.
    auto noFirst = bondBetween(nullptr, b);
    // The bond without a first atom is smaller, so incomplete bonds collect at the front of a
    // sorted list.
    EXPECT_EQ(noFirst->compareByAtom1(shortBond.get()), -1);
    EXPECT_EQ(shortBond->compareByAtom1(noFirst.get()), 1);
    EXPECT_EQ(shortBond->compareByAtom1(longBond.get()), 0);
    // Addresses differ from run to run, so the expected sign is computed from the two atoms
    // instead of being written down.
    EXPECT_EQ(shortBond->compareByAtom2(longBond.get()), std::less<TQAtom *>()(b.get(), c.get()) ? -1 : 1);
    auto rule = TQBondSpecification::create();
    longBond->setSpec(rule);
    // The short bond has no rule, and an absent rule orders before any existing one, as absent
    // atoms do.
    EXPECT_EQ(shortBond->compareByBondSpecification(longBond.get()), -1);
    EXPECT_EQ(longBond->compareByBondSpecification(shortBond.get()), 1);
}

TEST_F(TQBondTest, LabelOrderIsNatural)
{
    // Each atom gets the same place and element, so the label is the only thing that can order
    // these bonds.
    const auto labelled = [](const char *label) {
        auto atom = atomAt(0, 0, 0);
        atom->setLabel(QString::fromLatin1(label));
        return atom;
    };
    auto si1 = labelled("Si1");
    auto o2 = labelled("O2");
    auto o12 = labelled("O12");
    auto bond2 = bondBetween(si1, o2);
    auto bond12 = bondBetween(si1, o12);
    // The digits are compared as numbers: 2 comes before 12. Character by character "O12" would
    // come first, because "1" precedes "2".
    EXPECT_EQ(bond2->compareByAtomLabels(bond12.get()), -1);
    EXPECT_EQ(bond12->compareByAtomLabels(bond2.get()), 1);
    // Upper and lower case count as equal. The new atom and bond are temporaries, but they live
    // until the whole comparison has been evaluated.
    EXPECT_EQ(bond2->compareByAtomLabels(bondBetween(si1, labelled("o2")).get()), 0);
    // The first atom's label decides before the second is looked at: "O12" comes before "Si1",
    // although the second label "Si1" would come after "O2".
    EXPECT_EQ(bondBetween(o12, si1)->compareByAtomLabels(bond2.get()), -1);
    // Any absent atom makes them equal.
    EXPECT_EQ(bond2->compareByAtomLabels(bondBetween(si1, nullptr).get()), 0);
}

TEST_F(TQBondTest, SelectionHeightAndCentroid)
{
    auto a = atomAt(0, 2, 1);
    auto b = atomAt(4, 0, 3);
    auto bond = bondBetween(a, b);
    // The height is the mean of the two atoms' z values, (1 + 3) / 2 = 2, and the centroid
    // averages x and y in the same way.
    EXPECT_DOUBLE_EQ(bond->zOrthoCoordinate(), 2.0);
    EXPECT_THAT(bond->centroid(), VectorEq(VectorRec(2, 1, 2)));

    auto nearer = atomAt(0, 0, 5);
    // The atom at z 5 is higher than the bond at 2 and goes first in a descending order, so the
    // bond answers 1. Atoms and bonds can be compared with each other here.
    EXPECT_EQ(bond->compareByZDescending(nearer.get()), 1);
    EXPECT_EQ(bond->compareByZDescending(atomAt(0, 0, -1).get()), -1);
    // Using one atom for both ends puts the bond's height exactly at that atom's z of 2, which
    // gives a tie.
    auto level = atomAt(0, 0, 2);
    EXPECT_EQ(bond->compareByZDescending(bondBetween(level, level).get()), 0);
}

// ---- Copying, stereo, text ------------------------------------------------------------

TEST_F(TQBondTest, CopyKeepsEveryValueAndTheSameEnds)
{
    auto a = atomAt(0, 0, 0);
    auto b = atomAt(1, 0, 0);
    auto rule = TQBondSpecification::create();
    auto bond = bondBetween(a, b, 24);
    // The values from here on differ from those of a new bond, so one that the copy fails to take
    // over would show its default.
    bond->setSpec(rule);
    bond->setColor1(ColorRec(0.1, 0.2, 0.3, 0.4));
    bond->setColor2(ColorRec(0.5, 0.6, 0.7, 0.8));
    bond->setReflectivity(reflectivityRecMake(0.1, 0.2, 0.3, 7));
    bond->setShowLabel(true);
    bond->setIsPrimaryBond(false);
    bond->setSelected(true);
    bond->setRadius(0.33);

    auto copy = bond->copyWithZone();
    EXPECT_NE(copy, bond);
    // The copy refers to the same atoms and the same rule; only the bond itself is duplicated.
    EXPECT_EQ(copy->atom1(), a);
    EXPECT_EQ(copy->atom2(), b);
    EXPECT_EQ(copy->spec(), rule);
    EXPECT_EQ(copy->style(), 24);
    expectSameColor(copy->color1(), bond->color1());
    expectSameColor(copy->color2(), bond->color2());
    EXPECT_EQ(copy->reflectivity().focus, 7);
    EXPECT_DOUBLE_EQ(copy->reflectivity().specular, 0.3);
    EXPECT_TRUE(copy->showLabel());
    EXPECT_FALSE(copy->isPrimaryBond());
    EXPECT_TRUE(copy->selected());
    EXPECT_DOUBLE_EQ(copy->radius(), 0.33);

    // Copying from null yields a bond with zeroed values, not one with the class defaults:
    // material, radius and primary flag are all cleared.
    auto blank = TQBond::createWithBond(nullptr);
    expectSameColor(blank->color1(), ColorRec());
    EXPECT_EQ(blank->reflectivity().focus, 0);
    EXPECT_FALSE(blank->isPrimaryBond());
    EXPECT_EQ(blank->radius(), 0.0);
}

TEST_F(TQBondTest, RedBlueStereoRestoresTheColoursExactly)
{
    auto bond = TQBond::create();
    const ColorRec first(0.2, 0.7, 0.3, 0.9);
    const ColorRec second(0.9, 0.1, 0.6, 1.0);
    bond->setColor1(first);
    bond->setColor2(second);

    bond->optimizeForRedBlueStereo(true);
    // Each channel becomes the same weighted sum of red, green and blue: 0.06 + 0.413 + 0.033 =
    // 0.506 for the first colour. Alpha is not part of the sum and stays at 0.9.
    const double grey1 = 0.3 * 0.2 + 0.59 * 0.7 + 0.11 * 0.3;
    expectSameColor(bond->color1(), ColorRec(grey1, grey1, grey1, 0.9));
    EXPECT_DOUBLE_EQ(bond->color2().red, 0.3 * 0.9 + 0.59 * 0.1 + 0.11 * 0.6);
    // Takes back the colours saved before the conversion. They could not be computed from the
    // grey, which has lost the separate channels.
    bond->restoreFromRedBlueStereo();
    expectSameColor(bond->color1(), first);
    expectSameColor(bond->color2(), second);

    bond->optimizeForRedBlueStereo(false);
    const ColorRec remapped = bond->color1();
    // Only a change in at least one channel is required of the other mode, not particular values.
    EXPECT_TRUE(remapped.red != first.red || remapped.green != first.green || remapped.blue != first.blue);
    EXPECT_EQ(remapped.alpha, first.alpha);
    bond->restoreFromRedBlueStereo();
    expectSameColor(bond->color1(), first);
    expectSameColor(bond->color2(), second);
}

TEST_F(TQBondTest, BondsMadeAlikeChangeOneAtATime)
{
    // Copies of one bond, and bonds given the same values, start alike; a
    // change to any of them, from any thread, reaches that bond alone.
    auto rule = TQBondSpecification::create();
    // Both atoms are temporaries and are gone after this statement; the test looks at the look and
    // the rule, which do not depend on them.
    auto original = bondBetween(atomAt(0, 0, 0), atomAt(1, 0, 0), 3);
    original->setSpec(rule);
    original->setColor1(ColorRec(0.1, 0.2, 0.3, 1.0));
    original->setColor2(ColorRec(0.4, 0.5, 0.6, 1.0));
    std::vector<std::shared_ptr<TQBond>> bonds;
    for (int i = 0; i < 64; ++i) {
        // Odd entries are copies of the original, even ones are new bonds given its appearance.
        // Both ways of making equal bonds therefore take part in the concurrent changes.
        bonds.push_back(i % 2 ? original->copyWithZone() : TQBond::create());
        if (i % 2 == 0)
            bonds.back()->setAppearance(original->appearance());
    }
    // Each work item changes only its own bond, with one of four kinds of change picked by the
    // index. Values still shared between equal bonds have to be separated before they are written,
    // or neighbours would change as well.
    TQConcurrent::concurrentFor(bonds.size(), [&](std::size_t i) {
        TQBond &bond = *bonds[i];
        switch (i % 4) {
        case 0: bond.setSelected(true); break;
        case 1: bond.setColor1(ColorRec(double(i) / 64.0, 0, 0, 1)); break;
        case 2: bond.optimizeForRedBlueStereo(true); break;
        default: bond.setSpec(nullptr); break;
        }
    });
    for (std::size_t i = 0; i < bonds.size(); ++i) {
        const TQBond &bond = *bonds[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bond.selected(), i % 4 == 0);
        // Only entries with remainder 3 cleared their rule; the others still hold the original's.
        EXPECT_EQ(bond.spec(), i % 4 == 3 ? nullptr : rule);
        EXPECT_EQ(bond.style(), 3);
        // The stereo bonds show the grey of (0.4, 0.5, 0.6): 0.12 + 0.295 + 0.066 = 0.481. For the
        // first colour (0.1, 0.2, 0.3) it is 0.03 + 0.118 + 0.033 = 0.181.
        expectSameColor(bond.color2(), i % 4 == 2 ? ColorRec(0.481, 0.481, 0.481, 1.0) : ColorRec(0.4, 0.5, 0.6, 1.0));
        expectSameColor(bond.color1(), i % 4 == 1   ? ColorRec(double(i) / 64.0, 0, 0, 1)
                                       : i % 4 == 2 ? ColorRec(0.181, 0.181, 0.181, 1.0)
                                                    : ColorRec(0.1, 0.2, 0.3, 1.0));
    }
    // The bond that was copied from must come through the concurrent changes untouched.
    EXPECT_FALSE(original->selected());
    expectSameColor(original->color1(), ColorRec(0.1, 0.2, 0.3, 1.0));

    // A copy made during a stereo frame takes the shown colours, not the
    // saved ones: restoring it gives what a bond that never saved holds.
    auto copy = bonds[2]->copyWithZone();
    expectSameColor(copy->color1(), bonds[2]->color1());
    copy->restoreFromRedBlueStereo();
    // Restoring without an earlier save overwrites the colours with empty records, so a restore
    // belongs only after a conversion of the same bond.
    expectSameColor(copy->color1(), ColorRec());
    // Every bond turned alike comes back to its own colours, twice over.
    for (int frame = 0; frame < 2; ++frame) {
        // Starts at 2 in steps of 4 to visit exactly the bonds converted by the concurrent loop.
        // The first pass only restores them; the second converts them again in the other mode and
        // restores once more, so a save must work repeatedly.
        for (std::size_t i = 2; i < bonds.size(); i += 4) {
            if (frame > 0)
                bonds[i]->optimizeForRedBlueStereo(false);
            bonds[i]->restoreFromRedBlueStereo();
            expectSameColor(bonds[i]->color1(), ColorRec(0.1, 0.2, 0.3, 1.0));
            expectSameColor(bonds[i]->color2(), ColorRec(0.4, 0.5, 0.6, 1.0));
        }
    }
}

TEST_F(TQBondTest, ValuesSetWithARuleApartTakeThatRule)
{
    // As the document reader sets them, from many threads at once: each bond
    // ends with its own rule (or none) and its own values, whatever rule the
    // values held and whatever record a neighbour shared.
    const std::shared_ptr<TQBondSpecification> rules[] = {TQBondSpecification::create(),
                                                          TQBondSpecification::create(), nullptr};
    TQBondAppearance values = TQBond::create()->appearance();
    // The shared values carry a rule of their own, so a bond that kept it instead of the rule
    // passed beside it would be noticed.
    values.spec = rules[1];
    std::vector<std::shared_ptr<TQBond>> bonds(300);
    TQConcurrent::concurrentFor(bonds.size(), [&](std::size_t i) {
        // Each work item edits a private copy; writing the style into the shared values would be a
        // race between the threads.
        TQBondAppearance own = values;
        own.style = int32_t(i % 5 == 0 ? 7 : 1);
        bonds[i] = TQBond::create();
        // The separate rule wins over the one inside the values. Item 5, for example, takes entry
        // 5 % 3 = 2, a null rule, together with style 7.
        bonds[i]->setAppearance_spec(own, rules[i % 3]);
    });
    for (std::size_t i = 0; i < bonds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bonds[i]->spec(), rules[i % 3]);
        EXPECT_EQ(bonds[i]->style(), i % 5 == 0 ? 7 : 1);
        expectSameColor(bonds[i]->color1(), values.color1);
        EXPECT_DOUBLE_EQ(bonds[i]->radius(), values.radius);
    }
    // A bond changed afterwards changes alone.
    bonds[3]->setStyle(2);
    // Bonds 3 and 6 were made with the same rule and the same values, as both indexes divide by 3
    // and neither by 5. They are thus a pair where a shared record would carry the change across.
    EXPECT_EQ(bonds[6]->style(), 1);
    EXPECT_EQ(bonds[6]->spec(), rules[0]);
}

TEST_F(TQBondTest, ColourObjects)
{
    auto bond = TQBond::create();
    bond->setColor1Object(QColor::fromRgbF(0.0f, 0.6f, 1.0f, 1.0f));
    EXPECT_NEAR(bond->color1().green, 0.6, 1e-4);
    bond->setColor2Object(QColor());
    // Setting an invalid colour object stores opaque black, because the colour record cannot
    // express the absence of a colour.
    expectSameColor(bond->color2(), ColorRec(0, 0, 0, 1));
    EXPECT_NEAR(bond->color1Object().blueF(), 1.0, 1e-6);
}

TEST_F(TQBondTest, Description)
{
    auto a = atomAt(0, 0, 0);
    a->setLabel(QStringLiteral("Si1"));
    // Placed so that the distance is a plain 5 from a 3-4-5 triangle, printed with four decimals
    // while the coordinates get three.
    auto b = atomAt(3, 4, 0);
    b->setLabel(QStringLiteral("O2"));
    auto bond = bondBetween(a, b, 3);
    EXPECT_EQ(bond->description(),
              QStringLiteral("\nBond from Si1 at {0.000, 0.000, 0.000 Å} to O2 at {3.000, 4.000, 0.000 Å}. "
                             "Distance = 5.0000 Å; Bond style = 3; isPrimary = 1; selected = 0"));
    // An absent end is described with a placeholder name at the origin, so a bond can be described
    // before both ends are set.
    auto half = bondBetween(nullptr, b);
    EXPECT_TRUE(half->description().startsWith(QStringLiteral("\nBond from (undefined) at {0.000, 0.000, 0.000 Å}")));
}

// ---- Archive ------------------------------------------------------------------------------

TEST_F(TQBondTest, ArchiveKeysInOrder)
{
    auto holder = std::make_shared<BondHolder>();
    // The holder owns the atoms while the archive is written; the bond would otherwise lose them
    // after these statements.
    holder->atom1 = atomAt(0, 0, 0);
    holder->atom2 = atomAt(1, 0, 0);
    holder->bond = bondBetween(holder->atom1, holder->atom2);
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(holder);
    // The rule's key is written even though this bond has none. Colours and material are stored as
    // one number per component, not as objects, and the order of the keys is part of the
    // comparison.
    const QStringList expected = {
        QStringLiteral("spec"), QStringLiteral("atom1"), QStringLiteral("atom2"), QStringLiteral("style"),
        QStringLiteral("color1.red"), QStringLiteral("color1.green"), QStringLiteral("color1.blue"),
        QStringLiteral("color1.alpha"), QStringLiteral("color2.red"), QStringLiteral("color2.green"),
        QStringLiteral("color2.blue"), QStringLiteral("color2.alpha"), QStringLiteral("reflectivity.ambient"),
        QStringLiteral("reflectivity.diffuse"), QStringLiteral("reflectivity.specular"),
        QStringLiteral("reflectivity.focus"), QStringLiteral("showLabel"), QStringLiteral("isPrimaryBond"),
        QStringLiteral("selected"), QStringLiteral("radius")};
    EXPECT_EQ(archivedKeysOfClass(archive, QStringLiteral("TQBond")), expected);
}

TEST_F(TQBondTest, ArchiveRoundTripKeepsEndsHeldElsewhere)
{
    // Holds the atoms and the rule next to the bond, so that after decoding the bond's references
    // can be compared with the objects they should point to.
    auto holder = std::make_shared<BondHolder>();
    holder->atom1 = atomAt(0, 0, 0);
    holder->atom1->setLabel(QStringLiteral("Fe1"));
    holder->atom2 = atomAt(2, 0, 0);
    holder->rule = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(
        QStringLiteral("Fe"), QStringLiteral("O"), 1.5, 2.5);
    holder->bond = bondBetween(holder->atom1, holder->atom2, 27);
    holder->bond->setSpec(holder->rule);
    // These fractions are exact in binary, so the comparison after the round trip does not depend
    // on rounding.
    holder->bond->setColor1(ColorRec(0.125, 0.25, 0.375, 0.5));
    holder->bond->setReflectivity(reflectivityRecMake(0.3, 0.6, 0.9, 12));
    holder->bond->setIsPrimaryBond(false);
    holder->bond->setSelected(true);
    holder->bond->setRadius(0.15);
    // Stereo colours are never stored.
    holder->bond->optimizeForRedBlueStereo(true);
    // Restored before the archive is made, so the set colours and not the grey ones are what is
    // written.
    holder->bond->restoreFromRedBlueStereo();

    QString error;
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<BondHolder>(
        TQKeyedArchiver::archivedDataWithRootObject(holder), holderClasses(), &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    const std::shared_ptr<TQBond> bond = decoded->bond;
    // Compares pointers: the bond must refer to the very atom the decoded holder owns, not to a
    // second atom with equal contents.
    EXPECT_EQ(bond->atom1(), decoded->atom1);
    EXPECT_EQ(bond->atom2(), decoded->atom2);
    EXPECT_EQ(bond->spec(), decoded->rule);
    EXPECT_EQ(bond->atom1()->label(), QStringLiteral("Fe1"));
    EXPECT_EQ(bond->style(), 27);
    expectSameColor(bond->color1(), ColorRec(0.125, 0.25, 0.375, 0.5));
    expectSameColor(bond->color2(), holder->bond->color2());
    EXPECT_DOUBLE_EQ(bond->reflectivity().diffuse, 0.6);
    EXPECT_EQ(bond->reflectivity().focus, 12);
    EXPECT_FALSE(bond->isPrimaryBond());
    EXPECT_TRUE(bond->selected());
    EXPECT_FALSE(bond->showLabel());
    EXPECT_DOUBLE_EQ(bond->radius(), 0.15);
    // The length needs both decoded atoms with their positions, so this checks the ends once more
    // through the coordinates 0 and 2.
    EXPECT_DOUBLE_EQ(bond->length(), 2.0);
}

TEST_F(TQBondTest, ArchiveAloneDropsTheEndsAndTakesNoDefaults)
{
    auto a = atomAt(0, 0, 0);
    auto b = atomAt(1, 0, 0);
    auto bond = bondBetween(a, b);
    // The bond is the root here and nothing else in the archive owns the atoms. Both are still
    // alive in the test, yet the decoded bond ends up without them.
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(bond);
    // Without colours, material and radius the decoder leaves zeros.
    const QByteArray stripped = archiveWithObjectOfClassEdited(archive, QStringLiteral("TQBond"), [](QCborMap &object) {
        // The keys of colour 2 are left in place as a contrast: it must come back as stored, while
        // the removed values turn into zeros.
        for (const char *key : {"color1.red", "color1.green", "color1.blue", "color1.alpha", "radius", "style",
                                "isPrimaryBond", "reflectivity.focus"})
            object.remove(QString::fromLatin1(key));
    });
    QString error;
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQBond>(stripped, TQBond::codingClasses(), &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    EXPECT_FALSE(decoded->atom1());
    EXPECT_FALSE(decoded->atom2());
    EXPECT_FALSE(decoded->spec());
    expectSameColor(decoded->color1(), ColorRec());
    expectSameColor(decoded->color2(), ColorRec(1.0, 0.2, 0.2, 1.0));
    EXPECT_EQ(decoded->radius(), 0.0);
    // Zero is the blank style, whereas a newly created bond has style 1. An incomplete document is
    // thus not completed from the user's current settings.
    EXPECT_EQ(decoded->style(), 0);
    EXPECT_FALSE(decoded->isPrimaryBond());
    EXPECT_EQ(decoded->reflectivity().focus, 0);
}
