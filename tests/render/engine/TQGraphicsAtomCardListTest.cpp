// Atom cards as plain values: the card takes an atom's shown values in one
// read, and a list of cards is shared by its copies until one of them changes.
#include "render/engine/cards/TQGraphicsAtomCardList.h"
#include "render/engine/cards/TQGraphicsBondCard.h"

#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "model/TQSiteOccupant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace {

std::shared_ptr<TQAtom> cardListAtom(double radius)
{
    auto atom = TQAtom::create();
    atom->setVisible(true);
    atom->setSphereStyle(3);
    atom->setColor({0.2, 0.4, 0.6, 1.0});
    atom->setRadius(radius);
    atom->setFracCoordinates({0.1, 0.2, 0.3});
    auto occupants = std::make_shared<TQOccupantList>();
    occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.5));
    occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Mg"), 0.5));
    atom->setOccupants(occupants);
    return atom;
}

TQGraphicsAtomCard cardListCardOf(const std::shared_ptr<TQAtom> &atom)
{
    TQGraphicsAtomCard card;
    card.initWithAtom(atom);
    return card;
}

// Two shown states of an atom that differ in every value a card compares.
TQAtomAppearance cardListState(bool second)
{
    TQAtomAppearance state;
    state.visible = !second;
    state.selected = second;
    state.sphereStyle = second ? 7 : 3;
    state.ellipsoidStyle = second ? 2 : 1;
    state.polyStyle = second ? 5 : 4;
    state.plotEllipsoidAsSphere = second;
    state.color = second ? ColorRec(0.9, 0.1, 0.3, 1.0) : ColorRec(0.1, 0.8, 0.2, 1.0);
    state.radius = second ? 1.25 : 0.5;
    return state;
}

} // namespace

TEST(TQGraphicsAtomCardListTest, ACopySharesTheCardsAndKeepsThemWhenTheOriginalGrows)
{
    const auto atom = cardListAtom(0.5);
    TQGraphicsAtomCardList queued;
    EXPECT_TRUE(queued.empty());
    EXPECT_TRUE(queued.isEqual(TQGraphicsAtomCardList()));
    queued.appendAtom(atom);
    queued.appendAtom(cardListAtom(0.7));

    const TQGraphicsAtomCardList current = queued;
    EXPECT_EQ(&current.cards(), &queued.cards());
    EXPECT_TRUE(current.isEqual(queued));

    queued.appendAtom(atom);
    EXPECT_EQ(current.size(), 2u);
    EXPECT_EQ(queued.size(), 3u);
    EXPECT_FALSE(current.isEqual(queued));
    EXPECT_FALSE(queued.isEqual(current));
    queued.pop_back();
    EXPECT_TRUE(queued.isEqual(current));
    EXPECT_EQ(current[1].radius(), 0.7f);
}

// Lists built apart are compared card by card, so one card that equals
// nothing makes them differ; a list and its own copy are the same cards and
// nothing was queued since.
TEST(TQGraphicsAtomCardListTest, ListsBuiltApartDifferWhereOneCardDoes)
{
    struct ListCase {
        const char *name;
        std::function<void(TQAtom &)> change;
        bool staysEqual;
    };
    const ListCase cases[] = {
        {"nothing", [](TQAtom &) {}, true},
        {"a rotation", [](TQAtom &a) { a.setOrthoCoordinates({3.0, 1.0, -2.0}); }, true},
        {"a NaN radius", [](TQAtom &a) { a.setRadius(std::nan("")); }, false},
        {"another occupancy", [](TQAtom &a) { (*a.occupants())[1]->setOccupancy(0.25); }, false},
        {"hidden", [](TQAtom &a) { a.setVisible(false); }, false},
        {"selected", [](TQAtom &a) { a.setSelected(true); }, false},
    };
    for (const ListCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto first = cardListAtom(0.5);
        const auto last = cardListAtom(0.6);
        const auto cardsNow = [&] {
            TQGraphicsAtomCardList list;
            list.appendAtom(first);
            list.appendAtom(last);
            return list;
        };
        const TQGraphicsAtomCardList before = cardsNow();
        entry.change(*last);
        const TQGraphicsAtomCardList after = cardsNow();
        EXPECT_EQ(before.isEqual(after), entry.staysEqual);
        EXPECT_EQ(after.isEqual(before), entry.staysEqual);
        EXPECT_EQ(after.isEqual(cardsNow()), !std::isnan(last->radius()));
        const TQGraphicsAtomCardList copy = after;
        EXPECT_TRUE(copy.isEqual(after));
    }
}

