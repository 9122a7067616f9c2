/*
 * Checks the lists a structure derives from its atoms, bonds and bond rules: element symbols,
 * colours and radii, visible atoms and bonds, labels, and primary and secondary rules. The tests
 * fill the fixture's structure through its setters, query it, and often refill it, so an answer
 * must follow the newest input. Several cases pin how a missing result is told: an empty list, a
 * null pointer, an invalid colour or a false return. The last test resets colours and watches the
 * notification centre for the redraw request.
 */
#include "tests/structure/StructureQueryTestSupport.h"

#include "model/TQBondSpecification.h"
#include "model/TQElement.h"
#include "model/TQSiteOccupant.h"
#include "platform/TQNotificationCenter.h"
#include "tests/support/RecordMatchers.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

namespace {

using TQStructureElementListsTest = StructureQueryTest;

// Colour and radius are set after the element, so they replace whatever initialisation gave the
// atom.
std::shared_ptr<TQAtom> colouredAtom(const char *symbol, ColorRec color, double radius, double occupancy = 1.0)
{
    auto made = TQAtom::create();
    made->initWithElement_occupancy(symbol, occupancy);
    made->setColor(color);
    made->setRadius(radius);
    return made;
}

// Dereferences the array unchecked, so a caller has to assert that it is non-null first.
QStringList symbolsOf(const TQObjectArrayRef<TQElement> &elements)
{
    QStringList symbols;
    for (const std::shared_ptr<TQElement> &element : *elements)
        symbols.append(element->symbol());
    return symbols;
}

TEST_F(TQStructureElementListsTest, StructureWithoutAtoms)
{
    // The first pass runs before any atoms are set, the second after an empty array is set; both
    // must give the same answers.
    for (const bool emptyArray : {false, true}) {
        if (emptyArray)
            setAtoms({});
        EXPECT_TRUE(structure->arrayOfElementSymbols().isEmpty());
        // Asserted because the next line dereferences it: without atoms the list is empty but
        // still exists.
        ASSERT_TRUE(structure->arrayOfElements());
        EXPECT_TRUE(structure->arrayOfElements()->empty());
        ASSERT_TRUE(structure->visibleAtoms());
        EXPECT_TRUE(structure->visibleAtoms()->empty());
        EXPECT_EQ(structure->numVisibleAtoms(), 0);
        EXPECT_TRUE(structure->arrayOfAtomLabels().isEmpty());
        EXPECT_FALSE(structure->colorForElementSymbol("O").isValid());
    }
}

TEST_F(TQStructureElementListsTest, ElementSymbolsOncePerElementInOrder)
{
    setAtoms({atom("O"), atom("Si"), atom("O"), atom("Si")});
    EXPECT_EQ(structure->arrayOfElementSymbols(), (QStringList{"O", "Si"}));

    // An atom with a site takes the site's element; an atom without any
    // element adds nothing.
    auto site = TQSite::create();
    site->initWithElement(QStringLiteral("Al"));
    const auto onSite = atom("O");
    onSite->setSite(site);
    const auto empty = TQAtom::create();
    // The "Al" in the result stands for onSite, whose own O is ignored; the "O" comes from the
    // plain oxygen atom beside it.
    setAtoms({atom("Si"), empty, onSite, atom("O"), atom("Ca"), atom("C")});
    EXPECT_EQ(structure->arrayOfElementSymbols(), (QStringList{"Al", "C", "Ca", "O", "Si"}));

    // Already sorted descriptors are taken in their order, one symbol per run.
    const TQObjectArray<TQAtomDescriptor> runs = {atom("Si"), atom("Si"), atom("O"), atom("Si")};
    EXPECT_EQ(TQStructure::arrayOfElementSymbolsFromSortedAtomDescriptors(runs), (QStringList{"Si", "O", "Si"}));
    // Unlike the sorted variant above, this one orders the descriptors itself, so the Si on both
    // sides of the O becomes one entry.
    EXPECT_EQ(TQStructure::arrayOfElementSymbolsFromAtomDescriptors(runs), (QStringList{"O", "Si"}));
}

TEST_F(TQStructureElementListsTest, ElementEntriesColoursAndRadii)
{
    const ColorRec red(1, 0, 0, 1), blue(0, 0, 1, 0.5), green(0, 1, 0, 1);
    // In the order by occupancy text: "O0.50" (blue), "O1.00" (red), "Si1.00" (green).
    setAtoms({colouredAtom("O", red, 1.35), colouredAtom("Si", green, 0.4), colouredAtom("O", blue, 1.2, 0.5)});

    const TQObjectArrayRef<TQElement> elements = structure->arrayOfElements();
    ASSERT_TRUE(elements);
    EXPECT_EQ(symbolsOf(elements), (QStringList{"O", "Si"}));
    EXPECT_THAT(elements->at(0)->colorRec(), ColorEq(blue)) << "the first of the run in occupancy order";
    EXPECT_EQ(elements->at(0)->radius(), 1.2);
    EXPECT_THAT(elements->at(1)->colorRec(), ColorEq(green));

    // The lookups by symbol give the same blue entry as the element list, its alpha of 0.5
    // included.
    EXPECT_EQ(structure->colorForElementSymbol("O"), QColor::fromRgbF(0, 0, 1, 0.5));
    EXPECT_FALSE(structure->colorForElementSymbol("Fe").isValid());
    const QMap<QString, QColor> colors = structure->colorsForElementSymbols();
    EXPECT_EQ(colors.keys(), (QStringList{"O", "Si"}));
    EXPECT_EQ(colors.value("Si"), QColor::fromRgbF(0, 1, 0, 1));
    const QMap<QString, double> radii = structure->radiiForElementSymbols();
    EXPECT_EQ(radii.value("O"), 1.2);
    EXPECT_EQ(radii.value("Si"), 0.4);

    // No atom has the radius 7.5, so the value shows whether the call wrote to its argument.
    double radius = 7.5;
    EXPECT_TRUE(structure->findRadiusForElementSymbol_radius("Si", radius));
    EXPECT_EQ(radius, 0.4);
    // Set again because the successful lookup has overwritten it with 0.4.
    radius = 7.5;
    EXPECT_FALSE(structure->findRadiusForElementSymbol_radius("Fe", radius));
    EXPECT_EQ(radius, 7.5) << "left as it was";
}

TEST_F(TQStructureElementListsTest, VisibleAtomsAndBonds)
{
    const auto a = atom("Si"), b = atom("O"), c = atom("O"), d = atom("O");
    c->setVisible(false);
    setAtoms({a, b, c, d});
    EXPECT_EQ(structure->numVisibleAtoms(), 3);
    EXPECT_EQ(*structure->visibleAtoms(), (TQObjectArray<TQAtom>{a, b, d}));

    // Bonds differ from atoms here: with nothing to show the result is null, where visibleAtoms
    // gives an empty array. Callers must test the pointer before reading it.
    EXPECT_EQ(structure->visibleBonds(), nullptr) << "no bonds";
    setBonds({});
    EXPECT_EQ(structure->visibleBonds(), nullptr) << "an empty array";

    // Of these four, ac ends at the hidden atom c and toNothing lacks a second atom; ab and ad
    // have two visible ends.
    const auto ab = bond(a, b), ac = bond(a, c), ad = bond(a, d), toNothing = bond(a, nullptr);
    setBonds({ac, ab, toNothing, ad});
    const TQBondArrayRef shown = structure->visibleBonds();
    ASSERT_TRUE(shown);
    // The bonds that qualify keep the order in which they were set.
    EXPECT_EQ(*shown, (TQObjectArray<TQBond>{ab, ad}));

    setBonds({ac, toNothing});
    EXPECT_EQ(structure->visibleBonds(), nullptr) << "nothing qualifies: no list, not an empty one";
}

TEST_F(TQStructureElementListsTest, AtomLabelsAndBondingRules)
{
    // The repeated "O1" is listed once, and the atom made without a label adds nothing.
    setAtoms({atom("O", {}, "O1"), atom("Si", {}, "Si1"), atom("O", {}, "O1"), atom("O")});
    QStringList labels = structure->arrayOfAtomLabels();
    // Sorted here so that the check does not depend on the order in which labels are returned.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"O1", "Si1"}));

    const auto rule = [](const char *from, const char *to, bool primary) {
        auto made = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(from, to, 0.0, 2.0);
        made->setIsPrimaryBond(primary);
        return made;
    };
    EXPECT_TRUE(structure->primaryBondSpecs()->empty());
    const auto siO = rule("Si", "O", true), oO = rule("O", "O", false), alO = rule("Al", "O", true),
               naO = rule("Na", "O", false);
    // Neither Al nor Na is among the atoms, yet their rules are listed: the split goes by the
    // primary flag alone and keeps the order given.
    structure->setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{siO, oO, alO, naO}));
    EXPECT_EQ(*structure->primaryBondSpecs(), (TQObjectArray<TQBondSpecification>{siO, alO}));
    EXPECT_EQ(*structure->secondaryBondSpecs(), (TQObjectArray<TQBondSpecification>{oO, naO}));
}

