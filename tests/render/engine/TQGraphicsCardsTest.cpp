// Render cards decide which GPU buffers are rebuilt: what makes two cards of
// the same object differ, and what does not.
#include "render/engine/cards/TQGraphicsAtomCard.h"
#include "render/engine/cards/TQGraphicsAtomLabelCard.h"
#include "render/engine/cards/TQGraphicsAtomVectorCard.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/cards/TQGraphicsBondLabelCard.h"
#include "render/engine/cards/TQGraphicsEllipsoidCard.h"
#include "render/engine/cards/TQGraphicsLabelFontCard.h"
#include "render/engine/cards/TQGraphicsLatticePlaneCard.h"
#include "render/engine/cards/TQGraphicsPolyCard.h"
#include "render/engine/cards/TQGraphicsStructureCard.h"
#include "render/engine/cards/TQGraphicsUnitCellCard.h"

#include "display/TQPlotSpecs.h"
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQLatticePlane.h"
#include "model/TQSiteOccupant.h"
#include "model/TQUnitCellFrame.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Takes a card of a model object, changes one property of that object, takes a second card and
// compares the two with isEqual, so that a test shows whether that property counts. Cards hold the
// values read when they were made, which is why the earlier card can serve as the old state after
// the object has moved on. Comparisons are made with the same object on both sides unless identity
// is itself the question, because atom cards of two atoms differ even with equal values. This
// helper supplies the known starting atom, such as radius 0.7, that later changes and expected
// numbers are measured against.
std::shared_ptr<TQAtom> makeCardTestAtom()
{
    auto atom = TQAtom::create();
    atom->setSphereStyle(3);
    atom->setColor(ColorRec(0.2, 0.4, 0.6, 1.0));
    atom->setRadius(0.7);
    atom->setFracCoordinates(VectorRec(0.1, 0.2, 0.3));
    atom->setOrthoCoordinates(VectorRec(1.0, 2.0, 3.0));
    return atom;
}

// Puts a new list in place of whatever the atom had, so calling it again leaves one occupant and
// not two.
void giveSingleOccupant(TQAtom &atom, const QString &symbol, double occupancy)
{
    auto occupants = std::make_shared<TQOccupantList>();
    occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(symbol, occupancy));
    atom.setOccupants(occupants);
}

// One row of the table below: apply changes the atom in place between two cards, and staysEqual is
// the answer isEqual must then give in both directions.
struct AtomChange {
    const char *name;
    std::function<void(TQAtom &)> apply;
    bool staysEqual;
};

TEST(TQGraphicsAtomCardTest, OnlyWhatTheRecordsShowMakesTheCardDiffer)
{
    // A row may differ from makeCardTestAtom in one property only, or it would not show which one
    // counted. The colour rows therefore repeat the untouched channels: "red" goes from 0.2 to 0.3
    // and keeps 0.4, 0.6 and 1.0. Styles the helper leaves unset are changed relative to their
    // current value, so the rows hold whatever the defaults are.
    const AtomChange changes[] = {
        {"alpha only", [](TQAtom &a) { a.setColor(ColorRec(0.2, 0.4, 0.6, 0.3)); }, true},
        {"view coordinates (a rotation)", [](TQAtom &a) { a.setOrthoCoordinates(VectorRec(-5, 0, 9)); }, true},
        {"red", [](TQAtom &a) { a.setColor(ColorRec(0.3, 0.4, 0.6, 1.0)); }, false},
        {"blue", [](TQAtom &a) { a.setColor(ColorRec(0.2, 0.4, 0.7, 1.0)); }, false},
        {"sphere style", [](TQAtom &a) { a.setSphereStyle(4); }, false},
        {"ellipsoid style", [](TQAtom &a) { a.setEllipsoidStyle(a.ellipsoidStyle() + 1); }, false},
        {"drawn as sphere", [](TQAtom &a) { a.setPlotEllipsoidAsSphere(!a.plotEllipsoidAsSphere()); }, false},
        {"polyhedron style", [](TQAtom &a) { a.setPolyStyle(a.polyStyle() + 1); }, false},
        {"radius", [](TQAtom &a) { a.setRadius(0.8); }, false},
        {"fractional z", [](TQAtom &a) { a.setFracCoordinates(VectorRec(0.1, 0.2, 0.4)); }, false},
        {"selected", [](TQAtom &a) { a.setSelected(true); }, false},
        {"hidden", [](TQAtom &a) { a.setVisible(false); }, false},
        {"occupancy", [](TQAtom &a) { giveSingleOccupant(a, QStringLiteral("Fe"), 0.5); }, false},
    };
    for (const AtomChange &change : changes) {
        SCOPED_TRACE(change.name);
        // A new atom for each row keeps earlier changes from adding up. Within the row both cards
        // come from this one atom, since a second atom would make them unequal by itself.
        auto atom = makeCardTestAtom();
        // Starts from a full site, so that the "occupancy" row changes the number from 1.0 to 0.5
        // while the symbol stays Fe.
        giveSingleOccupant(*atom, QStringLiteral("Fe"), 1.0);
        const auto before = TQGraphicsAtomCard::createWithAtom(atom);
        change.apply(*atom);
        const auto after = TQGraphicsAtomCard::createWithAtom(atom);
        // Asked both ways round, because either card may be the stored one and the answer must not
        // depend on it.
        EXPECT_EQ(before->isEqual(*after), change.staysEqual);
        EXPECT_EQ(after->isEqual(*before), change.staysEqual);
    }
}

