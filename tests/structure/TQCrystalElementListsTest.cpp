/*
 * Sets up crystals whose shown atoms disagree with their sites, being hidden, repeated, absent or
 * of a foreign element, and checks which side each answer follows. Symbols, elements and formula
 * ignore the shown atoms, while the visible lists start from them and lead back to sites or to
 * atoms of the cell. The last test runs the reset, where values flow from the element to the site,
 * then on to its atoms and their polyhedra.
 */
#include "structure/TQCrystal.h"

#include "model/TQAtom.h"
#include "model/TQElement.h"
#include "model/TQSite.h"
#include "structure/TQPolyhedron.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQCrystalFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// A crystal answers the element and formula questions from its sites and its
// unit cell, not from the atoms it shows; every question is asked through the
// structure interface, as the legend, the library and the inspector ask it.
class TQCrystalElementListsTest : public TQCrystalTestEnvironment
{
protected:
    // The position need not be the site's own. The tests use this to place translated or
    // symmetry-related atoms, and ones that fit nothing.
    static std::shared_ptr<TQAtom> atomOf(const std::shared_ptr<TQSite> &site, VectorRec position, bool visible = true)
    {
        auto atom = TQAtom::create();
        atom->setSite(site);
        atom->setFracCoordinates(position);
        atom->setVisible(visible);
        return atom;
    }

    // Gives a label such as Fe9 and sets no site, for cases where an atom must be skipped or must
    // answer for itself.
    static std::shared_ptr<TQAtom> siteless(const QString &element, VectorRec position)
    {
        auto atom = TQAtom::createWithLabel_occupancy_coordinates_atomID(element + QStringLiteral("9"), 1.0,
                                                                        position, 0);
        atom->setVisible(true);
        return atom;
    }
};

} // namespace

TEST_F(TQCrystalElementListsTest, VisibleAtomsOrSitesNameEachSiteOfAVisibleAtomOnce)
{
    const auto crystal = makeRockSaltCrystal();
    const std::shared_ptr<TQSite> na = crystal->sites()->at(0);
    const std::shared_ptr<TQSite> cl = crystal->sites()->at(1);
    // Na has two visible atoms and a hidden one, Cl only a hidden one, and Fe has no site. The
    // answer is Na once: repeats collapse, and an atom without a site adds nothing.
    crystal->setAtoms(makeObjectArray<TQAtom>({atomOf(na, {0, 0, 0}), atomOf(cl, {0.5, 0.5, 0.5}, false),
                                               atomOf(na, {0.5, 0.5, 0}), atomOf(na, {1, 0, 0}, false),
                                               siteless(QStringLiteral("Fe"), {0.2, 0.2, 0.2})}));
    const TQStructure &structure = *crystal;
    const TQAtomDescriptorArrayRef shown = structure.visibleAtomsOrSites();
    EXPECT_EQ(*shown, (TQObjectArray<TQAtomDescriptor>{na}));

    // Every visible atom counts once its site's atom shows.
    crystal->setAtoms(makeObjectArray<TQAtom>({atomOf(cl, {0.5, 0, 0}), atomOf(na, {0, 0, 0})}));
    const TQAtomDescriptorArrayRef both = structure.visibleAtomsOrSites();
    ASSERT_EQ(both->size(), 2u);
    // Compared as sets, so the order of the sites does not matter. The size check above rules out
    // a duplicate that a set would swallow.
    EXPECT_EQ(std::set<std::shared_ptr<TQAtomDescriptor>>(both->begin(), both->end()),
              (std::set<std::shared_ptr<TQAtomDescriptor>>{na, cl}));

    crystal->setAtoms(nullptr);
    // Null atoms give an empty array and not a null pointer, so a caller can iterate straight
    // away.
    EXPECT_TRUE(structure.visibleAtomsOrSites()->empty());

    // A plain structure answers its visible atoms themselves.
    const auto plain = TQStructure::create();
    const auto first = siteless(QStringLiteral("O"), {}), second = siteless(QStringLiteral("O"), {});
    // The two atoms are alike except for this flag, so the answer has to be picked by visibility
    // and object identity.
    second->setVisible(false);
    plain->setAtoms(makeObjectArray<TQAtom>({first, second}));
    EXPECT_EQ(*plain->visibleAtomsOrSites(), (TQObjectArray<TQAtomDescriptor>{first}));
}