TEST_F(TQStructureElementListsTest, ResetColoursFromTheElementTable)
{
    // A second oxygen supplies the expected values, so the test need not repeat the numbers of the
    // element table.
    const auto reference = atom("O");
    reference->resetColorAndRadius();
    const auto oxygen = colouredAtom("O", ColorRec(0.1, 0.2, 0.3, 1), 9.0);
    setAtoms({oxygen});
    const auto hosted = TQPolyhedron::createEmptyWithHostAtom(oxygen);
    const auto hostless = TQPolyhedron::createEmptyWithHostAtom(nullptr);
    const ColorRec untouched(0.7, 0.6, 0.5, 1);
    hosted->setColor(untouched);
    hostless->setColor(untouched);
    structure->setPolyhedra(makeObjectArray(TQObjectArray<TQPolyhedron>{hosted, hostless}));

    int replots = 0;
    TQNotificationCenter &centre = TQNotificationCenter::defaultCenter();
    // The observer is bound to this structure and holds a reference to the local counter, so it
    // has to be removed before the counter goes out of scope.
    const auto token = centre.addObserver(TQStructure::requiresReplotNotification, structure.get(),
                                          [&replots](const TQNotification &) { ++replots; });
    structure->resetAtomColorsAndRadii();
    centre.removeObserver(token);

    EXPECT_THAT(oxygen->color(), ColorEq(reference->color()));
    EXPECT_EQ(oxygen->radius(), reference->radius());
    EXPECT_THAT(hosted->color(), ColorEq(reference->color()));
    // Without a host atom there is no colour to take over, so the polyhedron keeps its own.
    EXPECT_THAT(hostless->color(), ColorEq(untouched));
    // One request covers the whole reset, although both an atom and a polyhedron changed.
    EXPECT_EQ(replots, 1);
}

} // namespace