// An atom with no occupant list and one with an empty list must each give equal cards twice in a
// row. If a missing text counted as a difference, such atoms would look changed at every
// comparison.
TEST(TQGraphicsAtomCardTest, AtomsWithoutOccupancyTextAreUnchangedFromFrameToFrame)
{
    auto atom = makeCardTestAtom();
    atom->setOccupants(nullptr);
    ASSERT_TRUE(atom->occupancyString().isEmpty());
    EXPECT_TRUE(TQGraphicsAtomCard::createWithAtom(atom)->isEqual(*TQGraphicsAtomCard::createWithAtom(atom)));

    // An empty list is a separate state from the null one above: there is an object to read, but
    // it has no entries.
    atom->setOccupants(std::make_shared<TQOccupantList>());
    EXPECT_TRUE(TQGraphicsAtomCard::createWithAtom(atom)->isEqual(*TQGraphicsAtomCard::createWithAtom(atom)));
}

// The two atoms carry identical values, so only the identity of the atom can make their cards
// differ.
TEST(TQGraphicsAtomCardTest, CardsOfTwoAtomsAreNotEqualAndNaNNeverIs)
{
    auto first = makeCardTestAtom();
    auto second = makeCardTestAtom();
    EXPECT_FALSE(TQGraphicsAtomCard::createWithAtom(first)->isEqual(*TQGraphicsAtomCard::createWithAtom(second)));

    // NaN is unequal to itself in floating-point comparison. Comparing the card with itself shows
    // that isEqual looks at the values and does not answer true merely because both sides are the
    // same object.
    first->setRadius(std::nan(""));
    const auto card = TQGraphicsAtomCard::createWithAtom(first);
    EXPECT_FALSE(card->isEqual(*card));
}

// Keeps the order of the input, which matters because the occupancy text follows it. An empty
// input still sets a list, one without entries, and not a null pointer.
void giveOccupants(TQAtom &atom, const std::vector<std::pair<QString, double>> &list)
{
    auto occupants = std::make_shared<TQOccupantList>();
    for (const auto &[symbol, occupancy] : list)
        occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(symbol, occupancy));
    atom.setOccupants(occupants);
}

