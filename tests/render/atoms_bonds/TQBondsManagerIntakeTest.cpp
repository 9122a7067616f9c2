// Where the bonds manager files the bonds a structure queues, and forgetting
// them again, without a context.
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/cards/TQGraphicsBondLabelCard.h"
#include "structure/TQMolecule.h"
#include "tests/render/TQRenderTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Queues bonds through the manager's two intake calls and reads back its maps, which are keyed by
// structure: solid, wire and sphere bonds, plus labels. The helpers build bare atoms and bonds, so
// a test states just the visibility, style and label that decide where a bond goes. GoogleTest
// makes a new fixture for each test, so the queues start empty, but within a test they accumulate
// until a clear call. The later tests also check card order, cards shared between bonds of one
// atom, and how long queued bonds stay alive.
class BondsIntake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        structure = TQMolecule::create();
        structure->setVisible(true);
        shown = atom(true);
        alsoShown = atom(true);
    }

    static std::shared_ptr<TQAtom> atom(bool visible)
    {
        auto made = std::make_shared<TQAtom>();
        made->setVisible(visible);
        return made;
    }

    // Either end may be null, which is how a bond to a missing atom is made.
    static std::shared_ptr<TQBond> bond(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b, int style,
                                        bool label = false)
    {
        auto made = std::make_shared<TQBond>();
        made->setAtom1(a);
        made->setAtom2(b);
        made->setStyle(style);
        made->setShowLabel(label);
        return made;
    }

    // Gives 0 both when the structure has no entry and when its entry is empty. Tests that need
    // the entry itself gone check empty() or size() on the map instead.
    template <typename Map>
    std::size_t queued(const Map &map) const
    {
        const auto found = map.find(structure);
        return found == map.end() ? 0 : found->second.size();
    }
    // Solid bonds need their own counter because their map holds a collection reached through
    // bonds(), not a plain list of cards.
    std::size_t solid() const
    {
        const auto found = manager.bondsToDraw().find(structure);
        return found == manager.bondsToDraw().end() ? 0 : found->second.bonds().size();
    }

    // Declared before the manager, so it is constructed first and destroyed last, and is in place
    // for the manager's whole life.
    ScopedUserDefaults defaults;
    TQGraphicsBondsManager manager;
    std::shared_ptr<TQMolecule> structure;
    std::shared_ptr<TQAtom> shown, alsoShown;
};

} // namespace

TEST_F(BondsIntake, EachStyleGoesToItsQueueWithItsLabel)
{
    struct Case {
        int style;
        std::size_t solid, wire, dotted;
    };
    // Each row gives the style, then the expected solid, wire and dotted counts: {14, 0, 0, 1}
    // means style 14 lands in the sphere queue alone.
    const Case cases[] = {{1, 1, 0, 0},  {9, 1, 0, 0},  {31, 1, 0, 0}, {2, 0, 1, 0}, {7, 0, 1, 0},
                          {8, 0, 1, 0},  {14, 0, 0, 1}, {21, 0, 0, 1}, {23, 0, 0, 1}, {30, 0, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        // The counts are per case. Without this, the second row (style 9) would find two solid
        // bonds, its own and that of style 1.
        manager.clearDrawLists();
        manager.drawBond_forStructure(bond(shown, alsoShown, c.style, true), *structure);
        EXPECT_EQ(solid(), c.solid);
        EXPECT_EQ(queued(manager.wireBondsToDraw()), c.wire);
        EXPECT_EQ(queued(manager.sphereBondsToDraw()), c.dotted);
        EXPECT_EQ(queued(manager.bondLabelsToDraw()), 1u);
        // Follows the solid queue alone: style 2 leaves one wire bond queued and still expects
        // false.
        EXPECT_EQ(manager.haveBondsToDraw(), c.solid == 1);
    }
}

TEST_F(BondsIntake, BlankBondsAndBondsToHiddenOrMissingAtomsAreDropped)
{
    // Each bond here has one reason to be dropped. This one has two visible ends, so the blank
    // style 0 alone must reject it; the next three use drawable styles with a hidden or null end.
    // All ask for a label, which must be dropped with its bond.
    manager.drawBond_forStructure(bond(shown, alsoShown, 0, true), *structure);
    manager.drawBond_forStructure(bond(atom(false), alsoShown, 9, true), *structure);
    manager.drawBond_forStructure(bond(shown, atom(false), 21, true), *structure);
    manager.drawBond_forStructure(bond(shown, nullptr, 2, true), *structure);
    EXPECT_TRUE(manager.bondsToDraw().empty());
    EXPECT_TRUE(manager.wireBondsToDraw().empty());
    EXPECT_TRUE(manager.sphereBondsToDraw().empty());
    EXPECT_TRUE(manager.bondLabelsToDraw().empty());
}

// The wire-frame model sends every bond as a line, whatever its style.
TEST_F(BondsIntake, WireIntakeTakesEveryStyleInQueueOrder)
{
    const auto first = bond(shown, alsoShown, 13);
    // Style 21 goes to the sphere queue through drawBond_forStructure; here it must join the wire
    // list instead.
    const auto second = bond(shown, alsoShown, 21, true);
    manager.drawWireBond_forStructure(first, *structure);
    manager.drawWireBond_forStructure(second, *structure);
    const auto &cards = manager.wireBondsToDraw().at(structure);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->bond(), first);
    EXPECT_EQ(cards[1]->bond(), second);
    EXPECT_EQ(queued(manager.bondLabelsToDraw()), 1u);
    EXPECT_FALSE(manager.haveBondsToDraw());
}

