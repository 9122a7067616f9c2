// Carding a structure's queued bonds on all cores gives what carding them on
// one thread gives: the same cards in the same order in every queue, the
// same end-atom cards shared the same way, and collections that the change
// detection finds equal.
#include "model/TQAtom.h"
#include "model/TQBond.h"
#include "platform/TQConcurrent.h"
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"
#include "render/atoms_bonds/TQGraphicsBondsManager.h"
#include "render/engine/cards/TQGraphicsBondCard.h"
#include "render/engine/cards/TQGraphicsBondLabelCard.h"
#include "structure/TQMolecule.h"
#include "tests/render/TQRenderTestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The concurrent loop's threads while the object lives.
class BondCardingThreads
{
public:
    explicit BondCardingThreads(int count) : m_saved(TQConcurrent::maximumThreadCount())
    {
        TQConcurrent::setMaximumThreadCount(count);
    }
    ~BondCardingThreads() { TQConcurrent::setMaximumThreadCount(m_saved); }
    BondCardingThreads(const BondCardingThreads &) = delete;
    BondCardingThreads &operator=(const BondCardingThreads &) = delete;

private:
    int m_saved;
};

// A molecule whose own bonds are queued in a scattered order, by place and
// one by one, with bonds of no array and wire bonds asked for between them:
// every route, double and triple bonds, labels, hidden and missing ends,
// ends whose atoms the atoms manager queued (their cards are shared) and
// ends whose atoms it did not. Enough bonds for many chunks on every core.
class BondCardingScene
{
public:
    static constexpr std::size_t kAtoms = 5000;
    static constexpr std::size_t kBonds = 36000;

    BondCardingScene()
    {
        structure = TQMolecule::create();
        structure->setVisible(true);
        for (std::size_t i = 0; i < kAtoms; ++i) {
            auto atom = TQAtom::create();
            atom->setVisible(i % 97 != 5);
            atom->setRadius(0.5 + 0.001 * double(i));
            atom->setFracCoordinates(VectorRec(0.001 * double(i), 0.5, 0.25));
            atoms.push_back(std::move(atom));
        }
        auto own = std::make_shared<std::vector<std::shared_ptr<TQBond>>>();
        const int styles[] = {9, 1, 15, 16, 2, 14, 0, 31, 21, 7, 24, 25};
        for (std::size_t i = 0; i < kBonds; ++i) {
            const auto &first = atoms[(i / 6) % kAtoms];
            const auto second = i % 1013 == 17 ? nullptr : atoms[(i * 31 + 5) % kAtoms];
            own->push_back(bondOf(first, second, styles[i % 12], i));
        }
        structure->setBonds(own);
        for (std::size_t i = 0; i < kBonds / 16; ++i)
            foreign.push_back(bondOf(atoms[(i * 7) % kAtoms], i % 40 == 0 ? nullptr : atoms[(i * 13) % kAtoms],
                                     styles[i % 12], i));
    }

    bool atomIsQueued(std::size_t atom) const { return atom % 3 != 1; }

    void queue(TQGraphicsAtomsManager &atomsManager, TQGraphicsBondsManager &bondsManager) const
    {
        for (std::size_t i = 0; i < kAtoms; ++i) {
            if (atomIsQueued(i))
                atomsManager.drawAtom_forStructure(atoms[i], *structure);
        }
        const auto own = structure->bonds();
        std::vector<uint32_t> run;
        for (std::size_t i = 0; i < kBonds; ++i) {
            // Queued against the order of the array here and there.
            const uint32_t place = uint32_t(i % 10 == 9 ? (i * 7919) % kBonds : i);
            if (i % 2000 < 1000) {
                run.push_back(place);
            } else {
                bondsManager.drawBonds_forStructure(own, run, *structure);
                run.clear();
                bondsManager.drawBond_forStructure((*own)[place], *structure);
            }
            if (i % 16 == 0) {
                const auto &other = foreign[i / 16];
                if (i % 64 == 0)
                    bondsManager.drawWireBond_forStructure(other, *structure);
                else
                    bondsManager.drawBond_forStructure(other, *structure);
            }
        }
        bondsManager.drawBonds_forStructure(own, run, *structure);
    }

    std::shared_ptr<TQMolecule> structure;
    std::vector<std::shared_ptr<TQAtom>> atoms;
    std::vector<std::shared_ptr<TQBond>> foreign;

private:
    static std::shared_ptr<TQBond> bondOf(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b, int style,
                                          std::size_t i)
    {
        auto bond = std::make_shared<TQBond>();
        bond->setAtom1(a);
        bond->setAtom2(b);
        bond->setStyle(style);
        bond->setRadius(0.1 + 0.01 * double(i % 5));
        bond->setColor1(ColorRec(0.25 * double(i % 3), 0.5, 0.75, 1.0));
        bond->setShowLabel(i % 11 == 0);
        return bond;
    }
};