// Cards keep occupancies as numbers and compare them before any text: the
// decision must stay the one the printed texts ("%.5f", trimmed) give.
TEST(TQGraphicsAtomCardTest, OccupanciesDifferExactlyWhenTheirTextsDo)
{
    using Occupants = std::vector<std::pair<QString, double>>;
    const QString fe = QStringLiteral("Fe");
    const QString mg = QStringLiteral("Mg");
    // Two occupant lists given to the same atom one after the other, with the answer expected from
    // comparing the cards taken after each.
    struct OccupancyCase {
        const char *name;
        Occupants before;
        Occupants after;
        bool staysEqual;
    };
    // With five decimals 0.25 and 0.25000000001 both print as 0.25, so the cards stay equal, while
    // 0.123454 prints as 0.12345 and 0.123456 as 0.12346. The last row is the case numbers alone
    // get wrong: one occupant named "Fe0.5 Mg" at 0.5 and two occupants at 0.5 both print "Fe0.5
    // Mg0.5", so a differing count of occupants cannot settle the matter without the text.
    const OccupancyCase cases[] = {
        {"same values", {{fe, 0.5}, {mg, 0.5}}, {{fe, 0.5}, {mg, 0.5}}, true},
        {"beyond the printed decimals", {{fe, 0.25}}, {{fe, 0.25000000001}}, true},
        {"zero and negative zero print alike", {{fe, 0.0}}, {{fe, -0.0}}, true},
        {"rounds to another last decimal", {{fe, 0.123454}}, {{fe, 0.123456}}, false},
        {"other symbol, same number", {{fe, 1.0}}, {{mg, 1.0}}, false},
        {"same occupants in another order", {{fe, 0.7}, {mg, 0.3}}, {{mg, 0.3}, {fe, 0.7}}, false},
        {"one more occupant", {{fe, 1.0}}, {{fe, 1.0}, {mg, 0.0}}, false},
        {"none and an empty list", {}, {}, true},
        {"two occupants printing as one", {{QStringLiteral("Fe0.5 Mg"), 0.5}}, {{fe, 0.5}, {mg, 0.5}}, true},
    };
    for (const OccupancyCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        auto atom = makeCardTestAtom();
        giveOccupants(*atom, entry.before);
        const auto before = TQGraphicsAtomCard::createWithAtom(atom);
        // The same atom gets the second list after the first card was taken, so the first card
        // must already have its own occupancies.
        giveOccupants(*atom, entry.after);
        const auto after = TQGraphicsAtomCard::createWithAtom(atom);
        // Checks the table against the printed texts first. Only when the expected answer is the
        // one the texts give do the isEqual checks below mean anything, hence the assertion that
        // ends the test.
        ASSERT_EQ(before->occupancy() == after->occupancy(), entry.staysEqual);
        EXPECT_EQ(before->isEqual(*after), entry.staysEqual);
        EXPECT_EQ(after->isEqual(*before), entry.staysEqual);
    }
}

// The atom keeps the same list object throughout and one occupant in it is altered. A card that
// kept just the list would read the new number on both sides and miss the change.
TEST(TQGraphicsAtomCardTest, OccupancyIsCapturedNotReadLater)
{
    auto atom = makeCardTestAtom();
    giveOccupants(*atom, {{QStringLiteral("Fe"), 0.5}, {QStringLiteral("Mg"), 0.5}});
    const auto before = TQGraphicsAtomCard::createWithAtom(atom);
    // The text is put together from captured values, yet must match what the atom itself prints at
    // this moment.
    EXPECT_EQ(before->occupancy(), atom->occupancyString());

    // The occupant objects themselves change, not the list.
    (*atom->occupants())[1]->setOccupancy(0.25);
    const auto after = TQGraphicsAtomCard::createWithAtom(atom);
    // The earlier card still says 0.5 for Mg although the occupant now holds 0.25.
    EXPECT_EQ(before->occupancy(), QStringLiteral("Fe0.5 Mg0.5"));
    EXPECT_EQ(after->occupancy(), atom->occupancyString());
    EXPECT_FALSE(before->isEqual(*after));

    // A text set outright compares with captured occupants by its text.
    TQGraphicsAtomCard given = *after;
    // This text is what the captured numbers 0.5 and 0.25 print as, so a card holding text and a
    // card holding occupants can be equal.
    given.setOccupancy(QStringLiteral("Fe0.5 Mg0.25"));
    EXPECT_TRUE(given.isEqual(*after));
    given.setOccupancy(QStringLiteral("Fe0.5"));
    // Here the card with the given text stands on the right, which covers the mixed comparison
    // from the other side as well.
    EXPECT_FALSE(after->isEqual(given));
}