TEST(TQGraphicsAtomCardTest, TheCardHoldsWhatTheAtomsOwnAccessorsAnswer)
{
    const auto atom = cardListAtom(0.75);
    atom->setEllipsoidStyle(6);
    atom->setPolyStyle(2);
    atom->setPlotEllipsoidAsSphere(true);
    atom->setSelected(true);
    atom->setOrthoCoordinates({-1.0, 2.5, 4.0});
    const TQGraphicsAtomCard card = cardListCardOf(atom);
    EXPECT_EQ(card.atom(), atom.get());
    EXPECT_EQ(card.style(), atom->sphereStyle());
    EXPECT_EQ(card.ellipsoidStyle(), atom->ellipsoidStyle());
    EXPECT_EQ(card.polyStyle(), atom->polyStyle());
    EXPECT_EQ(card.plotEllipsoidAsSphere(), atom->plotEllipsoidAsSphere());
    EXPECT_EQ(card.radius(), float(atom->radius()));
    EXPECT_EQ(card.selected(), atom->selected());
    EXPECT_EQ(card.visible(), atom->visible());
    EXPECT_EQ(card.color().blue, atom->color().blue);
    EXPECT_EQ(card.fracCoordinates().z, atom->fracCoordinates().z);
    EXPECT_EQ(card.occupancy(), atom->occupancyString());
}

// The view side and the document reader write atoms and bonds from other
// threads: a card taken meanwhile holds one state of the object, never the
// style of one and the colour of the other.
TEST(TQGraphicsAtomCardTest, ACardTakenWhileAnotherThreadRestylesTheAtomHoldsOneWholeState)
{
    const auto atom = cardListAtom(0.5);
    TQGraphicsAtomCard states[2];
    for (int index = 0; index < 2; ++index) {
        atom->setAppearance(cardListState(index == 1));
        states[index] = cardListCardOf(atom);
    }
    const auto bond = TQBond::create();
    TQBondAppearance bondStates[2];
    bondStates[0].style = 2;
    bondStates[0].radius = 0.1;
    bondStates[0].color1 = ColorRec(1.0, 0.0, 0.0, 1.0);
    bondStates[1].style = 9;
    bondStates[1].radius = 0.3;
    bondStates[1].selected = true;
    bondStates[1].color2 = ColorRec(0.0, 0.0, 1.0, 1.0);
    TQGraphicsBondCard bondCards[2];
    for (int index = 0; index < 2; ++index) {
        bond->setAppearance(bondStates[index]);
        bondCards[index].initWithBond_atomCards(bond, nullptr, nullptr);
    }

    std::atomic<bool> done{false};
    std::atomic<unsigned> turns{0};
    std::thread writer([&] {
        for (unsigned turn = 0; !done.load(std::memory_order_relaxed); ++turn) {
            atom->setAppearance(cardListState(turn % 2 == 1));
            bond->setAppearance(bondStates[turn % 2]);
            turns.store(turn + 1, std::memory_order_relaxed);
        }
    });
    // Reads overlap the writes for as long as both take.
    while (turns.load(std::memory_order_relaxed) == 0)
        std::this_thread::yield();
    int mixedAtoms = 0;
    int mixedBonds = 0;
    for (int read = 0; read < 20000 || turns.load(std::memory_order_relaxed) < 20000; ++read) {
        const TQGraphicsAtomCard card = cardListCardOf(atom);
        if (!card.isEqual(states[0]) && !card.isEqual(states[1]))
            ++mixedAtoms;
        TQGraphicsBondCard bondCard;
        bondCard.initWithBond_atomCards(bond, nullptr, nullptr);
        if (!bondCard.isEqual(bondCards[0]) && !bondCard.isEqual(bondCards[1]))
            ++mixedBonds;
    }
    done = true;
    writer.join();
    EXPECT_EQ(mixedAtoms, 0);
    EXPECT_EQ(mixedBonds, 0);
}