TEST_F(BondsIntake, ClearingForgetsTheQueuesOfOneStructureOrAll)
{
    auto other = TQMolecule::create();
    for (const auto &target : {structure, other}) {
        // Of the three bonds this one alone has a label, so each structure starts with one bond in
        // each queue and one label.
        manager.drawBond_forStructure(bond(shown, alsoShown, 9, true), *target);
        manager.drawBond_forStructure(bond(shown, alsoShown, 2), *target);
        manager.drawBond_forStructure(bond(shown, alsoShown, 21), *target);
    }
    manager.clearBondsForStructure(*structure);
    EXPECT_EQ(solid(), 0u);
    EXPECT_EQ(queued(manager.wireBondsToDraw()), 0u);
    EXPECT_EQ(queued(manager.sphereBondsToDraw()), 0u);
    // Clearing a structure's bonds leaves its labels queued; they need their own call.
    EXPECT_EQ(queued(manager.bondLabelsToDraw()), 1u);
    manager.clearLabelsForStructure(*structure);
    EXPECT_EQ(queued(manager.bondLabelsToDraw()), 0u);
    // The maps must lose the cleared structure's key, not just its contents: two structures were
    // queued and one entry remains.
    EXPECT_EQ(manager.bondsToDraw().size(), 1u);
    EXPECT_EQ(manager.bondLabelsToDraw().size(), 1u);

    manager.clearDrawLists();
    EXPECT_TRUE(manager.bondsToDraw().empty());
    EXPECT_TRUE(manager.wireBondsToDraw().empty());
    EXPECT_TRUE(manager.sphereBondsToDraw().empty());
    EXPECT_TRUE(manager.bondLabelsToDraw().empty());
}