// The radius is copied when the card is made, so setting 2.0 on the atom afterwards does not reach
// it. The atom pointer is kept too, and it still names the atom the card came from.
TEST(TQGraphicsAtomCardTest, CardIsASnapshot)
{
    auto atom = makeCardTestAtom();
    const auto card = TQGraphicsAtomCard::createWithAtom(atom);
    atom->setRadius(2.0);
    EXPECT_FLOAT_EQ(card->radius(), 0.7f);
    EXPECT_EQ(card->atom(), atom.get());
}

// Which matrix the card holds depends on the sphere flag at the time it is made: the identity when
// set, the atom's own axes when not.
TEST(TQGraphicsEllipsoidCardTest, AnAtomDrawnAsASphereHasTheIdentityForItsAxes)
{
    auto atom = makeCardTestAtom();
    atom->setXpa(MatrixRec(0.3, 0, 0, 0, 0.2, 0, 0, 0, 0.1));
    atom->setPlotEllipsoidAsSphere(true);
    const auto sphere = TQGraphicsEllipsoidCard::createWithAtom(atom);
    // The atom's matrix has 0.3 and 0.2 in these places. Reading 1.0 shows that they were replaced
    // and not scaled.
    EXPECT_EQ(sphere->xpa().m11, 1.0);
    EXPECT_EQ(sphere->xpa().m22, 1.0);

    atom->setPlotEllipsoidAsSphere(false);
    const auto ellipsoid = TQGraphicsEllipsoidCard::createWithAtom(atom);
    EXPECT_EQ(ellipsoid->xpa().m11, 0.3);
    EXPECT_FALSE(sphere->isEqual(*ellipsoid));

    // Only the third axis changes, from 0.1 to 0.11, so the comparison has to reach the last
    // element of the matrix.
    atom->setXpa(MatrixRec(0.3, 0, 0, 0, 0.2, 0, 0, 0, 0.11));
    EXPECT_FALSE(ellipsoid->isEqual(*TQGraphicsEllipsoidCard::createWithAtom(atom)));
    // The matrix goes back to its first values before alpha changes from 1.0 to 0.5. With the
    // third axis still at 0.11 the cards would differ anyway and say nothing about alpha.
    atom->setXpa(MatrixRec(0.3, 0, 0, 0, 0.2, 0, 0, 0, 0.1));
    atom->setColor(ColorRec(0.2, 0.4, 0.6, 0.5));
    EXPECT_TRUE(ellipsoid->isEqual(*TQGraphicsEllipsoidCard::createWithAtom(atom)));
}

// Comparing has a side effect here: isEqual also records in the card it is called on whether the
// label text differed. labelChanged must be read after the comparison it belongs to, since the
// next one overwrites it.
TEST(TQGraphicsAtomLabelCardTest, ComparisonNotesWhetherTheTextChanged)
{
    auto molecule = TQMolecule::create();
    auto atom = makeCardTestAtom();
    TQGraphicsAtomLabelCard stored;
    stored.initWithAtom_structure(atom, *molecule);
    // Before any comparison the flag is already true, so a new label counts as having a text still
    // to be made.
    EXPECT_TRUE(stored.labelChanged());

    TQGraphicsAtomLabelCard same = stored;
    EXPECT_TRUE(stored.isEqual(same));
    EXPECT_FALSE(stored.labelChanged());

    TQGraphicsAtomLabelCard renamed = stored;
    renamed.setLabel(stored.label() + QStringLiteral("x"));
    EXPECT_FALSE(stored.isEqual(renamed));
    EXPECT_TRUE(stored.labelChanged());
    // Repeating the comparison must give the same flag again. It is set from the two texts each
    // time and neither toggles nor wears off.
    EXPECT_FALSE(stored.isEqual(renamed));
    EXPECT_TRUE(stored.labelChanged());

    // A moved label with the same text: rebuilt, but its glyphs can stay.
    TQGraphicsAtomLabelCard moved = stored;
    // The position alone moves away from (0.1, 0.2, 0.3), so isEqual says false while the flag
    // drops back to false: the two answers are independent.
    moved.setFracCoordinates(VectorRec(0.5, 0.5, 0.5));
    EXPECT_FALSE(stored.isEqual(moved));
    EXPECT_FALSE(stored.labelChanged());
}