// A card keeps every bit of what the records are made from: a move or a
// recolouring below float precision is a change, as is another occupancy of
// one occupant of a mixed site; the list's cards compare the same way.
TEST(TQGraphicsAtomCardTest, ChangesBelowFloatPrecisionAndOfOneOccupantAreSeen)
{
    struct SmallCase {
        const char *name;
        std::function<void(TQAtom &)> change;
    };
    const SmallCase cases[] = {
        {"fractional x by one bit",
         [](TQAtom &a) {
             const VectorRec p = a.fracCoordinates();
             a.setFracCoordinates({std::nextafter(p.x, 1.0), p.y, p.z});
         }},
        {"green by one bit",
         [](TQAtom &a) {
             const ColorRec c = a.color();
             a.setColor({c.red, std::nextafter(c.green, 1.0), c.blue, c.alpha});
         }},
        {"second occupant's occupancy", [](TQAtom &a) { (*a.occupants())[1]->setOccupancy(0.4); }},
        {"second occupant's symbol", [](TQAtom &a) { (*a.occupants())[1]->setSymbol(QStringLiteral("Ca")); }},
    };
    for (const SmallCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto atom = cardListAtom(0.5);
        const auto neighbour = cardListAtom(0.5);
        TQGraphicsAtomCardList before;
        before.appendAtom(neighbour);
        before.appendAtom(atom);
        const TQGraphicsAtomCard card = cardListCardOf(atom);
        entry.change(*atom);
        EXPECT_FALSE(card.isEqual(cardListCardOf(atom)));
        TQGraphicsAtomCardList after;
        after.appendAtom(neighbour);
        after.appendAtom(atom);
        EXPECT_FALSE(before.isEqual(after));
        EXPECT_FALSE(after.isEqual(before));
    }
}

// Atoms that show alike share one look in a list; an atom that differs in
// any bit (its occupants included) has a look of its own, and every card
// answers its own atom's values. A card given another value takes a look of
// its own and leaves its neighbours as they were.
TEST(TQGraphicsAtomCardListTest, AtomsShowingAlikeShareALookAndOthersDoNot)
{
    const auto a = cardListAtom(0.5);
    const auto b = cardListAtom(0.5);
    const auto recoloured = cardListAtom(0.5);
    recoloured->setColor({0.2, 0.4, 0.6, 0.5});
    const auto mixedOtherwise = cardListAtom(0.5);
    (*mixedOtherwise->occupants())[1]->setOccupancy(0.25);
    const auto single = cardListAtom(0.5);
    auto occupants = std::make_shared<TQOccupantList>();
    occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.5));
    single->setOccupants(occupants);

    TQGraphicsAtomCardList list;
    for (const auto &atom : {a, recoloured, b, mixedOtherwise, single, a})
        list.appendAtom(atom);
    EXPECT_EQ(&list[0].look(), &list[2].look());
    EXPECT_EQ(&list[0].look(), &list[5].look());
    for (std::size_t other : {1u, 3u, 4u})
        EXPECT_NE(&list[0].look(), &list[other].look()) << other;
    EXPECT_EQ(list[1].color().alpha, 0.5);
    EXPECT_EQ(list[3].occupancy(), QStringLiteral("Fe0.5 Mg0.25"));
    EXPECT_EQ(list[4].occupancy(), QStringLiteral("Fe0.5"));
    EXPECT_EQ(list[2].occupancy(), QStringLiteral("Fe0.5 Mg0.5"));

    TQGraphicsAtomCard changed = list[2];
    changed.setStyle(9);
    EXPECT_EQ(changed.style(), 9);
    EXPECT_EQ(list[0].style(), 3);
    EXPECT_EQ(list[2].style(), 3);
    EXPECT_FALSE(changed.isEqual(list[2]));

    // Cards taken one by one on a thread share a look the same way.
    const auto lone = TQGraphicsAtomCard::createWithAtom(a);
    const auto next = TQGraphicsAtomCard::createWithAtom(b);
    const auto third = TQGraphicsAtomCard::createWithAtom(recoloured);
    EXPECT_EQ(&lone->look(), &next->look());
    EXPECT_NE(&lone->look(), &third->look());
    next->setRadius(2.0f);
    EXPECT_EQ(lone->radius(), 0.5f);
    EXPECT_TRUE(lone->isEqual(*TQGraphicsAtomCard::createWithAtom(a)));
}

// Atoms coloured one by one each keep their own colour, however many there
// are (beyond the looks the list files for sharing).
TEST(TQGraphicsAtomCardListTest, ManyAtomsColouredOneByOneKeepTheirOwnColours)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    TQGraphicsAtomCardList list;
    for (int i = 0; i < 5000; ++i) {
        atoms.push_back(cardListAtom(0.5));
        atoms.back()->setColor({0.0001 * i, 0.5, 0.5, 1.0});
        list.appendAtom(atoms.back());
        // Every other atom repeats the first one's look.
        list.appendAtom(atoms.front());
    }
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        ASSERT_EQ(list[2 * i].color().red, atoms[i]->color().red) << i;
        ASSERT_EQ(list[2 * i + 1].atom(), atoms.front().get()) << i;
        ASSERT_EQ(list[2 * i + 1].color().red, 0.0) << i;
    }
}