// Structures may queue in turns, and a cleared structure may queue again:
// every solid bond lands in its own structure's collection.
TEST_F(BondsIntake, SolidBondsOfStructuresQueuedInTurnsLandWithTheirStructure)
{
    auto other = TQMolecule::create();
    const auto solidOf = [this](const std::shared_ptr<TQMolecule> &target) {
        const auto found = manager.bondsToDraw().find(target);
        return found == manager.bondsToDraw().end() ? 0u : unsigned(found->second.bonds().size());
    };
    manager.drawBond_forStructure(bond(shown, alsoShown, 9), *structure);
    manager.drawBond_forStructure(bond(shown, alsoShown, 9), *other);
    manager.drawBond_forStructure(bond(shown, alsoShown, 9), *other);
    manager.drawBond_forStructure(bond(shown, alsoShown, 9), *structure);
    EXPECT_EQ(solidOf(structure), 2u);
    EXPECT_EQ(solidOf(other), 2u);

    // Queuing again after a clear must start a new collection: the count below is 1, not the 2
    // from before plus 1.
    manager.clearBondsForStructure(*other);
    manager.drawBond_forStructure(bond(shown, alsoShown, 9), *other);
    EXPECT_EQ(solidOf(other), 1u);
    manager.clearDrawLists();
    manager.drawBond_forStructure(bond(shown, alsoShown, 9), *other);
    EXPECT_EQ(solidOf(other), 1u);
    EXPECT_EQ(solidOf(structure), 0u);
    // The two ends share one card in the collection as they do in the atom.
    const auto firstEnd = manager.bondsToDraw().find(other)->second.bonds().front().sharedAtomCard1();
    // The ends are swapped, so the atom that was end 1 of the earlier bond is end 2 here.
    // Comparing the card pointers shows that sharing goes by atom, not by which end it is.
    manager.drawBond_forStructure(bond(alsoShown, shown, 9), *other);
    EXPECT_EQ(firstEnd, manager.bondsToDraw().find(other)->second.bonds().back().sharedAtomCard2());
}

// Enough bonds for many chunks on many threads, of every route, with hidden
// and missing ends, labels, and wire bonds asked for between the others: each
// queue holds, in intake order, the cards the bonds would have had one by one,
// and the bonds of one atom share its card.
TEST_F(BondsIntake, CardingManyBondsAtOnceGivesEachQueueTheCardsInIntakeOrder)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (int i = 0; i < 3000; ++i) {
        // Hides atoms 5, 102, 199 and so on, so that some bonds in the run must be dropped.
        atoms.push_back(atom(i % 97 != 5));
        // Every atom gets its own radius and position (atom 0 has radius 0.5, atom 1000 has 1.5),
        // so that cards of different atoms have different data behind them.
        atoms.back()->setRadius(0.5 + 0.001 * i);
        atoms.back()->setFracCoordinates(VectorRec(0.001 * i, 0.5, 0.25));
    }
    const int styles[] = {9, 1, 2, 14, 0, 31, 21, 7};
    struct Expected {
        std::vector<std::shared_ptr<TQBond>> solid, wire, dotted, labels;
    } expected;
    for (int i = 0; i < 20000; ++i) {
        // Seven bonds in a row start at the same atom. Bond 0 ends at atom 5, which is hidden, so
        // it is dropped; the first two solid cards come from i = 1 and i = 5, both starting at
        // atom 0, which the last check relies on.
        const auto &first = atoms[std::size_t(i / 7) % atoms.size()];
        // The second end is null for i = 17, 1030 and so on; otherwise the step of 31 spreads the
        // ends over the atoms.
        const auto second = i % 1013 == 17 ? nullptr : atoms[std::size_t(i * 31 + 5) % atoms.size()];
        const int style = styles[i % 8];
        const auto made = bond(first, second, style, i % 5 == 0);
        // The wire intake is expected to keep a bond with a hidden end. At i = 2753 the first atom
        // is 393, hidden because 393 % 97 is 5, yet the bond goes on the expected wire list.
        if (i % 250 == 3) {
            manager.drawWireBond_forStructure(made, *structure);
            expected.wire.push_back(made);
            if (i % 5 == 0)
                expected.labels.push_back(made);
            continue;
        }
        manager.drawBond_forStructure(made, *structure);
        // Repeats the intake's rule for dropping bonds, so the expected lists skip the same ones.
        if (!first->visible() || !second || !second->visible() || style == 0)
            continue;
        // Takes the route from the manager itself, so this test checks order and card contents;
        // the style table in the first test checks the routes.
        const auto route = TQGraphicsBondsManager::routeForBondStyle(style);
        (route == TQGraphicsBondsManager::BondRoute::Solid  ? expected.solid
         : route == TQGraphicsBondsManager::BondRoute::Wire ? expected.wire
                                                            : expected.dotted)
            .push_back(made);
        if (i % 5 == 0)
            expected.labels.push_back(made);
    }
    // Compares the bond by identity and the card's contents with a card made for that bond alone,
    // so cards made in bulk must equal those made singly.
    const auto sameCards = [](const TQGraphicsBondCard &queued, const std::shared_ptr<TQBond> &bond) {
        return queued.bond() == bond && queued.isEqual(*TQGraphicsBondCard::createWithBond(bond));
    };
    const auto &solidCards = manager.bondsToDraw().at(structure).bonds();
    ASSERT_EQ(solidCards.size(), expected.solid.size());
    for (std::size_t i = 0; i < solidCards.size(); ++i)
        ASSERT_TRUE(sameCards(solidCards[i], expected.solid[i])) << i;
    const auto checkList = [&](const TQGraphicsBondsManager::BondCards &cards,
                               const std::vector<std::shared_ptr<TQBond>> &bonds) {
        ASSERT_EQ(cards.size(), bonds.size());
        for (std::size_t i = 0; i < cards.size(); ++i)
            ASSERT_TRUE(sameCards(*cards[i], bonds[i])) << i;
    };
    checkList(manager.wireBondsToDraw().at(structure), expected.wire);
    checkList(manager.sphereBondsToDraw().at(structure), expected.dotted);
    // Labels of all routes share one list, so their order must follow the intake across solid,
    // wire and dotted bonds.
    const auto &labels = manager.bondLabelsToDraw().at(structure);
    ASSERT_EQ(labels.size(), expected.labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        ASSERT_EQ(labels[i]->bond(), expected.labels[i]) << i;
    // Bonds 0 and 1 start at the first atom.
    EXPECT_EQ(solidCards[0].sharedAtomCard1(), solidCards[1].sharedAtomCard1());
}