// The vector is given no radius or position of its own here; both values come through the host
// atom at the time the card is made.
TEST(TQGraphicsAtomVectorCardTest, HostAtomGivesRadiusAndPosition)
{
    auto host = makeCardTestAtom();
    auto vector = TQAtomVector::create();
    vector->setHostAtom(host);
    const auto card = TQGraphicsAtomVectorCard::createWithAtomVector(vector);
    EXPECT_FLOAT_EQ(card->radius(), 0.7f);
    EXPECT_EQ(card->fracCoordinates().z, 0.3);
    EXPECT_TRUE(card->isEqual(*TQGraphicsAtomVectorCard::createWithAtomVector(vector)));

    vector->setLength(3.0);
    EXPECT_FALSE(card->isEqual(*TQGraphicsAtomVectorCard::createWithAtomVector(vector)));

    // Without a host atom there is nothing to read from, and the card falls back to zero for
    // radius and position.
    auto orphan = TQAtomVector::create();
    const auto orphanCard = TQGraphicsAtomVectorCard::createWithAtomVector(orphan);
    EXPECT_EQ(orphanCard->radius(), 0.0f);
    EXPECT_EQ(orphanCard->fracCoordinates().x, 0.0);
}

// Assigning the font counts as a change even when the name stays the same, so a comparison of
// names and sizes alone would not be enough.
TEST(TQGraphicsLabelFontCardTest, SettingTheFontAgainChangesTheCardEvenUnderTheSameName)
{
    auto molecule = TQMolecule::create();
    molecule->setLabelFontName(QStringLiteral("Helvetica"));
    molecule->setLabelFontSize(12.0);
    const auto first = TQGraphicsLabelFontCard::createWithStructure(molecule);
    EXPECT_FALSE(first->regenerate());
    EXPECT_TRUE(first->isEqual(*TQGraphicsLabelFontCard::createWithStructure(molecule)));

    // The same name once more. The two cards then agree in fontName and still compare unequal.
    molecule->setLabelFontName(QStringLiteral("Helvetica"));
    const auto second = TQGraphicsLabelFontCard::createWithStructure(molecule);
    EXPECT_EQ(second->fontName(), first->fontName());
    EXPECT_FALSE(first->isEqual(*second));

    molecule->setLabelFontSize(14.0);
    EXPECT_FALSE(second->isEqual(*TQGraphicsLabelFontCard::createWithStructure(molecule)));

    auto other = TQMolecule::create();
    EXPECT_FALSE(second->isEqual(*TQGraphicsLabelFontCard::createWithStructure(other)));
}

// A bond card includes what it captured of both end atoms, so moving an atom changes the card
// although the bond itself was not touched.
TEST(TQGraphicsBondCardTest, EndAtomsAndBondSettingsCount)
{
    auto atom1 = makeCardTestAtom();
    auto atom2 = makeCardTestAtom();
    auto bond = TQBond::create();
    bond->setAtom1(atom1);
    bond->setAtom2(atom2);
    bond->setRadius(0.2);
    const auto card = TQGraphicsBondCard::createWithBond(bond);
    EXPECT_TRUE(card->isEqual(*TQGraphicsBondCard::createWithBond(bond)));

    // View coordinates do not count, so turning the structure leaves bond cards equal. The
    // fractional coordinates set next do count.
    atom2->setOrthoCoordinates(VectorRec(7, 7, 7));
    EXPECT_TRUE(card->isEqual(*TQGraphicsBondCard::createWithBond(bond)));
    atom2->setFracCoordinates(VectorRec(0.9, 0.9, 0.9));
    EXPECT_FALSE(card->isEqual(*TQGraphicsBondCard::createWithBond(bond)));

    // A new reference card taken after the move. Against the first card the moved atom would
    // already make the difference and hide whether the second colour counts.
    const auto moved = TQGraphicsBondCard::createWithBond(bond);
    bond->setColor2(ColorRec(0.1, 0.1, 0.1, 1.0));
    EXPECT_FALSE(moved->isEqual(*TQGraphicsBondCard::createWithBond(bond)));
}