// The list holds the atoms of its cards: through the structure's array for
// atoms queued from it in its order (hidden ones skipped, a long run of them
// too), one by one for any other (queued out of order, or from nowhere in
// the array); each card's atom is the one asked for, and lives as long as
// the list.
TEST(TQGraphicsAtomCardListTest, TheListHoldsTheAtomsOfItsCardsWhereverTheyComeFrom)
{
    std::vector<std::shared_ptr<TQAtom>> inArray;
    for (int i = 0; i < 600; ++i)
        inArray.push_back(cardListAtom(0.5));
    std::vector<std::shared_ptr<TQAtom>> queued;
    for (int i = 0; i < 10; ++i)
        queued.push_back(inArray[std::size_t(i)]);
    queued.push_back(inArray[300]); // past a long hidden run
    queued.push_back(inArray[301]);
    queued.push_back(inArray[5]);   // out of order
    queued.push_back(cardListAtom(0.7)); // not in the array
    queued.push_back(inArray[302]);
    queued.push_back(nullptr);
    queued.push_back(inArray[599]);

    std::vector<std::weak_ptr<TQAtom>> watched(queued.begin(), queued.end());
    TQGraphicsAtomCardList list;
    list.reserveForAtomsOf(makeObjectArray(std::move(inArray)));
    for (const auto &atom : queued)
        list.appendAtom(atom);
    ASSERT_EQ(list.size(), queued.size());
    for (std::size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(list.atomAt(i), queued[i]) << i;
        EXPECT_EQ(list[i].atom(), queued[i].get()) << i;
    }
    queued.clear();
    {
        const TQGraphicsAtomCardList copy = list;
        list = TQGraphicsAtomCardList();
        for (std::size_t i = 0; i < watched.size(); ++i)
            EXPECT_EQ(copy.atomAt(i), watched[i].lock()) << i;
        EXPECT_FALSE(watched[13].expired());
    }
    for (const auto &atom : watched)
        EXPECT_TRUE(atom.expired());

    // A card taken off lets its atom go with it.
    auto loose = cardListAtom(0.1);
    const std::weak_ptr<TQAtom> looseWatch = loose;
    TQGraphicsAtomCardList popped;
    popped.appendAtom(loose);
    loose.reset();
    EXPECT_FALSE(looseWatch.expired());
    popped.pop_back();
    EXPECT_TRUE(looseWatch.expired());
}

// The cards of every atom of the array, in its order, are of the array
// itself; one atom missing, moved or added, and they are not.
TEST(TQGraphicsAtomCardListTest, OnlyEveryAtomOfTheArrayInItsOrderIsTheWholeArray)
{
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (int i = 0; i < 4; ++i)
        atoms.push_back(cardListAtom(0.5));
    const TQAtomArrayRef array = makeObjectArray(atoms);
    using Order = std::vector<std::size_t>;
    struct WholeCase {
        const char *name;
        Order order;
        bool whole;
    };
    const WholeCase cases[] = {
        {"all in order", {0, 1, 2, 3}, true},
        {"one hidden", {0, 1, 3}, false},
        {"two swapped", {0, 2, 1, 3}, false},
        {"one twice", {0, 1, 2, 3, 3}, false},
        {"none", {}, false},
    };
    for (const WholeCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        TQGraphicsAtomCardList list;
        list.reserveForAtomsOf(array);
        for (std::size_t index : entry.order)
            list.appendAtom(atoms[index]);
        EXPECT_EQ(list.atomArrayWhenWhole(), entry.whole ? array.get() : nullptr);
    }
    TQGraphicsAtomCardList list;
    list.reserveForAtomsOf(array);
    for (const auto &atom : atoms)
        list.appendAtom(atom);
    list.appendAtom(cardListAtom(0.5));
    EXPECT_EQ(list.atomArrayWhenWhole(), nullptr);
    list.pop_back();
    EXPECT_EQ(list.atomArrayWhenWhole(), array.get());
    list.pop_back();
    EXPECT_EQ(list.atomArrayWhenWhole(), nullptr);
    EXPECT_EQ(TQGraphicsAtomCardList().atomArrayWhenWhole(), nullptr);
}

namespace {

// A run's cards and atoms against the same atoms appended one by one.
void expectCardListsAlike(const TQGraphicsAtomCardList &run, const TQGraphicsAtomCardList &oneByOne)
{
    ASSERT_EQ(run.size(), oneByOne.size());
    for (std::size_t i = 0; i < run.size(); ++i) {
        ASSERT_TRUE(run[i].isEqual(oneByOne[i])) << i;
        ASSERT_EQ(run.atomAt(i), oneByOne.atomAt(i)) << i;
    }
    EXPECT_TRUE(run.isEqual(oneByOne));
    EXPECT_EQ(run.atomArrayWhenWhole(), oneByOne.atomArrayWhenWhole());
}

} // namespace