// What one carding of the scene gave.
struct BondCardingResult {
    std::shared_ptr<TQGraphicsAtomsManager> atoms = std::make_shared<TQGraphicsAtomsManager>();
    std::unique_ptr<TQGraphicsBondsManager> bonds = std::make_unique<TQGraphicsBondsManager>();
    TQGraphicsBondCollection solid;
    TQGraphicsBondsManager::BondCards wire;
    TQGraphicsBondsManager::BondCards dotted;
    std::vector<const TQBond *> labels;
};

BondCardingResult bondCardingWithThreads(const BondCardingScene &scene, int threads)
{
    BondCardingThreads scoped(threads);
    BondCardingResult result;
    result.bonds->setAtomCardsSource(result.atoms);
    scene.queue(*result.atoms, *result.bonds);
    const auto &structure = scene.structure;
    result.solid = result.bonds->bondsToDraw().at(structure);
    result.wire = result.bonds->wireBondsToDraw().at(structure);
    result.dotted = result.bonds->sphereBondsToDraw().at(structure);
    for (const auto &label : result.bonds->bondLabelsToDraw().at(structure))
        result.labels.push_back(label->bond().get());
    return result;
}

// How each end card of the cards is held: the atoms manager's card of the
// atom (its place in that list), or a card of the bonds' own (the first end,
// 2 * card + end, that holds it). Equal for two cardings that share alike.
template <typename CardAt>
std::vector<std::pair<int, std::size_t>> bondCardingEndSharing(std::size_t count, const CardAt &cardAt,
                                                               const TQGraphicsAtomCardList &atomCards)
{
    std::vector<std::pair<int, std::size_t>> sharing;
    std::map<const TQGraphicsAtomCard *, std::size_t> firstHolder;
    const TQGraphicsAtomCard *queuedFirst = &atomCards[0];
    const TQGraphicsAtomCard *queuedEnd = queuedFirst + atomCards.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TQGraphicsBondCard &card = cardAt(i);
        const TQGraphicsAtomCard *ends[2] = {card.sharedAtomCard1().get(), card.sharedAtomCard2().get()};
        for (std::size_t end = 0; end < 2; ++end) {
            if (ends[end] >= queuedFirst && ends[end] < queuedEnd) {
                sharing.emplace_back(0, std::size_t(ends[end] - queuedFirst));
                continue;
            }
            const auto held = firstHolder.emplace(ends[end], 2 * i + end).first;
            sharing.emplace_back(1, held->second);
        }
    }
    return sharing;
}

void expectSameBondCard(const TQGraphicsBondCard &a, const TQGraphicsBondCard &b, std::size_t i)
{
    ASSERT_EQ(a.bond(), b.bond()) << i;
    ASSERT_TRUE(a.look().sameBitsAs(b.look())) << i;
    ASSERT_TRUE(a.atomCard1().isEqual(b.atomCard1())) << i;
    ASSERT_TRUE(a.atomCard2().isEqual(b.atomCard2())) << i;
    ASSERT_TRUE(a.isEqual(b)) << i;
}

void expectSameCardList(const TQGraphicsBondsManager::BondCards &a, const TQGraphicsBondsManager::BondCards &b,
                        const TQGraphicsAtomCardList &atomsA, const TQGraphicsAtomCardList &atomsB)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        expectSameBondCard(*a[i], *b[i], i);
    const auto cardOfA = [&](std::size_t i) -> const TQGraphicsBondCard & { return *a[i]; };
    const auto cardOfB = [&](std::size_t i) -> const TQGraphicsBondCard & { return *b[i]; };
    EXPECT_EQ(bondCardingEndSharing(a.size(), cardOfA, atomsA), bondCardingEndSharing(b.size(), cardOfB, atomsB));
}

// Whether the collection's cards are in bond order, as its sort sees it: a
// sorted collection leaves a copy's cards shared.
bool bondCardingSortKeepsCards(const TQGraphicsBondCollection &collection)
{
    TQGraphicsBondCollection sorted = collection;
    sorted.sort();
    return &sorted.bonds() == &collection.bonds();
}

int bondCardingManyThreads()
{
    return std::max(4, QThread::idealThreadCount());
}

} // namespace