// Bond cards may hold atom cards in common to avoid making one per bond end. Sharing must change
// neither how they compare nor what setting one of them does to the other.
TEST(TQGraphicsBondCardTest, SharedAtomCardsCompareAndChangeLikeOwnOnes)
{
    auto atom1 = makeCardTestAtom();
    auto atom2 = makeCardTestAtom();
    auto atom3 = makeCardTestAtom();
    auto bondA = TQBond::create();
    bondA->setAtom1(atom1);
    bondA->setAtom2(atom2);
    auto bondB = TQBond::create();
    bondB->setAtom1(atom2);
    bondB->setAtom2(atom3);
    // Two bonds of one collection share the card of their common atom.
    const auto shared2 = TQGraphicsBondCard::atomCardOf(atom2);
    const auto cardA = TQGraphicsBondCard::createWithBond_atomCards(bondA, TQGraphicsBondCard::atomCardOf(atom1), shared2);
    const auto cardB = TQGraphicsBondCard::createWithBond_atomCards(bondB, shared2, TQGraphicsBondCard::atomCardOf(atom3));
    // Compares pointers: both bond cards hold the very same atom card, not two equal copies.
    EXPECT_EQ(cardA->sharedAtomCard2(), cardB->sharedAtomCard1());
    // The card on the right makes its own atom cards, so the pointers differ here and equality has
    // to come from the values.
    EXPECT_TRUE(cardA->isEqual(*TQGraphicsBondCard::createWithBond(bondA)));
    EXPECT_TRUE(cardB->isEqual(*TQGraphicsBondCard::createWithBond(bondB)));

    // The snapshot keeps what the atom was; both bonds see the move.
    atom2->setFracCoordinates(VectorRec(0.5, 0.5, 0.5));
    // Still the x that makeCardTestAtom gave, because the shared card was taken before the atom
    // moved to 0.5.
    EXPECT_EQ(cardA->atomCard2().fracCoordinates().x, 0.1);
    EXPECT_FALSE(cardA->isEqual(*TQGraphicsBondCard::createWithBond(bondA)));
    EXPECT_FALSE(cardB->isEqual(*TQGraphicsBondCard::createWithBond(bondB)));

    // Setting one card's atom card leaves the other bond's alone.
    TQGraphicsAtomCard replaced = cardA->atomCard2();
    replaced.setRadius(9.0f);
    // The setter must give cardA another atom card and not write into the shared one. Writing
    // through would turn the radius to 9.0 in cardB and shared2, which have to keep 0.7.
    cardA->setAtomCard2(replaced);
    EXPECT_EQ(cardA->atomCard2().radius(), 9.0f);
    EXPECT_EQ(cardB->atomCard1().radius(), 0.7f);
    EXPECT_EQ(shared2->radius(), 0.7f);
}

// Both bond cards hold the same two atom cards, so equal pointers suggest equal contents. With a
// NaN inside that shortcut would give the wrong answer, and isEqual has to say false all the same.
TEST(TQGraphicsBondCardTest, ASharedSnapshotWithANaNEqualsNothingNotEvenItself)
{
    auto atom1 = makeCardTestAtom();
    auto atom2 = makeCardTestAtom();
    atom2->setFracCoordinates(VectorRec(std::nan(""), 0.2, 0.3));
    auto bond = TQBond::create();
    bond->setAtom1(atom1);
    bond->setAtom2(atom2);
    const auto one = TQGraphicsBondCard::atomCardOf(atom1);
    const auto two = TQGraphicsBondCard::atomCardOf(atom2);
    const auto card = TQGraphicsBondCard::createWithBond_atomCards(bond, one, two);
    const auto sameSnapshots = TQGraphicsBondCard::createWithBond_atomCards(bond, one, two);
    EXPECT_FALSE(card->isEqual(*sameSnapshots));
    EXPECT_FALSE(card->isEqual(*card));
}