// Bonds queued straight from the structure's own bond array and bonds from
// elsewhere, in turns: the cards keep the intake order, and hold their bonds
// after the structure has replaced its array and let the old bonds go.
TEST_F(BondsIntake, BondsOfTheStructuresArrayAndOthersKeepTheirOrderAndStayHeld)
{
    const auto foreign = bond(alsoShown, shown, 9);
    // Raw and weak pointers, so the test's own bookkeeping does not keep the bonds alive and spoil
    // the lifetime checks at the end.
    std::vector<const TQBond *> expected;
    std::weak_ptr<TQBond> firstOwn;
    {
        // The array and the copied pointer live in this block, so at its end the test holds none
        // of the structure's own bonds.
        auto own = std::make_shared<std::vector<std::shared_ptr<TQBond>>>();
        for (int i = 0; i < 3; ++i)
            own->push_back(bond(shown, alsoShown, 9));
        structure->setBonds(own);
        firstOwn = own->front();
        const auto array = structure->bonds();
        // Taken out of array order, with the foreign bond between, so a result in array order or
        // grouped by origin would fail: the expected order is 2, foreign, 0, 1.
        manager.drawBond_forStructure((*array)[2], *structure);
        manager.drawBond_forStructure(foreign, *structure);
        manager.drawBond_forStructure((*array)[0], *structure);
        // A copy of one of the array's bonds is that bond all the same.
        const std::shared_ptr<TQBond> copy = (*array)[1];
        manager.drawBond_forStructure(copy, *structure);
        expected = {(*array)[2].get(), foreign.get(), (*array)[0].get(), (*array)[1].get()};
        structure->setBonds(std::make_shared<std::vector<std::shared_ptr<TQBond>>>());
    }
    const auto &cards = manager.bondsToDraw().at(structure).bonds();
    ASSERT_EQ(cards.size(), expected.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards[i].bond().get(), expected[i]) << i;
    // The structure and the test have let this bond go by now, so what is queued in the manager
    // keeps it alive; clearing the lists must release it.
    EXPECT_FALSE(firstOwn.expired());
    manager.clearDrawLists();
    EXPECT_TRUE(firstOwn.expired());
}