TEST(BondCardingThreads, AllCoresCardEveryQueueAsOneThreadDoes)
{
    ScopedUserDefaults defaults;
    const BondCardingScene scene;
    const BondCardingResult one = bondCardingWithThreads(scene, 1);
    const BondCardingResult many = bondCardingWithThreads(scene, bondCardingManyThreads());
    const auto &atomsOne = one.atoms->atomsToDrawForStructures().at(scene.structure);
    const auto &atomsMany = many.atoms->atomsToDrawForStructures().at(scene.structure);

    const auto &solidOne = one.solid.bonds();
    const auto &solidMany = many.solid.bonds();
    ASSERT_GT(solidOne.size(), 20000u);
    ASSERT_EQ(solidMany.size(), solidOne.size());
    for (std::size_t i = 0; i < solidOne.size(); ++i)
        expectSameBondCard(solidMany[i], solidOne[i], i);
    const auto solidAt = [](const TQGraphicsBondCollection::Cards &cards) {
        return [&cards](std::size_t i) -> const TQGraphicsBondCard & { return cards[i]; };
    };
    EXPECT_EQ(bondCardingEndSharing(solidMany.size(), solidAt(solidMany), atomsMany),
              bondCardingEndSharing(solidOne.size(), solidAt(solidOne), atomsOne));
    EXPECT_EQ(many.solid.numberOfBonds(), one.solid.numberOfBonds());
    EXPECT_FALSE(bondCardingSortKeepsCards(one.solid));
    EXPECT_EQ(bondCardingSortKeepsCards(many.solid), bondCardingSortKeepsCards(one.solid));
    EXPECT_TRUE(many.solid.isEqual(one.solid));

    ASSERT_FALSE(one.wire.empty());
    ASSERT_FALSE(one.dotted.empty());
    expectSameCardList(many.wire, one.wire, atomsMany, atomsOne);
    expectSameCardList(many.dotted, one.dotted, atomsMany, atomsOne);
    EXPECT_EQ(many.labels, one.labels);
}

// A one-bit colour change of two atoms between two collections, one whose
// card the atoms manager shares and one with a card of the bonds' own, makes
// exactly their bonds' cards differ, however many cores carded them.
TEST(BondCardingThreads, ChangeDetectionSeesTheSameChangesOnAllCores)
{
    ScopedUserDefaults defaults;
    const BondCardingScene scene;
    const BondCardingResult before = bondCardingWithThreads(scene, bondCardingManyThreads());
    const TQAtom *changed[2] = {scene.atoms[42].get(), scene.atoms[43].get()};
    ASSERT_TRUE(scene.atomIsQueued(42));
    ASSERT_FALSE(scene.atomIsQueued(43));
    for (std::size_t i : {42, 43}) {
        const ColorRec color = scene.atoms[i]->color();
        scene.atoms[i]->setColor(ColorRec(std::nextafter(color.red, 2.0), color.green, color.blue, color.alpha));
    }
    const auto endsAtChanged = [&](const TQGraphicsBondCard &card) {
        return std::find(std::begin(changed), std::end(changed), card.atomCard1().atom()) != std::end(changed) ||
               std::find(std::begin(changed), std::end(changed), card.atomCard2().atom()) != std::end(changed);
    };
    for (const int threads : {1, bondCardingManyThreads()}) {
        SCOPED_TRACE(threads);
        const BondCardingResult after = bondCardingWithThreads(scene, threads);
        EXPECT_EQ(after.solid.numberOfBonds(), before.solid.numberOfBonds());
        EXPECT_FALSE(after.solid.isEqual(before.solid));
        const auto &cardsBefore = before.solid.bonds();
        const auto &cardsAfter = after.solid.bonds();
        ASSERT_EQ(cardsAfter.size(), cardsBefore.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < cardsAfter.size(); ++i) {
            ASSERT_EQ(cardsAfter[i].isEqual(cardsBefore[i]), !endsAtChanged(cardsAfter[i])) << i;
            differing += endsAtChanged(cardsAfter[i]) ? 1 : 0;
        }
        EXPECT_GT(differing, 2u);
    }
}

// Cards of many chunks, each chunk holding the store through a holder of its
// own: once every queue and copy is gone, nothing holds the scene's bonds or
// atoms any more.
TEST(BondCardingThreads, CardsOfManyChunksLetGoOfTheSceneWhenGone)
{
    ScopedUserDefaults defaults;
    BondCardingScene scene;
    std::weak_ptr<TQAtom> queuedAtom = scene.atoms[0];
    std::weak_ptr<TQAtom> ownCardAtom = scene.atoms[1];
    std::weak_ptr<TQBond> ownBond = scene.structure->bonds()->back();
    std::weak_ptr<TQBond> foreignBond = scene.foreign.back();
    {
        const BondCardingResult result = bondCardingWithThreads(scene, bondCardingManyThreads());
        scene.atoms.clear();
        scene.foreign.clear();
        scene.structure->setBonds(std::make_shared<std::vector<std::shared_ptr<TQBond>>>());
        EXPECT_FALSE(queuedAtom.expired());
        EXPECT_FALSE(ownCardAtom.expired());
        EXPECT_FALSE(ownBond.expired());
        EXPECT_FALSE(foreignBond.expired());
    }
    EXPECT_TRUE(queuedAtom.expired());
    EXPECT_TRUE(ownCardAtom.expired());
    EXPECT_TRUE(ownBond.expired());
    EXPECT_TRUE(foreignBond.expired());
}
