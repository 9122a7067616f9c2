// The cards of bond ends: one card per atom, taken at the atom's first bond,
// kept apart from later changes of the atom and from the table's growth.
#include "render/engine/cards/TQBondEndAtomCards.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "structure/TQMolecule.h"
#include "tests/render/TQRenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::shared_ptr<TQAtom> bondEndAtom(double radius)
{
    auto atom = TQAtom::create();
    atom->setVisible(true);
    atom->setRadius(radius);
    atom->setFracCoordinates({radius, 0.5, 0.25});
    return atom;
}

std::vector<std::shared_ptr<TQAtom>> bondEndAtoms(int count)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (int i = 0; i < count; ++i)
        atoms.push_back(bondEndAtom(0.001 * i));
    return atoms;
}

} // namespace

// Enough atoms to grow the table many times and fill several blocks of
// cards: every atom keeps the one card it was given first, with its own
// values, wherever the table moved its entries since.
TEST(BondEndAtomCards, EachAtomKeepsOneCardOfItsOwnThroughGrowth)
{
    struct Case {
        const char *name;
        std::size_t reserved;
    };
    const Case cases[] = {{"nothing reserved", 0}, {"too little reserved", 100}, {"all reserved", 20000}};
    const std::vector<std::shared_ptr<TQAtom>> atoms = bondEndAtoms(20000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQBondEndAtomCards table;
        table.reserve(c.reserved);
        std::vector<TQBondEndAtomCards::AtomCardRef> first;
        for (const auto &atom : atoms)
            first.push_back(table.cardOf(atom));
        EXPECT_EQ(table.size(), atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            ASSERT_EQ(table.cardOf(atoms[i]), first[i]) << i;
            ASSERT_EQ(first[i]->atom(), atoms[i].get()) << i;
            ASSERT_FLOAT_EQ(first[i]->radius(), float(0.001 * double(i))) << i;
        }
        EXPECT_EQ(table.size(), atoms.size());
    }
}

// A card is a snapshot: the atom changed after its first bond keeps its card
// until the table is cleared, and a card handed out outlives the clear.
TEST(BondEndAtomCards, ACardTakenStaysAsTakenAndOutlivesTheTable)
{
    auto table = std::make_unique<TQBondEndAtomCards>();
    const auto atom = bondEndAtom(1.0);
    const TQBondEndAtomCards::AtomCardRef before = table->cardOf(atom);
    atom->setRadius(2.0);
    EXPECT_EQ(table->cardOf(atom), before);
    EXPECT_FLOAT_EQ(before->radius(), 1.0f);

    table->clear();
    EXPECT_EQ(table->size(), 0u);
    const TQBondEndAtomCards::AtomCardRef after = table->cardOf(atom);
    EXPECT_FLOAT_EQ(after->radius(), 2.0f);
    table.reset();
    EXPECT_FLOAT_EQ(before->radius(), 1.0f);
    EXPECT_FLOAT_EQ(after->radius(), 2.0f);
    EXPECT_EQ(before->atom(), atom.get());
}

TEST(BondEndAtomCards, AMissingAtomGetsTheCardOfNoAtom)
{
    TQBondEndAtomCards table;
    const TQBondEndAtomCards::AtomCardRef none = table.cardOf(nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->atom(), nullptr);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(none->isEqual(TQGraphicsAtomCard()));
}

// Between two collections of the scene the manager takes new cards: a bond
// queued again after an atom changed carries the change, the bond queued
// before keeps the old card.
TEST(BondEndAtomCards, TheManagerTakesNewCardsInTheNextCollection)
{
    ScopedUserDefaults defaults;
    TQGraphicsBondsManager manager;
    auto structure = TQMolecule::create();
    structure->setVisible(true);
    const auto a = bondEndAtom(1.0);
    const auto b = bondEndAtom(1.5);
    auto bond = std::make_shared<TQBond>();
    bond->setAtom1(a);
    bond->setAtom2(b);
    bond->setStyle(9);

    manager.drawBond_forStructure(bond, *structure);
    const TQGraphicsBondCard before = manager.bondsToDraw().find(structure)->second.bonds().front();
    a->setRadius(3.0);
    manager.drawBond_forStructure(bond, *structure);
    EXPECT_EQ(manager.bondsToDraw().find(structure)->second.bonds().back().sharedAtomCard1(),
              before.sharedAtomCard1());

    manager.clearDrawLists();
    manager.drawBond_forStructure(bond, *structure);
    const TQGraphicsBondCard after = manager.bondsToDraw().find(structure)->second.bonds().front();
    EXPECT_FLOAT_EQ(before.atomCard1().radius(), 1.0f);
    EXPECT_FLOAT_EQ(after.atomCard1().radius(), 3.0f);
    EXPECT_FALSE(before.isEqual(after));
    EXPECT_TRUE(before.atomCard2().isEqual(after.atomCard2()));
}