TEST_F(TQCrystalElementListsTest, ElementListsComeFromTheSites)
{
    const auto crystal = TQCrystal::create();
    // O1 and O2 share an element, so three sites must give two symbols.
    crystal->setSites(makeObjectArray<TQSite>(
        {makeTestSite({QStringLiteral("O1"), QStringLiteral("O"), {}}),
         makeTestSite({QStringLiteral("Si1"), QStringLiteral("Si"), {}}),
         makeTestSite({QStringLiteral("O2"), QStringLiteral("O"), {}})}));
    // The shown atoms hold an element no site has.
    crystal->setAtoms(makeObjectArray<TQAtom>({siteless(QStringLiteral("Fe"), {})}));
    const TQStructure &structure = *crystal;
    EXPECT_EQ(structure.arrayOfElementSymbols(), (QStringList{"O", "Si"}));
    const TQObjectArrayRef<TQElement> elements = structure.arrayOfElements();
    QStringList symbols;
    for (const auto &element : *elements)
        symbols.append(element->symbol());
    EXPECT_EQ(symbols, (QStringList{"O", "Si"}));
    // An element that only a shown atom has is unknown here, and the answer is a default QColor,
    // which is invalid.
    EXPECT_EQ(structure.colorForElementSymbol(QStringLiteral("Fe")), QColor());

    crystal->setSites(nullptr);
    EXPECT_TRUE(structure.arrayOfElementSymbols().isEmpty());
    EXPECT_TRUE(structure.arrayOfElements()->empty());
}

TEST_F(TQCrystalElementListsTest, FormulaIsThatOfTheUnitCellWithRelativeAmounts)
{
    struct Case {
        std::shared_ptr<TQCrystal> crystal;
        QString formula;
        TQFormulaDictionary dictionary;
    };
    // Amounts are reduced to a ratio: four Na and four Cl give 1 to 1, two Ti and four O give 1 to
    // 2. In the text each element ends with a space and an amount of 1 is left out.
    const std::vector<Case> table{
        {makeRockSaltCrystal(), QStringLiteral("Na Cl "), {{"Na", 1.0}, {"Cl", 1.0}}},
        {makeRutileCrystal(), QStringLiteral("Ti O2 "), {{"Ti", 1.0}, {"O", 2.0}}},
    };
    for (const Case &example : table) {
        // No atoms are shown: the formula still reads the whole cell.
        example.crystal->setAtoms(nullptr);
        const TQStructure &structure = *example.crystal;
        EXPECT_EQ(structure.formulaString(), example.formula);
        const TQFormulaDictionary dictionary = example.crystal->formulaDictionary();
        // An assertion, because the loop below looks up each symbol in both dictionaries.
        ASSERT_EQ(dictionary.keys(), example.dictionary.keys()) << example.formula.toStdString();
        for (const QString &symbol : dictionary.keys())
            EXPECT_DOUBLE_EQ(dictionary.value(symbol).toDouble(), example.dictionary.value(symbol).toDouble());
    }

    // A new crystal has no sites, so there are no cell contents to count.
    const auto empty = TQCrystal::create();
    EXPECT_EQ(empty->formulaString(), QString());
    EXPECT_TRUE(empty->formulaDictionary().isEmpty());
}