// A run of the reserved array's places carded on all cores is the list the
// accepted atoms give one by one, whatever comes before or after it; other
// runs are refused untouched.
TEST(TQGraphicsAtomCardListTest, ARunOfTheArrayCardedAtOnceIsTheListOfItsAtomsOneByOne)
{
    constexpr uint32_t kCount = 40000; // more than one chunk of a run
    std::vector<std::shared_ptr<TQAtom>> atoms;
    for (uint32_t i = 0; i < kCount; ++i) {
        auto atom = i % 997 == 5 ? nullptr : cardListAtom(i % 3 == 0 ? 0.5 : 0.7);
        if (atom && i % 11 == 0)
            atom->setColor({double(i) / kCount, 0.1, 0.2, 1.0});
        if (atom)
            atom->setFracCoordinates({double(i), 0.0, 0.0});
        atoms.push_back(std::move(atom));
    }
    const TQAtomArrayRef array = makeObjectArray(atoms);
    using Places = std::vector<uint32_t>;
    const auto range = [](uint32_t from, uint32_t to, uint32_t step) {
        Places places;
        for (uint32_t place = from; place < to; place += step)
            places.push_back(place);
        return places;
    };
    struct RunCase {
        const char *name;
        Places before;
        Places run;
        Places after;
        bool everyOther; // the filter turns down every other atom
    };
    const RunCase cases[] = {
        {"every atom", {}, range(0, kCount, 1), {}, false},
        {"every atom, some turned down", {}, range(0, kCount, 1), {}, true},
        {"after atoms one by one", range(0, 100, 1), range(100, kCount, 1), {}, false},
        {"with gaps, then one by one", {}, range(3, kCount - 500, 7), range(kCount - 500, kCount, 2), false},
        {"then an earlier atom", {}, range(0, 1000, 1), {5, 1000}, false},
        {"empty", {7}, {}, {8}, false},
    };
    for (const RunCase &entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto accepted = [&entry](std::size_t index) { return !entry.everyOther || index % 2 == 0; };
        TQGraphicsAtomCardList run;
        TQGraphicsAtomCardList oneByOne;
        run.reserveForAtomsOf(array);
        oneByOne.reserveForAtomsOf(array);
        for (const uint32_t place : entry.before) {
            run.appendAtom(atoms[place]);
            oneByOne.appendAtom(atoms[place]);
        }
        std::vector<uint8_t> asked(entry.run.size(), 0);
        EXPECT_TRUE(run.appendRunOfArray_places_where(
            array, entry.run, [&](std::size_t index, const TQAtom &atom, const TQAtomAppearance &shown) {
                EXPECT_EQ(&atom, atoms[entry.run[index]].get());
                EXPECT_EQ(shown.radius, atom.radius());
                asked[index] = 1;
                return accepted(index);
            }));
        for (std::size_t index = 0; index < entry.run.size(); ++index) {
            const std::shared_ptr<TQAtom> &atom = atoms[entry.run[index]];
            EXPECT_EQ(asked[index], atom ? 1 : 0) << index;
            if (atom && accepted(index))
                oneByOne.appendAtom(atom);
        }
        for (const uint32_t place : entry.after) {
            run.appendAtom(atoms[place]);
            oneByOne.appendAtom(atoms[place]);
        }
        expectCardListsAlike(run, oneByOne);
    }

    const auto acceptAll = [](std::size_t, const TQAtom &, const TQAtomAppearance &) { return true; };
    struct RefusedCase {
        const char *name;
        TQAtomArrayRef array;
        Places run;
    };
    const RefusedCase refused[] = {
        {"another array", makeObjectArray(atoms), {0, 1, 2}},
        {"places not ascending", array, {0, 2, 1}},
        {"a place twice", array, {0, 1, 1}},
        {"a place before the queue's", array, {9, 10, 11}},
        {"a place past the array", array, {20, kCount}},
    };
    for (const RefusedCase &entry : refused) {
        SCOPED_TRACE(entry.name);
        TQGraphicsAtomCardList list;
        list.reserveForAtomsOf(array);
        for (uint32_t place = 0; place < 12; ++place)
            list.appendAtom(atoms[place]);
        const TQGraphicsAtomCardList before = list;
        EXPECT_FALSE(list.appendRunOfArray_places_where(entry.array, entry.run, acceptAll));
        EXPECT_EQ(&list.cards(), &before.cards());
    }
}