// A structure dropped while its bonds are queued leaves the other
// structure's cards whole, and once the queues are gone nothing holds its
// atoms any more.
TEST(BondEndAtomCards, ADroppedStructureLeavesNoAtomHeld)
{
    ScopedUserDefaults defaults;
    TQGraphicsBondsManager manager;
    auto kept = TQMolecule::create();
    auto dropped = TQMolecule::create();
    const auto shared = bondEndAtom(1.0);
    const auto other = bondEndAtom(3.0);
    std::weak_ptr<TQAtom> watched;
    {
        const auto own = bondEndAtom(2.0);
        watched = own;
        auto sharedBond = std::make_shared<TQBond>();
        sharedBond->setAtom1(shared);
        sharedBond->setAtom2(own);
        sharedBond->setStyle(9);
        manager.drawBond_forStructure(sharedBond, *dropped);
        auto keptBond = std::make_shared<TQBond>();
        keptBond->setAtom1(shared);
        keptBond->setAtom2(other);
        keptBond->setStyle(9);
        manager.drawBond_forStructure(keptBond, *kept);
        // The cards are taken at the first look at the queues.
        EXPECT_EQ(manager.bondsToDraw().size(), 2u);
    }
    EXPECT_FALSE(watched.expired());
    manager.clearBondsForStructure(*dropped);
    ASSERT_NE(manager.bondsToDraw().find(kept), manager.bondsToDraw().end());
    const TQGraphicsBondCard &left = manager.bondsToDraw().find(kept)->second.bonds().front();
    EXPECT_EQ(left.atomCard1().atom(), shared.get());
    EXPECT_FLOAT_EQ(left.atomCard2().radius(), 3.0f);

    manager.clearDrawLists();
    EXPECT_TRUE(watched.expired());
}

// A structure that goes away between its queuing and the first look at the
// queues gets no cards: its bonds and atoms are let go, and the structure
// queued beside it keeps cards of its own, shared ends included.
TEST(BondEndAtomCards, AStructureGoneBeforeCardingLeavesOnlyTheOthersCards)
{
    ScopedUserDefaults defaults;
    TQGraphicsBondsManager manager;
    auto kept = TQMolecule::create();
    kept->setVisible(true);
    auto dropped = TQMolecule::create();
    const auto shared = bondEndAtom(1.0);
    const auto other = bondEndAtom(3.0);
    std::weak_ptr<TQBond> droppedBond;
    {
        const auto own = bondEndAtom(2.0);
        auto bond = std::make_shared<TQBond>();
        bond->setAtom1(shared);
        bond->setAtom2(own);
        bond->setStyle(9);
        droppedBond = bond;
        manager.drawBond_forStructure(bond, *dropped);
        auto keptBond = std::make_shared<TQBond>();
        keptBond->setAtom1(other);
        keptBond->setAtom2(shared);
        keptBond->setStyle(9);
        manager.drawBond_forStructure(keptBond, *kept);
        dropped.reset();
    }
    ASSERT_EQ(manager.bondsToDraw().size(), 1u);
    EXPECT_TRUE(droppedBond.expired());
    ASSERT_NE(manager.bondsToDraw().find(kept), manager.bondsToDraw().end());
    const TQGraphicsBondCard &left = manager.bondsToDraw().find(kept)->second.bonds().front();
    EXPECT_EQ(left.atomCard2().atom(), shared.get());
    EXPECT_FLOAT_EQ(left.atomCard2().radius(), 1.0f);
    EXPECT_FLOAT_EQ(left.atomCard1().radius(), 3.0f);
}