TEST_F(TQCrystalElementListsTest, VisibleCellAtomsMatchShownAtomsOnceEachWithinTheirSite)
{
    const auto crystal = makeRockSaltCrystal();
    const std::shared_ptr<TQSite> na = crystal->sites()->at(0);
    const std::shared_ptr<TQSite> cl = crystal->sites()->at(1);
    crystal->setAtoms(makeObjectArray<TQAtom>({
        atomOf(na, {1, 0.5, 0.5}),         // the cell's Na at (0, 1/2, 1/2)
        atomOf(na, {0, 0.5, 0.5}),         // the same place again: already taken
        atomOf(cl, {0.5, 0.5, 0.5}, false), // hidden
        atomOf(cl, {0, 0, 0.5}),           // the cell's Cl at (0, 0, 1/2)
        atomOf(na, {0.5, 0.5, 0.5}),       // a Cl place, but a Na atom: no match
        atomOf(na, {0.25, 0, 0}),          // no cell atom there
    }));
    TQStructure &structure = *crystal;
    // Shown positions are matched modulo whole cells, so (1, 1/2, 1/2) meets (0, 1/2, 1/2). A cell
    // atom is used up by its first match, and the result carries the cell's coordinates, not those
    // of the shown atom.
    const TQAtomArrayRef matched = structure.visibleCellAtoms();
    ASSERT_EQ(matched->size(), 2u);
    EXPECT_EQ((*matched)[0]->site(), na);
    EXPECT_THAT((*matched)[0]->fracCoordinates(), VectorNear(VectorRec(0, 0.5, 0.5), 1e-9));
    EXPECT_EQ((*matched)[1]->site(), cl);
    EXPECT_THAT((*matched)[1]->fracCoordinates(), VectorNear(VectorRec(0, 0, 0.5), 1e-9));
    const TQAtomArrayRef cell = crystal->arrayOfAtomsInZerothCell();
    // The pointer search relies on arrayOfAtomsInZerothCell giving the same objects when called
    // again; newly made atoms would fail here even at equal positions.
    for (const auto &atom : *matched)
        EXPECT_NE(std::find(cell->begin(), cell->end(), atom), cell->end()) << "the cell's own atom";

    // Atoms of a hidden site are not looked for.
    na->setVisible(false);
    // The Na atoms keep their own visible flags, so hiding the site alone must be enough to drop
    // them.
    const TQAtomArrayRef withoutNa = structure.visibleCellAtoms();
    ASSERT_EQ(withoutNa->size(), 1u);
    EXPECT_EQ((*withoutNa)[0]->site(), cl);
}

TEST_F(TQCrystalElementListsTest, ResetTakesSitesFromTheTableAndAtomsFromTheirSites)
{
    const auto crystal = makeRockSaltCrystal();
    const std::shared_ptr<TQSite> na = crystal->sites()->at(0);
    // A bare descriptor of the same element, reset in the same way, supplies the expected values,
    // so no colour or radius is written into the test.
    const auto reference = TQAtomDescriptor::createWithElement(QStringLiteral("Na"));
    reference->resetColorAndRadius();
    // Site and atom get different wrong values, 9 and 7, so a radius that was not overwritten
    // shows where it came from.
    na->setColor(ColorRec(0.1, 0.2, 0.3, 1));
    na->setRadius(9.0);
    na->setPlotRadius(9.0);

    const auto onSite = atomOf(na, {0, 0, 0});
    onSite->setColor(ColorRec(0.9, 0.9, 0.9, 1));
    onSite->setRadius(7.0);
    onSite->setPlotRadius(7.0);
    const auto withoutSite = siteless(QStringLiteral("Na"), {0.2, 0, 0});
    const ColorRec untouched(0.7, 0.6, 0.5, 1);
    withoutSite->setColor(untouched);
    crystal->setAtoms(makeObjectArray<TQAtom>({onSite, withoutSite}));
    // The polyhedron reaches the site through its host atom, so it must end with the site's new
    // colour.
    const auto hosted = TQPolyhedron::createEmptyWithHostAtom(onSite);
    hosted->setColor(untouched);
    crystal->setPolyhedra(makeObjectArray(TQObjectArray<TQPolyhedron>{hosted}));

    // Created after the setup calls, so notices sent by those are not counted. The whole reset
    // sends one notice, not one per site or atom.
    const TQNoticeCounter replots(TQStructure::requiresReplotNotification,
                                  static_cast<const TQStructure *>(crystal.get()));
    TQStructure &structure = *crystal;
    structure.resetAtomColorsAndRadii();

    EXPECT_THAT(na->color(), ColorEq(reference->color()));
    EXPECT_EQ(na->radius(), reference->radius());
    EXPECT_THAT(onSite->color(), ColorEq(na->color()));
    EXPECT_EQ(onSite->radius(), na->radius());
    EXPECT_EQ(onSite->plotRadius(), na->plotRadius());
    EXPECT_THAT(hosted->color(), ColorEq(na->color()));
    EXPECT_THAT(withoutSite->color(), ColorEq(untouched)) << "an atom without a site is left alone";
    EXPECT_EQ(replots.count(), 1);
}