// The atom card getters can be called even when there is nothing behind them: they give a card
// whose atom is null, while the shared pointer itself stays null.
TEST(TQGraphicsBondCardTest, ACardOfNoBondOrNoAtomsHasEmptyAtomCards)
{
    TQGraphicsBondCard none;
    none.initWithBond(nullptr);
    EXPECT_EQ(none.atomCard1().atom(), nullptr);
    EXPECT_EQ(none.sharedAtomCard2(), nullptr);
    auto lonely = TQBond::create();
    const auto card = TQGraphicsBondCard::createWithBond(lonely);
    EXPECT_EQ(card->atomCard1().atom(), nullptr);
    // Two cards of the same bond without atoms are equal, so missing ends do not count as a change
    // by themselves.
    EXPECT_TRUE(card->isEqual(*TQGraphicsBondCard::createWithBond(lonely)));
    EXPECT_FALSE(card->isEqual(none));
}

// The atoms sit at z 3 and 5 with the same x and y, so the length is 2. It comes from the
// orthogonal coordinates; the fractional ones are identical for both atoms and would give 0.
TEST(TQGraphicsBondLabelCardTest, LengthAndFontGenerationCount)
{
    auto molecule = TQMolecule::create();
    auto atom1 = makeCardTestAtom();
    auto atom2 = makeCardTestAtom();
    atom2->setOrthoCoordinates(VectorRec(1.0, 2.0, 5.0));
    auto bond = TQBond::create();
    bond->setAtom1(atom1);
    bond->setAtom2(atom2);
    const auto card = TQGraphicsBondLabelCard::createWithBond_inStructure(bond, *molecule);
    EXPECT_FLOAT_EQ(card->length(), 2.0f);
    EXPECT_TRUE(card->isEqual(*TQGraphicsBondLabelCard::createWithBond_inStructure(bond, *molecule)));

    // Sets the name it already has. The label card must differ even so, because the glyphs it was
    // made with belong to the earlier setting.
    molecule->setLabelFontName(molecule->labelFontName());
    EXPECT_FALSE(card->isEqual(*TQGraphicsBondLabelCard::createWithBond_inStructure(bond, *molecule)));
}

// The card draws on two objects, the style from the host atom and the colour from the polyhedron,
// and a change in either one must show.
TEST(TQGraphicsPolyCardTest, ARecolouredPolyhedronIsRebuilt)
{
    auto host = makeCardTestAtom();
    auto polyhedron = TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<TQFaceList>());
    const auto card = TQGraphicsPolyCard::createWithPolyhedron(polyhedron);
    EXPECT_EQ(card->style(), host->polyStyle());
    EXPECT_EQ(card->color().red, polyhedron->color().red);
    EXPECT_TRUE(card->isEqual(*TQGraphicsPolyCard::createWithPolyhedron(polyhedron)));

    polyhedron->setColor(ColorRec(0.9, 0.1, 0.1, 1.0));
    EXPECT_FALSE(card->isEqual(*TQGraphicsPolyCard::createWithPolyhedron(polyhedron)));

    // Taken after the recolouring, so that the style change on the host is the only difference
    // left to find.
    const auto recoloured = TQGraphicsPolyCard::createWithPolyhedron(polyhedron);
    host->setPolyStyle(host->polyStyle() + 1);
    EXPECT_FALSE(recoloured->isEqual(*TQGraphicsPolyCard::createWithPolyhedron(polyhedron)));
}