namespace {

// The solid cards of the structure after carding what the manager holds.
const TQGraphicsBondCollection::Cards &bondEndSolidCards(const TQGraphicsBondsManager &manager,
                                                         const std::shared_ptr<TQMolecule> &structure)
{
    return manager.bondsToDraw().at(structure).bonds();
}

std::shared_ptr<TQBond> bondEndBond(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b)
{
    auto bond = std::make_shared<TQBond>();
    bond->setAtom1(a);
    bond->setAtom2(b);
    bond->setStyle(9);
    bond->setColor1(ColorRec(0.25, 0.5, 0.75, 1.0));
    return bond;
}

} // namespace

// Cards of a batch share their end-atom cards and looks, yet they decide
// exactly as cards of their own: a change in the last bit of an atom's or a
// bond's colour between two collections is a change, and values that only
// compare equal (0 and -0) are no change.
TEST(BondEndAtomCards, BatchCardsTellEveryBitOfAChangeBetweenCollections)
{
    struct Case {
        const char *name;
        std::function<void(TQAtom &, TQBond &)> change;
        bool equal;
    };
    const double tiny = std::nextafter(0.5, 1.0);
    const Case cases[] = {
        {"nothing", [](TQAtom &, TQBond &) {}, true},
        {"atom colour by one bit", [tiny](TQAtom &a, TQBond &) { a.setColor(ColorRec(tiny, 0.5, 0.5, 1.0)); }, false},
        {"bond colour by one bit",
         [](TQAtom &, TQBond &b) { b.setColor1(ColorRec(0.25, std::nextafter(0.5, 0.0), 0.75, 1.0)); }, false},
        {"bond radius by one bit", [](TQAtom &, TQBond &b) { b.setRadius(std::nextafter(0.2, 1.0)); }, false},
        {"bond alpha only", [](TQAtom &, TQBond &b) { b.setColor1(ColorRec(0.25, 0.5, 0.75, 0.5)); }, true},
        {"bond radius 0 to -0", [](TQAtom &, TQBond &b) { b.setRadius(-0.0); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedUserDefaults defaults;
        TQGraphicsBondsManager manager;
        auto structure = TQMolecule::create();
        const auto a = bondEndAtom(1.0);
        a->setColor(ColorRec(0.5, 0.5, 0.5, 1.0));
        const auto b = bondEndAtom(2.0);
        // Several bonds of one look, the changed one among them.
        std::vector<std::shared_ptr<TQBond>> bonds;
        for (int i = 0; i < 4; ++i) {
            bonds.push_back(bondEndBond(i == 2 ? a : b, b));
            bonds.back()->setRadius(std::string(c.name) == "bond radius 0 to -0" ? 0.0 : 0.2);
        }
        for (const auto &bond : bonds)
            manager.drawBond_forStructure(bond, *structure);
        const TQGraphicsBondCollection before = manager.bondsToDraw().at(structure);
        c.change(*a, *bonds[2]);
        manager.clearDrawLists();
        for (const auto &bond : bonds)
            manager.drawBond_forStructure(bond, *structure);
        const auto &after = bondEndSolidCards(manager, structure);
        ASSERT_EQ(after.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(after[i].isEqual(before.bonds()[i]), i != 2 || c.equal) << i;
        EXPECT_EQ(after[2].isEqual(*TQGraphicsBondCard::createWithBond(bonds[2])), true);
        EXPECT_EQ(before.isEqual(manager.bondsToDraw().at(structure)), c.equal);
    }
}

// A card copied out of a batch and changed takes a store of its own: the
// batch's cards, which share their looks and end-atom cards with it, stay
// as they were.
TEST(BondEndAtomCards, ChangingACopyOfABatchCardLeavesTheBatchAlone)
{
    ScopedUserDefaults defaults;
    TQGraphicsBondsManager manager;
    auto structure = TQMolecule::create();
    const auto a = bondEndAtom(1.0);
    const auto b = bondEndAtom(2.0);
    manager.drawBond_forStructure(bondEndBond(a, b), *structure);
    manager.drawBond_forStructure(bondEndBond(b, a), *structure);
    const auto &cards = bondEndSolidCards(manager, structure);
    ASSERT_EQ(cards.size(), 2u);
    TQGraphicsBondCard copy = cards[0];
    EXPECT_TRUE(copy.isEqual(cards[0]));
    copy.setRadius(5.0);
    copy.setColor1(ColorRec(1.0, 0.0, 0.0, 1.0));
    TQGraphicsAtomCard moved = copy.atomCard2();
    moved.setFracCoordinates(VectorRec(0.9, 0.9, 0.9));
    copy.setAtomCard2(moved);
    EXPECT_EQ(copy.radius(), 5.0);
    EXPECT_EQ(copy.bond(), cards[0].bond());
    EXPECT_EQ(copy.atomCard2().fracCoordinates().x, 0.9);
    EXPECT_FALSE(copy.isEqual(cards[0]));
    EXPECT_DOUBLE_EQ(cards[0].radius(), cards[1].radius());
    EXPECT_EQ(cards[0].color1().red, 0.25);
    EXPECT_EQ(cards[1].atomCard1().fracCoordinates().x, 2.0);
    EXPECT_EQ(cards[0].sharedAtomCard2(), cards[1].sharedAtomCard1());
}

// A bond end whose atom the atoms manager queued in the same collection
// shares that card; an end it did not queue (a hidden sphere's atom is not
// queued, nor is any atom of another structure) gets a card of its own. A
// one-bit colour change of a shared atom between two collections changes
// both the atom's card and its bonds' cards.
TEST(BondEndAtomCards, BondEndsShareTheAtomsManagersCardsOfTheirAtoms)
{
    ScopedUserDefaults defaults;
    const auto atoms = std::make_shared<TQGraphicsAtomsManager>();
    TQGraphicsBondsManager bonds;
    bonds.setAtomCardsSource(atoms);
    auto structure = TQMolecule::create();
    const auto a = bondEndAtom(1.0);
    const auto b = bondEndAtom(2.0);
    const auto elsewhere = bondEndAtom(3.0);
    const auto collect = [&] {
        atoms->clearDrawLists();
        bonds.clearDrawLists();
        atoms->drawAtom_forStructure(a, *structure);
        atoms->drawAtom_forStructure(b, *structure);
        bonds.drawBond_forStructure(bondEndBond(a, b), *structure);
        bonds.drawBond_forStructure(bondEndBond(elsewhere, a), *structure);
    };
    collect();
    const TQGraphicsAtomCardList atomCards = atoms->atomsToDrawForStructures().at(structure);
    const TQGraphicsBondCollection bondCards = bonds.bondsToDraw().at(structure);
    ASSERT_EQ(atomCards.size(), 2u);
    ASSERT_EQ(bondCards.bonds().size(), 2u);
    EXPECT_EQ(bondCards.bonds()[0].sharedAtomCard1().get(), &atomCards[0]);
    EXPECT_EQ(bondCards.bonds()[0].sharedAtomCard2().get(), &atomCards[1]);
    EXPECT_EQ(bondCards.bonds()[1].sharedAtomCard2().get(), &atomCards[0]);
    EXPECT_EQ(bondCards.bonds()[1].atomCard1().atom(), elsewhere.get());
    EXPECT_FLOAT_EQ(bondCards.bonds()[1].atomCard1().radius(), 3.0f);

    a->setColor(ColorRec(std::nextafter(a->color().red, 2.0), a->color().green, a->color().blue, 1.0));
    collect();
    EXPECT_FALSE(atoms->atomsToDrawForStructures().at(structure).isEqual(atomCards));
    const auto &again = bonds.bondsToDraw().at(structure).bonds();
    EXPECT_FALSE(again[0].isEqual(bondCards.bonds()[0]));
    EXPECT_FALSE(again[1].isEqual(bondCards.bonds()[1]));
    // The cards kept from the first collection are as they were.
    EXPECT_TRUE(bondCards.bonds()[0].atomCard1().isEqual(atomCards[0]));
}

// Looking an end up changes nothing and finds only atoms with a place: noted
// ones and the ones whose cards were shared in.
TEST(BondEndAtomCards, FindingAnEndSeesNotedAndSharedAtomsOnly)
{
    TQBondEndAtomCards table;
    const auto noted = bondEndAtom(1.0);
    const auto other = bondEndAtom(2.0);
    TQBondEndAtomCards::CardId id = 7;
    EXPECT_FALSE(table.findEnd(noted.get(), id));
    EXPECT_FALSE(table.findEnd(nullptr, id));
    bool added = false;
    const TQBondEndAtomCards::CardId notedId = table.noteEnd(noted.get(), added);
    ASSERT_TRUE(added);
    ASSERT_TRUE(table.findEnd(noted.get(), id));
    EXPECT_EQ(id, notedId);
    EXPECT_FALSE(table.findEnd(other.get(), id));
    EXPECT_FALSE(table.findEnd(nullptr, id));

    auto shared = std::make_shared<std::vector<TQGraphicsAtomCard>>(1);
    (*shared)[0].initWithAtom(other);
    table.shareCards(shared);
    ASSERT_TRUE(table.findEnd(other.get(), id));
    EXPECT_EQ(table.pointerOf(id), &(*shared)[0]);
    EXPECT_EQ(table.size(), 2u);
}

// Many bonds, over many chunks, whose ends are partly atoms the atoms manager
// queued (their cards are shared in) and partly atoms it did not, some of
// them first met late in the queue: every end shares the manager's card of a
// queued atom, and every other atom has one card of its own, of itself,
// shared by all its bonds.
TEST(BondEndAtomCards, ManyBondsOfQueuedAndUnqueuedAtomsEachGetTheirAtomsOneCard)
{
    ScopedUserDefaults defaults;
    const auto atoms = std::make_shared<TQGraphicsAtomsManager>();
    TQGraphicsBondsManager bonds;
    bonds.setAtomCardsSource(atoms);
    auto structure = TQMolecule::create();
    const std::vector<std::shared_ptr<TQAtom>> ends = bondEndAtoms(3000);
    const auto isQueued = [](std::size_t atom) { return atom % 3 != 1; };
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (isQueued(i))
            atoms->drawAtom_forStructure(ends[i], *structure);
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < 20000; ++i) {
        const std::size_t first = i < 10000 ? (i * 7) % 1500 : (i * 13) % ends.size();
        const std::size_t second = (first + 1 + i % 11) % ends.size();
        pairs.emplace_back(first, second);
        bonds.drawBond_forStructure(bondEndBond(ends[first], ends[second]), *structure);
    }
    const TQGraphicsAtomCardList &atomCards = atoms->atomsToDrawForStructures().at(structure);
    std::vector<const TQGraphicsAtomCard *> queuedCard(ends.size(), nullptr);
    for (const TQGraphicsAtomCard &card : atomCards.cards()) {
        const auto isCardsAtom = [&](const std::shared_ptr<TQAtom> &atom) { return atom.get() == card.atom(); };
        queuedCard[std::size_t(std::find_if(ends.begin(), ends.end(), isCardsAtom) - ends.begin())] = &card;
    }
    std::vector<const TQGraphicsAtomCard *> cardOfAtom(ends.size(), nullptr);
    const auto &cards = bonds.bondsToDraw().at(structure).bonds();
    ASSERT_EQ(cards.size(), pairs.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::size_t endAtoms[2] = {pairs[i].first, pairs[i].second};
        const TQGraphicsAtomCard *endCards[2] = {cards[i].sharedAtomCard1().get(), cards[i].sharedAtomCard2().get()};
        for (int end = 0; end < 2; ++end) {
            const std::size_t atom = endAtoms[end];
            ASSERT_EQ(endCards[end]->atom(), ends[atom].get()) << i;
            if (isQueued(atom)) {
                ASSERT_EQ(endCards[end], queuedCard[atom]) << i;
            }
            if (cardOfAtom[atom] == nullptr)
                cardOfAtom[atom] = endCards[end];
            ASSERT_EQ(endCards[end], cardOfAtom[atom]) << i;
        }
    }
}

namespace {

// Ends over the atoms in a scattered order, each atom met many times.
std::vector<const TQAtom *> bondEndScatteredEnds(const std::vector<std::shared_ptr<TQAtom>> &atoms, std::size_t count)
{
    std::vector<const TQAtom *> ends;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t near = (k / 6) % atoms.size();
        ends.push_back(atoms[k % 5 == 0 ? (k * 7919) % atoms.size() : near].get());
    }
    return ends;
}

} // namespace

// Many ends noted together, on all cores, into an empty table (which grows
// between rounds), a reserved one, and one holding shared and noted atoms:
// each end gets the place, and each first use the new place, that noting the
// ends one by one in order gives.
TEST(BondEndAtomCards, EndsNotedTogetherTakeThePlacesNotedOneByOneWould)
{
    struct Case {
        const char *name;
        std::size_t reserved;
        bool withKnownAtoms;
    };
    const Case cases[] = {{"empty table", 0, false}, {"reserved", 9000, false}, {"known atoms", 0, true}};
    const std::vector<std::shared_ptr<TQAtom>> atoms = bondEndAtoms(9000);
    auto shared = std::make_shared<std::vector<TQGraphicsAtomCard>>(300);
    for (std::size_t i = 0; i < shared->size(); ++i)
        (*shared)[i].initWithAtom(atoms[3 * i]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQBondEndAtomCards together;
        TQBondEndAtomCards oneByOne;
        for (TQBondEndAtomCards *table : {&together, &oneByOne}) {
            table->reserve(c.reserved);
            if (c.withKnownAtoms) {
                table->shareCards(shared);
                bool added = false;
                table->noteEnd(atoms[1].get(), added);
            }
        }
        std::vector<const TQAtom *> ends;
        for (const TQAtom *end : bondEndScatteredEnds(atoms, 60000)) {
            TQBondEndAtomCards::CardId known = 0;
            if (!together.findEnd(end, known))
                ends.push_back(end);
        }
        std::vector<TQBondEndAtomCards::CardId> ids(ends.size());
        std::vector<std::size_t> firstUses;
        together.noteEnds(ends, ids, firstUses);

        std::vector<std::size_t> expectedFirstUses;
        for (std::size_t k = 0; k < ends.size(); ++k) {
            bool added = false;
            ASSERT_EQ(ids[k], oneByOne.noteEnd(ends[k], added)) << k;
            if (added)
                expectedFirstUses.push_back(k);
        }
        EXPECT_EQ(firstUses, expectedFirstUses);
        EXPECT_EQ(together.size(), oneByOne.size());
        std::unordered_map<const TQAtom *, std::shared_ptr<TQAtom>> held;
        for (const auto &atom : atoms)
            held[atom.get()] = atom;
        for (const std::size_t k : firstUses)
            together.fillCardAt(ids[k], held.at(ends[k]));
        for (std::size_t k = 0; k < ends.size(); ++k)
            ASSERT_EQ(together.pointerOf(ids[k])->atom(), ends[k]) << k;
    }
}

// A large array of cards shared in on all cores, with an atom given twice
// and cards of no atom among them: each atom takes its first card, an atom
// noted before keeps its own, and a card of no atom is no end.
TEST(BondEndAtomCards, ALargeSharedArrayGivesEachAtomItsFirstCard)
{
    const std::vector<std::shared_ptr<TQAtom>> atoms = bondEndAtoms(40000);
    TQBondEndAtomCards table;
    bool added = false;
    const TQBondEndAtomCards::CardId noted = table.noteEnd(atoms[5].get(), added);
    auto shared = std::make_shared<std::vector<TQGraphicsAtomCard>>(atoms.size() + 100);
    for (std::size_t i = 0; i < atoms.size(); ++i)
        (*shared)[i].initWithAtom(atoms[i]);
    // Cards 40000..40099: the first hundred atoms again, every tenth of no atom.
    for (std::size_t i = 0; i < 100; ++i) {
        if (i % 10 != 0)
            (*shared)[atoms.size() + i].initWithAtom(atoms[i]);
    }
    table.shareCards(shared);
    EXPECT_EQ(table.size(), atoms.size());
    TQBondEndAtomCards::CardId id = 0;
    ASSERT_TRUE(table.findEnd(atoms[5].get(), id));
    EXPECT_EQ(id, noted);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (i == 5)
            continue;
        ASSERT_TRUE(table.findEnd(atoms[i].get(), id)) << i;
        ASSERT_EQ(table.pointerOf(id), &(*shared)[i]) << i;
    }
}