TEST(TQGraphicsStructureCardTest, EllipsoidSphereRadiusCountsForMoleculesAndCrystals)
{
    auto molecule = TQMolecule::create();
    auto crystal = TQCrystal::create();
    for (const std::shared_ptr<TQStructure> &structure : {std::shared_ptr<TQStructure>(molecule),
                                                          std::shared_ptr<TQStructure>(crystal)}) {
        SCOPED_TRACE(structure->isMolecule() ? "molecule" : "crystal");
        const auto card = TQGraphicsStructureCard::createWithStructure(*structure);
        EXPECT_TRUE(card->isEqual(*TQGraphicsStructureCard::createWithStructure(*structure)));

        structure->setEllipsoidSphereRadius(structure->ellipsoidSphereRadius() + 0.25);
        EXPECT_FALSE(card->isEqual(*TQGraphicsStructureCard::createWithStructure(*structure)));
        const auto resized = TQGraphicsStructureCard::createWithStructure(*structure);
        // Switches to a type that is sure to differ from the current one: 6 becomes 1, and any
        // other value becomes 6.
        structure->setModelType(structure->modelType() == 6 ? 1 : 6);
        EXPECT_FALSE(resized->isEqual(*TQGraphicsStructureCard::createWithStructure(*structure)));
    }

    const auto crystalCard = TQGraphicsStructureCard::createWithStructure(*crystal);
    crystal->setA(crystal->a() + 1.0);
    EXPECT_FALSE(crystalCard->isEqual(*TQGraphicsStructureCard::createWithStructure(*crystal)));
    // A molecule's card leaves this value at zero, whereas for the crystal above it was enough to
    // make two cards differ.
    EXPECT_EQ(TQGraphicsStructureCard::createWithStructure(*molecule)->a(), 0.0);
    EXPECT_FALSE(TQGraphicsStructureCard::createWithStructure(*molecule)->isEqual(*crystalCard));
}

// Unlike the atom card, this one counts alpha: going from 0.8 to 0.4 with the same grey makes the
// cards unequal. isEqual takes a pointer here, and null is a permitted argument that gives false.
TEST(TQGraphicsLatticePlaneCardTest, OpacityCountsAndNothingIsNeverEqual)
{
    auto plane = TQLatticePlane::create();
    plane->setIndices(VectorRec(1.0, 1.0, 0.0));
    plane->setColorRec(ColorRec(0.5, 0.5, 0.5, 0.8));
    const auto card = TQGraphicsLatticePlaneCard::createWithLatticePlane(plane);
    EXPECT_TRUE(card->isEqual(TQGraphicsLatticePlaneCard::createWithLatticePlane(plane).get()));
    EXPECT_FALSE(card->isEqual(nullptr));

    plane->setColorRec(ColorRec(0.5, 0.5, 0.5, 0.4));
    EXPECT_FALSE(card->isEqual(TQGraphicsLatticePlaneCard::createWithLatticePlane(plane).get()));

    // The plane object itself is not compared: an equal copy draws the same.
    auto copy = TQLatticePlane::create();
    copy->initWithLatticePlane(*plane);
    EXPECT_TRUE(TQGraphicsLatticePlaneCard::createWithLatticePlane(plane)->isEqual(
        TQGraphicsLatticePlaneCard::createWithLatticePlane(copy).get()));
}

TEST(TQGraphicsUnitCellCardTest, ScaleAndCrystalCountAndNothingIsNeverEqual)
{
    auto crystal = TQCrystal::create();
    auto plotSpecs = std::make_shared<TQPlotSpecs>();
    plotSpecs->setScale(50.0);
    crystal->setPlotSpecs(plotSpecs);
    const auto card = TQGraphicsUnitCellCard::createWithStructure(crystal);
    EXPECT_TRUE(card->isEqual(TQGraphicsUnitCellCard::createWithStructure(crystal).get()));
    EXPECT_FALSE(card->isEqual(nullptr));

    // The crystal shares this specs object, so the new scale reaches it without another
    // setPlotSpecs. The first card keeps 50 and therefore differs from one made now.
    plotSpecs->setScale(60.0);
    EXPECT_FALSE(card->isEqual(TQGraphicsUnitCellCard::createWithStructure(crystal).get()));

    // Uses the same specs, so both cards have scale 60 and the difference must come from the
    // crystals.
    auto other = TQCrystal::create();
    other->setPlotSpecs(plotSpecs);
    EXPECT_FALSE(TQGraphicsUnitCellCard::createWithStructure(crystal)->isEqual(
        TQGraphicsUnitCellCard::createWithStructure(other).get()));
}

} // namespace
