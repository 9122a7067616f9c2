/*
 * Checks the questions a structure answers about its bonding and contents: neighbours, bonds,
 * coordination, polyhedra by host, mass, formula, sorting and label search. Bond queries go
 * through an index with two entries per bond, built by the first query, kept in the structure and
 * dropped when the bonds array is replaced; several tests follow it through that cycle. Entries
 * are sorted by atom address, which changes from run to run, so neighbour lists are compared as
 * multisets of identities and not by order. Two small subclasses override virtual methods to fix a
 * rank or record calls, so that the base class logic around them can be tested alone.
 */
#include "tests/structure/StructureQueryTestSupport.h"

#include "foundation/VectorMath.h"
#include "model/TQBondSpecification.h"
#include "model/TQElementsController.h"
#include "model/TQSiteOccupant.h"
#include "platform/TQConcurrent.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQNotificationCenter.h"
#include "structure/TQBondIndex.h"
#include "tests/support/TQTestLogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TQStructureTopologyTest = StructureQueryTest;

// ---- Sorted bond index --------------------------------------------------------------

TEST_F(TQStructureTopologyTest, IndexListsEveryBondUnderBothAtoms)
{
    const auto a = atom("Si"), b = atom("O"), c = atom("O"), d = atom("Si");
    // The atoms form a chain a-b-c-d whose middle bond is secondary, so inner atoms have two
    // partners and the ends have one.
    const auto ab = bond(a, b), bc = bond(b, c, false), cd = bond(c, d);
    const TQBondArrayRef index = TQStructure::sortedArrayForSearchingBonds(makeObjectArray(TQObjectArray<TQBond>{ab, bc, cd}));
    ASSERT_TRUE(index);
    // Three bonds give six entries, because each is entered once from either end.
    ASSERT_EQ(index->size(), 6u);

    // Sorted by the first atom's identity, so each atom's entries form one run
    // whose second atoms are exactly its partners.
    const std::less<const void *> before;
    // std::less orders unrelated pointers consistently, which the built-in comparison does not
    // promise. Equal neighbours are allowed, since an atom with two bonds has two entries in a
    // row.
    for (std::size_t i = 1; i < index->size(); ++i)
        EXPECT_FALSE(before((*index)[i]->atom1().get(), (*index)[i - 1]->atom1().get()));
    const std::vector<std::pair<std::shared_ptr<TQAtom>, std::multiset<const TQAtom *>>> partners = {
        {a, identities({b})}, {b, identities({a, c})}, {c, identities({b, d})}, {d, identities({c})}};
    for (const auto &[centre, expected] : partners) {
        qint64 first = -1;
        // The search must land on the first entry of the atom's run. The loop below only walks
        // forward, so a hit in the middle would lose partners.
        ASSERT_TRUE(TQStructure::findBondWithAtom1_inSortedBondsArray_index(centre.get(), *index, first));
        std::multiset<const TQAtom *> found;
        for (std::size_t i = static_cast<std::size_t>(first); i < index->size() && (*index)[i]->atom1() == centre; ++i)
            found.insert((*index)[i]->atom2().get());
        EXPECT_EQ(found, expected);
        // Counting over the whole index shows that no entry of the atom lies outside the run just
        // walked.
        EXPECT_EQ(std::count_if(index->begin(), index->end(), [&](const auto &e) { return e->atom1() == centre; }),
                  static_cast<long>(expected.size()));
    }
    // Each entry keeps the primary flag of its bond.
    EXPECT_EQ(std::count_if(index->begin(), index->end(), [](const auto &e) { return !e->isPrimaryBond(); }), 2);

    // A missing array and an empty one both give null, so a caller has to check for null before
    // searching.
    EXPECT_EQ(TQStructure::sortedArrayForSearchingBonds(nullptr), nullptr);
    EXPECT_EQ(TQStructure::sortedArrayForSearchingBonds(makeObjectArray(TQObjectArray<TQBond>{})), nullptr);
}

TEST_F(TQStructureTopologyTest, IndexSearchFindsTheFirstEntryOfEveryAtom)
{
    // A chain in which every third atom has no bond; probing every atom checks
    // runs at both ends and in the middle, and misses in between.
    TQObjectArray<TQAtom> atoms;
    for (int i = 0; i < 60; ++i)
        atoms.push_back(atom("C"));
    TQObjectArray<TQBond> bonds;
    for (int i = 0; i + 1 < 60; ++i) {
        // Only pairs starting at a multiple of 3 pass: 0-1, 3-4, up to 57-58. That makes 20 bonds
        // and 40 entries, and leaves atoms 2, 5, 8 and so on without any.
        if (i % 3 != 2 && (i + 1) % 3 != 2)
            bonds.push_back(bond(atoms[i], atoms[i + 1]));
    }
    const TQBondArrayRef index = TQStructure::sortedArrayForSearchingBonds(makeObjectArray(bonds));
    ASSERT_TRUE(index);
    for (int i = 0; i < 60; ++i) {
        const TQAtom *probe = atoms[i].get();
        // An atom's place in the index depends on its address and not on i, so the expected
        // position is found by a plain scan.
        const auto firstEntry = std::find_if(index->begin(), index->end(),
                                             [probe](const auto &entry) { return entry->atom1().get() == probe; });
        qint64 position = -1;
        const bool found = TQStructure::findBondWithAtom1_inSortedBondsArray_index(probe, *index, position);
        if (i % 3 == 2) {
            EXPECT_FALSE(found) << i;
            // A miss writes 0, which is also the position of the first real entry. Only the
            // returned bool tells the two apart, so it must be checked before the position is
            // used.
            EXPECT_EQ(position, 0) << i;
        } else {
            ASSERT_TRUE(found) << i;
            EXPECT_EQ(position, firstEntry - index->begin()) << i;
        }
    }
    qint64 position = -1;
    // A null atom and an empty index are both plain misses and need no check by the caller.
    EXPECT_FALSE(TQStructure::findBondWithAtom1_inSortedBondsArray_index(nullptr, *index, position));
    EXPECT_FALSE(TQStructure::findBondWithAtom1_inSortedBondsArray_index(atoms[0].get(), {}, position));
}

TEST_F(TQStructureTopologyTest, PrimaryBondsAndTheirIndex)
{
    const auto a = atom("Si"), b = atom("O"), c = atom("O");
    const auto ab = bond(a, b), ac = bond(a, c, false);
    // The secondary bond is stored first, so the primary list has to be filtered and cannot simply
    // be the front of the array.
    setBonds({ac, ab});
    const TQBondArrayRef primary = structure->primaryBonds();
    ASSERT_TRUE(primary);
    EXPECT_EQ(*primary, TQObjectArray<TQBond>{ab});
    // Two bonds give four entries in the full index, while the one primary bond gives two in the
    // other. The two indexes are separate answers, not one with a flag to test.
    EXPECT_EQ(objectArrayCount(structure->sortedArrayForOneSidedBondSearch()), 4u);
    EXPECT_EQ(objectArrayCount(structure->sortedArrayForOneSidedPrimaryBondSearch()), 2u);
}

// ---- Neighbours and bonds ---------------------------------------------------------------

TEST_F(TQStructureTopologyTest, StructureWithoutBondsAnswersNothing)
{
    const auto a = atom("Si"), b = atom("O");
    setAtoms({a, b});
    // The first pass runs before bonds are stored, the second after an empty list has been. Both
    // must answer alike: null for lists, zero for counts and false for the yes-or-no question.
    for (const bool emptyArray : {false, true}) {
        if (emptyArray)
            setBonds({});
        EXPECT_EQ(structure->bondedNeighboursForAtom(a.get()), nullptr);
        EXPECT_EQ(structure->primaryBondedNeighboursForAtom(a.get()), nullptr);
        EXPECT_EQ(structure->bondsContainingAtom(a.get()), nullptr);
        EXPECT_EQ(structure->primaryBondsContainingAtom(a.get()), nullptr);
        EXPECT_EQ(structure->numPrimaryBondedNeighboursForAtom(a.get()), 0);
        EXPECT_FALSE(structure->containsBondFromAtom_toAtom(a.get(), b.get()));
        EXPECT_EQ(structure->bondFromAtom_toAtom(a.get(), b.get()), nullptr);
    }
}

TEST_F(TQStructureTopologyTest, PrimaryAndSecondaryNeighbours)
{
    const auto a = atom("Si"), b = atom("O"), c = atom("O"), d = atom("Na");
    setAtoms({a, b, c, d});
    setBonds({bond(a, b, true), bond(a, c, false)});

    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(a.get())), identities({b, c}));
    EXPECT_EQ(identities(structure->primaryBondedNeighboursForAtom(a.get())), identities({b}));
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(c.get())), identities({a}));
    // Atom c has only a secondary bond. Its primary neighbours are an existing empty list, because
    // the structure as a whole does have bonds; null is kept for a structure without bonds or a
    // null atom.
    const TQAtomArrayRef ofC = structure->primaryBondedNeighboursForAtom(c.get());
    ASSERT_TRUE(ofC);
    EXPECT_TRUE(ofC->empty());
    const TQAtomArrayRef ofD = structure->bondedNeighboursForAtom(d.get());
    ASSERT_TRUE(ofD) << "an atom without bonds has an empty list, not none";
    EXPECT_TRUE(ofD->empty());
    EXPECT_EQ(structure->bondedNeighboursForAtom(nullptr), nullptr);

    EXPECT_EQ(structure->numPrimaryBondedNeighboursForAtom(a.get()), 1);
    EXPECT_EQ(objectArrayCount(structure->bondsContainingAtom(a.get())), 2u);
    EXPECT_EQ(objectArrayCount(structure->primaryBondsContainingAtom(a.get())), 1u);
    // Here the answer is null where the primary neighbour list of the same atom is empty but
    // present. Callers of the two methods cannot share one check.
    EXPECT_EQ(structure->primaryBondsContainingAtom(c.get()), nullptr) << "only a secondary bond";
    // The bond was stored as a-c and is asked for from c, so the order of the two atoms does not
    // matter.
    EXPECT_TRUE(structure->containsBondFromAtom_toAtom(c.get(), a.get()));
    EXPECT_FALSE(structure->containsBondFromAtom_toAtom(b.get(), c.get()));
    EXPECT_FALSE(structure->containsBondFromAtom_toAtom(a.get(), nullptr));
}

TEST_F(TQStructureTopologyTest, BondsContainingAtomReturnsSwappedCopies)
{
    const auto a = atom("Si"), b = atom("O");
    const auto ab = bond(a, b);
    // With this style each half of the bond has its own colour, so an entry turned round must swap
    // the colours as well or each half would be painted as the wrong atom's.
    ab->setStyle(3);
    ab->setColor1(ColorRec(1, 0, 0, 1));
    ab->setColor2(ColorRec(0, 0, 1, 1));
    setAtoms({a, b});
    setBonds({ab});

    const TQBondArrayRef ofB = structure->bondsContainingAtom(b.get());
    ASSERT_TRUE(ofB);
    ASSERT_EQ(ofB->size(), 1u);
    const std::shared_ptr<TQBond> &entry = ofB->front();
    EXPECT_NE(entry, ab) << "the index's own copy, not the structure's bond";
    EXPECT_EQ(entry->atom1(), b);
    EXPECT_EQ(entry->atom2(), a);
    EXPECT_TRUE(entry->isPrimaryBond());
    // The stored bond is red at a and blue at b. Seen from b the first colour is blue, so its red
    // part is 0 and that of the second colour is 1.
    EXPECT_EQ(entry->color1().red, 0.0) << "a two-coloured style exchanges its colours with the atoms";
    EXPECT_EQ(entry->color2().red, 1.0);

    const TQBondArrayRef ofA = structure->bondsContainingAtom(a.get());
    ASSERT_TRUE(ofA);
    EXPECT_EQ(*ofA, TQObjectArray<TQBond>{ab}) << "under its first atom the bond itself";

    // Unlike bondsContainingAtom, this returns the stored bond from either end. Code that means to
    // change a bond needs this one, as the turned entry is a separate object.
    EXPECT_EQ(structure->bondFromAtom_toAtom(b.get(), a.get()), ab);
    EXPECT_EQ(structure->bondFromAtom_toAtom(a.get(), b.get()), ab);
}

TEST_F(TQStructureTopologyTest, IndexIsRebuiltWhenBondsAreReplaced)
{
    const auto a = atom("Si"), b = atom("O"), c = atom("O");
    setAtoms({a, b, c});
    const auto ab = bond(a, b);
    setBonds({ab});
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(a.get())), identities({b}));
    // No call has asked for an index. The neighbour query just before built it and left it in the
    // structure.
    EXPECT_TRUE(structure->cachedBondsToSearch());

    setBonds({bond(a, c)});
    // The store itself drops the index, and the next query builds a new one. Without this, a would
    // still list b as its neighbour.
    EXPECT_EQ(structure->cachedBondsToSearch(), nullptr);
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(a.get())), identities({c}));
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(b.get())), identities({}));

    // A bond changed inside the array leaves the index as it was: the old
    // partner keeps the entry turned towards it, the new one has none, until
    // the array is replaced or the index dropped.
    structure->bonds()->front()->setAtom2(b);
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(c.get())), identities({a}));
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(b.get())), identities({}));
    // Dropping the index by hand is what makes an edit inside a stored bond visible: the next
    // query reads the bonds again and finds a-b.
    structure->clearCachedBondsToSearch();
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(c.get())), identities({}));
    EXPECT_EQ(identities(structure->bondedNeighboursForAtom(b.get())), identities({a}));

    setBonds({});
    EXPECT_EQ(structure->bondedNeighboursForAtom(a.get()), nullptr);
}

// The neighbours of an atom by a plain scan of the bonds: what the index must
// answer.
std::multiset<const TQAtom *> scannedNeighbours(const TQObjectArray<TQBond> &bonds, const TQAtom *atom,
                                                bool includeSecondary)
{
    // A multiset keeps repeats, so two bonds to the same partner would count twice, as two entries
    // in the index do.
    std::multiset<const TQAtom *> partners;
    for (const std::shared_ptr<TQBond> &bond : bonds) {
        if (!includeSecondary && !bond->isPrimaryBond())
            continue;
        // The two tests are separate and not an else branch, because a bond has an entry for each
        // of its ends.
        if (bond->atom1().get() == atom)
            partners.insert(bond->atom2().get());
        if (bond->atom2().get() == atom)
            partners.insert(bond->atom1().get());
    }
    return partners;
}

TEST_F(TQStructureTopologyTest, QueriesFollowBondsAddedAndRemoved)
{
    // A ring of six atoms with a secondary chord, then bonds added (one
    // closing a triangle, one secondary, one joining a lone atom) and removed
    // (the ring bond of the first atom, then all but one): after each change
    // every query answers as a scan of the current bonds does.
    TQObjectArray<TQAtom> atoms;
    // Atoms 0 to 5 form the ring. Atom 6 starts without bonds and gets its first one in a later
    // step.
    for (int i = 0; i < 7; ++i)
        atoms.push_back(atom(i % 2 ? "O" : "Si"));
    structure->setAtoms(makeObjectArray(atoms));
    TQObjectArray<TQBond> bonds;
    // The remainder closes the ring: for i = 5 the partner is (5 + 1) % 6 = 0.
    for (int i = 0; i < 6; ++i)
        bonds.push_back(bond(atoms[i], atoms[(i + 1) % 6]));
    bonds.push_back(bond(atoms[0], atoms[3], false));

    // The changes build on each other. The list starts with 7 bonds, grows to 10, loses the bond
    // 0-1, and is then cut to its first element, which by that time is 1-2. The first change does
    // nothing, so the starting state is checked by the same loop.
    const std::vector<std::function<void(TQObjectArray<TQBond> &)>> changes = {
        [](TQObjectArray<TQBond> &) {},
        [&](TQObjectArray<TQBond> &list) { list.push_back(bond(atoms[0], atoms[2])); },
        [&](TQObjectArray<TQBond> &list) { list.push_back(bond(atoms[1], atoms[4], false)); },
        [&](TQObjectArray<TQBond> &list) { list.push_back(bond(atoms[6], atoms[5])); },
        [](TQObjectArray<TQBond> &list) { list.erase(list.begin()); },
        [](TQObjectArray<TQBond> &list) { list.resize(1); },
    };
    for (std::size_t step = 0; step < changes.size(); ++step) {
        changes[step](bonds);
        // The store has to follow each change, since it is what drops the index of the step
        // before. Otherwise the queries would answer for the old bonds.
        structure->setBonds(makeObjectArray(bonds));
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const TQAtom *centre = atoms[i].get();
            SCOPED_TRACE(testing::Message() << "step " << step << ", atom " << i);
            EXPECT_EQ(identities(structure->bondedNeighboursForAtom(centre)), scannedNeighbours(bonds, centre, true));
            EXPECT_EQ(identities(structure->primaryBondedNeighboursForAtom(centre)),
                      scannedNeighbours(bonds, centre, false));
            // Every entry is listed under the atom, turned where the atom is
            // the bond's second, and is the stored bond itself otherwise.
            const TQBondArrayRef entries = structure->bondsContainingAtom(centre);
            // Even an atom without bonds gets a list here, as each step leaves at least one bond
            // in the structure.
            ASSERT_TRUE(entries);
            EXPECT_EQ(entries->size(), scannedNeighbours(bonds, centre, true).size());
            for (const std::shared_ptr<TQBond> &entry : *entries) {
                EXPECT_EQ(entry->atom1().get(), centre);
                const bool stored = std::find(bonds.begin(), bonds.end(), entry) != bonds.end();
                // An entry is the stored bond exactly when the stored bond begins at this atom.
                // For the bond 1-2 asked from 2, the entry is a turned copy and the stored bond
                // begins at 1, so both sides are false. This works because no pair of atoms is
                // joined twice.
                EXPECT_EQ(stored, structure->bondFromAtom_toAtom(centre, entry->atom2().get())->atom1().get() == centre);
            }
            // An atom with bonds is in its own entries.
            for (std::size_t j = 0; j < atoms.size(); ++j) {
                // Asking for a bond from an atom to itself answers true as soon as the atom has
                // any bond, because it is the first atom of its own entries. Callers that mean two
                // different atoms have to compare them first.
                const bool partner = scannedNeighbours(bonds, centre, true).count(atoms[j].get()) > 0;
                EXPECT_EQ(structure->containsBondFromAtom_toAtom(centre, atoms[j].get()),
                          partner || (i == j && !entries->empty()))
                    << "to atom " << j;
            }
        }
    }
}

TEST_F(TQStructureTopologyTest, NeighboursAskedFromManyThreadsAtOnce)
{
    // The renderers query while drawing on the pool; the first queries find
    // no index and must agree on one.
    TQObjectArray<TQAtom> chain;
    TQObjectArray<TQBond> links;
    // A chain of 400 atoms has 399 links, so the two ends have one neighbour and the other atoms
    // two.
    for (int i = 0; i < 400; ++i) {
        chain.push_back(atom("C"));
        if (i > 0)
            links.push_back(bond(chain[i - 1], chain[i]));
    }
    structure->setAtoms(makeObjectArray(chain));
    structure->setBonds(makeObjectArray(links));
    // Each task writes only its own element, so the vector needs no lock. The starting value -1
    // can never be a count and would show an atom that was not visited.
    std::vector<qint64> counts(chain.size(), -1);
    // Nothing has been asked since setBonds, so there is no index yet and the tasks compete to be
    // the first to need it.
    TQConcurrent::concurrentFor(chain.size(), [&](std::size_t i) {
        counts[i] = structure->numPrimaryBondedNeighboursForAtom(chain[i].get());
    });
    for (std::size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(counts[i], (i == 0 || i + 1 == chain.size()) ? 1 : 2) << i;
    const auto kept = structure->cachedBondsToSearch();
    ASSERT_TRUE(kept);
    // The index left behind is complete: 399 links give 798 entries. One filled twice or only in
    // part would show here.
    EXPECT_EQ(kept->entryCount(), 2 * links.size());
}

TEST_F(TQStructureTopologyTest, DecodedStructureAnswersFromItsOwnBonds)
{
    const auto a = atom("Si", {}, "Si1"), b = atom("O", {}, "O1"), c = atom("O", {}, "O2");
    setAtoms({a, b, c});
    setBonds({bond(a, b), bond(a, c, false)});
    // The source builds its index before it is encoded, so anything of it that came along into the
    // decoded structure would show in the queries below.
    ASSERT_TRUE(structure->bondedNeighboursForAtom(a.get())) << "the source's index is built";

    QString error;
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQStructure>(
        TQKeyedArchiver::archivedDataWithRootObject(structure), TQStructure::codingClasses(), &error);
    ASSERT_TRUE(decoded) << error.toStdString();
    const TQAtomArrayRef atoms = decoded->atoms();
    ASSERT_EQ(objectArrayCount(atoms), 3u);
    const TQAtom *si = atoms->at(0).get();
    // Decoding makes new atoms in the same order, so expected partners are taken from the decoded
    // array by position: 0 is the Si, 1 and 2 are the O atoms.
    EXPECT_EQ(identities(decoded->bondedNeighboursForAtom(si)), identities({atoms->at(1), atoms->at(2)}));
    EXPECT_EQ(identities(decoded->primaryBondedNeighboursForAtom(si)), identities({atoms->at(1)}));
    // The atom belongs to another structure. It gets an empty list and not null, because the
    // decoded structure does have bonds.
    EXPECT_EQ(decoded->bondsContainingAtom(a.get())->size(), 0u) << "nothing of the source's atoms";

    // A decoded structure has to drop its index on a store just as a created one does. The new
    // bond leaves the Si out, so its neighbours must go from two to none.
    decoded->setBonds(makeObjectArray(TQObjectArray<TQBond>{bond(atoms->at(1), atoms->at(2))}));
    EXPECT_EQ(identities(decoded->bondedNeighboursForAtom(si)), identities({}));
    EXPECT_EQ(identities(decoded->bondedNeighboursForAtom(atoms->at(1).get())), identities({atoms->at(2)}));
}

// ---- Counts and coordination ------------------------------------------------------------

TEST_F(TQStructureTopologyTest, CountsAndCoordination)
{
    auto site = TQSite::create();
    site->initWithElement(QStringLiteral("Si"));
    // The site says 4 while the atom has only 3 primary neighbours. The two numbers differ on
    // purpose, so it can be seen which one an answer was taken from.
    site->setCoordNum(4);
    const auto a = atom("Si"), b = atom("O", VectorRec(1.6, 0, 0)), c = atom("O", VectorRec(0, 1.7, 0)),
               d = atom("Na", VectorRec(0, 0, 2.4)), e = atom("O", VectorRec(0, 0, -1.2));
    a->setSite(site);
    c->setVisible(false);
    setAtoms({a, b, c, d, e});
    setBonds({bond(a, b), bond(a, c), bond(a, d), bond(a, e, false)});

    EXPECT_EQ(structure->numPrimaryBondedNeighboursForAtom(a.get()), 3);
    // Of the three primary neighbours b, c and d, c is hidden. The fourth partner e hangs on a
    // secondary bond and counts in neither number.
    EXPECT_EQ(structure->numVisiblePrimaryBondedNeighboursForAtom(a.get()), 2);
    EXPECT_EQ(structure->coordNumForAtom(a.get()), 4) << "an atom with a site answers the site's number";
    // Without a site the number falls back to the count of primary neighbours, which for b is just
    // a.
    EXPECT_EQ(structure->coordNumForAtom(b.get()), 1);
    EXPECT_EQ(structure->coordNumForAtomDescriptor(a.get()), 4);
    EXPECT_EQ(structure->coordNumForAtomDescriptor(d.get()), 1);
    EXPECT_EQ(structure->coordNumForAtomDescriptor(site.get()), 4);
    // A plain descriptor is neither atom nor site and has nothing to count, so it answers 0, the
    // same as null.
    EXPECT_EQ(structure->coordNumForAtomDescriptor(TQAtomDescriptor::createWithElement("O").get()), 0);
    EXPECT_EQ(structure->coordNumForAtomDescriptor(nullptr), 0);

    // Lengths 1.6 (O), 1.7 (O, hidden), 2.4 (Na); the secondary O is not counted.
    struct Case {
        const char *symbol;
        double min, max;
        qint64 count;
    };
    // Both ends of the range belong to it: 1.6 to 1.6 finds the bond of length 1.6, and 1.65 to
    // 1.7 finds the one of 1.7. Hidden partners count here, which is why 1.0 to 2.0 gives 2.
    for (const Case &k : {Case{"O", 1.0, 2.0, 2}, Case{"O", 1.6, 1.6, 1}, Case{"O", 1.65, 1.7, 1},
                          Case{"O", 0.0, 1.5, 0}, Case{"Na", 0.0, 9.0, 1}, Case{"Si", 0.0, 9.0, 0}})
        EXPECT_EQ(structure->numBondsFromAtom_toElementSymbol_inRange_to(a.get(), k.symbol, k.min, k.max), k.count)
            << k.symbol << " " << k.min << ".." << k.max;
    // The only bond of e is secondary, so even a wide range finds nothing.
    EXPECT_EQ(structure->numBondsFromAtom_toElementSymbol_inRange_to(e.get(), "Si", 0.0, 9.0), 0);

    // Fully bonded: as many primary neighbours as the site wants, all shown.
    EXPECT_FALSE(structure->isFullyVisiblyBondedForAtom(a.get())) << "3 of 4 neighbours";
    // Now the wanted number equals the 3 neighbours present, so the hidden atom c is the only
    // reason left to answer false.
    site->setCoordNum(3);
    EXPECT_FALSE(structure->isFullyVisiblyBondedForAtom(a.get())) << "one neighbour hidden";
    c->setVisible(true);
    EXPECT_TRUE(structure->isFullyVisiblyBondedForAtom(a.get()));
    // No atom at all answers true, so a caller that needs a real atom has to check for null
    // itself.
    EXPECT_TRUE(structure->isFullyVisiblyBondedForAtom(nullptr));
}

TEST_F(TQStructureTopologyTest, NeighbourShells)
{
    // A square a-b-d-c-a with a tail d-e: d is reached from both b and c.
    const auto a = atom("C"), b = atom("C"), c = atom("C"), d = atom("C"), e = atom("C"), f = atom("C");
    setAtoms({a, b, c, d, e, f});
    setBonds({bond(a, b), bond(a, c), bond(b, d), bond(c, d), bond(d, e), bond(e, f, false)});

    // Level 0 and anything below it give the atom itself, so a negative level ends the walk and
    // does not run on.
    EXPECT_EQ(identities(structure->neighboursForAtom_atNthLevel(a, 0)), identities({a}));
    EXPECT_EQ(identities(structure->neighboursForAtom_atNthLevel(a, -2)), identities({a}));
    EXPECT_EQ(identities(structure->neighboursForAtom_atNthLevel(a, 1)), identities({b, c}));
    // There are two ways to d, through b and through c, and it is listed once for each. A caller
    // that wants each atom once has to remove the repeats. The starting atom is not listed again,
    // although b and c are both bonded to it.
    EXPECT_EQ(identities(structure->neighboursForAtom_atNthLevel(a, 2)), identities({d, d}));
    // The repeat is carried outward: both entries for d lead to e. Atoms b and c are neighbours of
    // d too, but belong to a nearer shell and are left out.
    EXPECT_EQ(identities(structure->neighboursForAtom_atNthLevel(a, 3)), identities({e, e}));
    EXPECT_EQ(identities(structure->neighboursForAtom_atNthLevel(a, 4)), identities({})) << "f only by a secondary bond";
    EXPECT_EQ(identities(structure->neighboursForAtom_atNthLevel(d, 1)), identities({b, c, e}));
}

// ---- Geometry of the bond renderer ----------------------------------------------------------

TEST_F(TQStructureTopologyTest, BondingPlaneNormal)
{
    // Two atoms bonded only to each other span no plane.
    const auto a = atom("C", VectorRec(0, 0, 0)), b = atom("C", VectorRec(1.5, 0, 0));
    setAtoms({a, b});
    const auto ab = bond(a, b);
    setBonds({ab});
    // With no further neighbours on either atom there is nothing to define a plane, so the default
    // normal along z is returned.
    EXPECT_TRUE(vectorsEqual(structure->vectorNormalToBondingPlaneAroundBond(ab.get()), VectorRec(0, 0, 1)));

    // Planar neighbours in the x-y plane: a unit normal along z.
    const auto c = atom("H", VectorRec(-0.5, 1.0, 0)), d = atom("H", VectorRec(2.0, -1.0, 0)),
               e = atom("H", VectorRec(2.0, 1.0, 0));
    setAtoms({a, b, c, d, e});
    setBonds({ab, bond(a, c), bond(b, d), bond(b, e)});
    const VectorRec normal = structure->vectorNormalToBondingPlaneAroundBond(ab.get());
    // Only the direction of the line matters. The normal may point either way depending on the
    // order of the neighbours, hence the absolute value.
    EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-12);
    EXPECT_NEAR(normal.x, 0.0, 1e-12);
    EXPECT_NEAR(normal.y, 0.0, 1e-12);

    // Neighbours in the x-z plane instead: a normal along y.
    c->setOrthoCoordinates(VectorRec(-0.5, 0, 1.0));
    // The atoms move without any store into the structure. The normal must still turn, so it is
    // worked out from the present coordinates at each call.
    d->setOrthoCoordinates(VectorRec(2.0, 0, -1.0));
    e->setOrthoCoordinates(VectorRec(2.0, 0, 1.0));
    const VectorRec turned = structure->vectorNormalToBondingPlaneAroundBond(ab.get());
    EXPECT_NEAR(std::abs(turned.y), 1.0, 1e-12);

    // Without any bonds the neighbour lists are missing: logged, default normal.
    structure->setBonds(nullptr);
    // The labels appear in the logged message, so they are set before the call that writes it.
    a->setLabel("C1");
    b->setLabel("C2");
    TQTestLogCapture log;
    // The first case above had neighbour lists with nothing else in them; here the lists are null,
    // and only this is treated as an error. The bond is still alive in the test although the
    // structure no longer holds it.
    EXPECT_TRUE(vectorsEqual(structure->vectorNormalToBondingPlaneAroundBond(ab.get()), VectorRec(0, 0, 1)));
    EXPECT_TRUE(log.contains("Error plotting bond between C1 and C2: nil bond array")) << log.lines().join("\n").toStdString();
}

TEST_F(TQStructureTopologyTest, ElbowJoints)
{
    // a-b-c with a hidden branch b-h and an unbonded atom x.
    const auto a = atom("C"), b = atom("C"), c = atom("C"), h = atom("H"), x = atom("C");
    h->setVisible(false);
    setAtoms({a, b, c, h, x});
    // The branch to h is secondary and h is hidden. Each of the two properties is tested by itself
    // further down.
    const auto ab = bond(a, b), bc = bond(b, c), bh = bond(b, h, false);
    setBonds({ab, bc, bh});

    struct Case {
        int32_t style;
        bool atB;
    };
    // Atom b has the visible neighbour c throughout, so the style alone decides. Style 20 takes a
    // joint and 21 does not, which pins the border between them.
    for (const Case &k : {Case{1, true}, Case{0, false}, Case{21, false}, Case{30, false}, Case{20, true}}) {
        ab->setStyle(k.style);
        EXPECT_EQ(structure->shouldDrawElbowJointForBond_atom(ab.get(), b.get()), k.atB) << k.style;
        // The second elbow sits at the bond's second atom, which for ab is b, so both calls must
        // agree.
        EXPECT_EQ(structure->shouldDrawElbow2ForBond(ab.get()), k.atB) << k.style;
    }
    ab->setStyle(1);
    // Nothing but the bond itself meets at a, so there is no gap between cylinders to fill.
    EXPECT_FALSE(structure->shouldDrawElbow1ForBond(ab.get())) << "a is a terminal atom";
    EXPECT_FALSE(structure->shouldDrawElbowJointForBond_atom(ab.get(), x.get())) << "not an end of the bond";
    EXPECT_FALSE(structure->shouldDrawElbowJointForBond_atom(bh.get(), h.get()));

    // The only other neighbour hidden: no joint.
    c->setVisible(false);
    // The neighbours of b other than a are now c and h, and both are hidden, so no other bond is
    // drawn there.
    EXPECT_FALSE(structure->shouldDrawElbow2ForBond(ab.get()));
    h->setVisible(true);
    EXPECT_TRUE(structure->shouldDrawElbow2ForBond(ab.get())) << "a secondary neighbour counts too";
}

// ---- Polyhedra by host ----------------------------------------------------------------------

TEST_F(TQStructureTopologyTest, PolyhedraByHost)
{
    auto site = TQSite::create();
    site->initWithElement(QStringLiteral("Si"));
    const auto host = atom("Si"), other = atom("Al"), image = atom("Si");
    image->setSite(site);
    // Two polyhedra share one host, a third has a host on a site and a fourth has none, so double
    // and missing hosts are both covered.
    const auto first = TQPolyhedron::createEmptyWithHostAtom(host);
    const auto second = TQPolyhedron::createEmptyWithHostAtom(host);
    const auto onImage = TQPolyhedron::createEmptyWithHostAtom(image);
    const auto hostless = TQPolyhedron::createEmptyWithHostAtom(nullptr);

    // Before any polyhedra are stored, the index is an empty map and the direct lookup answers
    // null.
    EXPECT_TRUE(structure->indexPolyhedraByHostAtom().empty());
    EXPECT_EQ(structure->polyhedronWithHostAtom(host.get()), nullptr);

    structure->setPolyhedra(makeObjectArray(TQObjectArray<TQPolyhedron>{hostless, first, onImage, second}));
    const TQStructure::TQPolyhedronHostIndex index = structure->indexPolyhedraByHostAtom();
    // Four polyhedra give two keys: the one without a host is left out, and the two on the same
    // host share an entry.
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at(host.get()), second) << "the later of two on one host";
    EXPECT_EQ(index.at(image.get()), onImage);

    // The direct lookup returns the earlier of two polyhedra on one host, while the index keeps
    // the later. Code that moves from one to the other gets a different result when a host has
    // two.
    EXPECT_EQ(structure->polyhedronWithHostAtom(host.get()), first);
    EXPECT_EQ(structure->polyhedronWithHostAtom(other.get()), nullptr);
    EXPECT_EQ(structure->polyhedronWithHostAtom(nullptr), nullptr);
    // The site is matched through the host atom that carries it, as the polyhedron was created
    // with an atom only.
    EXPECT_EQ(structure->polyhedronWithHostSite(site.get()), onImage);
    EXPECT_EQ(structure->polyhedronWithHostSite(nullptr), nullptr);
}

TEST_F(TQStructureTopologyTest, PolyhedronBisectionOverSortedHosts)
{
    TQObjectArray<TQAtom> hosts;
    TQObjectArray<TQPolyhedron> sorted;
    for (int i = 0; i < 9; ++i) {
        hosts.push_back(atom("Si"));
        sorted.push_back(TQPolyhedron::createEmptyWithHostAtom(hosts.back()));
    }
    // The bisection relies on the order given by compareByHostAtom. An array sorted in another
    // way, by height for instance, could hide a polyhedron that is there.
    std::sort(sorted.begin(), sorted.end(), [](const auto &p, const auto &q) { return p->compareByHostAtom(q.get()) < 0; });
    for (std::size_t count = 1; count <= sorted.size(); ++count) {
        // Growing the front part from 1 to 9 elements covers odd and even lengths. Polyhedra not
        // yet in the part all sort after its end, so those searches run off the top and must
        // answer null.
        const TQObjectArray<TQPolyhedron> part(sorted.begin(), sorted.begin() + static_cast<long>(count));
        for (const auto &polyhedron : sorted) {
            const bool inPart = std::find(part.begin(), part.end(), polyhedron) != part.end();
            EXPECT_EQ(TQStructure::polyhedronWithHostAtom_inSortedArray(polyhedron->hostAtom().get(), part),
                      inPart ? polyhedron : nullptr)
                << count;
        }
    }
    EXPECT_EQ(TQStructure::polyhedronWithHostAtom_inSortedArray(hosts[0].get(), {}), nullptr);
}

// ---- Mass ------------------------------------------------------------------------------------------

TEST_F(TQStructureTopologyTest, MolecularMass)
{
    const double si = TQElementsController::massForElementSymbol("Si");
    const double o = TQElementsController::massForElementSymbol("O");
    // A mass of zero would make the sums below agree without showing anything, so both elements
    // must have a known mass first.
    ASSERT_GT(si, 0.1);
    ASSERT_GT(o, 0.1);
    EXPECT_EQ(structure->molecularMassIncludeHiddenAtoms(true), 0.0) << "no atoms";

    auto site = TQSite::create();
    // An atom on this site counts as half an oxygen, because the amount is taken from the site's
    // occupancy.
    site->initWithElement_occupancy(QStringLiteral("O"), 0.5);
    const auto a = atom("Si"), b = atom("O"), c = atom("O"), hidden = atom("Si");
    c->setSite(site);
    hidden->setVisible(false);
    setAtoms({a, b, c, hidden});

    // Amounts add up in single precision.
    EXPECT_DOUBLE_EQ(structure->molecularMassIncludeHiddenAtoms(false), 1.0f * si + 1.5f * o);
    // The hidden Si joins the visible one to make 2, while oxygen stays at 1 from b plus 0.5 from
    // the site of c.
    EXPECT_DOUBLE_EQ(structure->molecularMassIncludeHiddenAtoms(true), 2.0f * si + 1.5f * o);
    // Atom c itself is still visible. Hiding its site is enough to leave its half oxygen out, so
    // both the atom and its site have to be visible to count.
    site->setVisible(false);
    EXPECT_DOUBLE_EQ(structure->molecularMassIncludeHiddenAtoms(false), 1.0f * si + 1.0f * o);

    // One element without a known mass makes the whole mass unknown.
    setAtoms({a, b, atom("Xx")});
    EXPECT_EQ(structure->molecularMassIncludeHiddenAtoms(true), 0.0);
}

TEST_F(TQStructureTopologyTest, FormulaOfTheAtomsShown)
{
    auto site = TQSite::create();
    site->initWithElement(QStringLiteral("Mg"));
    const auto onSite = atom("O"), hidden = atom("Si");
    // The atom was made as O but sits on an Mg site. The formula takes the site's element, which
    // is why O is counted twice and not three times.
    onSite->setSite(site);
    hidden->setVisible(false);
    setAtoms({atom("O"), atom("O"), hidden, onSite});
    // The plain formula includes the hidden Si. A count of 1 is not written, and each element is
    // followed by a space, so the text ends with one.
    EXPECT_EQ(structure->formulaString(), "Mg Si O2 ");
    EXPECT_EQ(structure->formulaStringForDisplayedAtomsIncludingHidden(false), "Mg O2 ");
    // The atom on the site is still visible, but hiding the site removes its Mg from the formula
    // of the atoms shown.
    site->setVisible(false);
    EXPECT_EQ(structure->formulaStringForDisplayedAtomsIncludingHidden(false), "O2 ");
}

// ---- Orderings of structures --------------------------------------------------------------------

class RankedStructure : public TQStructure
{
public:
    explicit RankedStructure(int rank) : m_rank(rank) {}
    // Only the rank is overridden. The comparison by type stays that of the base class and reads
    // this value through the virtual call.
    int ranking() const override { return m_rank; }

private:
    int m_rank;
};

TEST_F(TQStructureTopologyTest, StructureOrderings)
{
    const auto named = [](const char *name, bool visible) {
        auto s = std::make_shared<TQStructure>();
        s->setName(name);
        s->setVisible(visible);
        return s;
    };
    const auto quartz = named("quartz", true), Quartz = named("Quartz", false), albite = named("albite", true);
    // Titles are compared without regard to case, so these two names tie although they are not
    // equal as strings.
    EXPECT_EQ(quartz->compareByTitle(Quartz.get()), 0);
    EXPECT_EQ(quartz->compareByTitle(albite.get()), 1);
    EXPECT_EQ(albite->compareByTitle(Quartz.get()), -1);
    // Null gives 1 in each of the three orderings, so a comparison with a missing structure is
    // defined and does not have to be kept out.
    EXPECT_EQ(albite->compareByTitle(nullptr), 1);

    // Visible structures come first, hence -1 for the visible one against the hidden one. Two with
    // the same visibility tie, whatever their names.
    EXPECT_EQ(quartz->compareByVisibility(Quartz.get()), -1);
    EXPECT_EQ(Quartz->compareByVisibility(quartz.get()), 1);
    EXPECT_EQ(quartz->compareByVisibility(albite.get()), 0);
    EXPECT_EQ(quartz->compareByVisibility(nullptr), 1);

    const RankedStructure molecule(2), crystal(1);
    const TQStructure plain;
    EXPECT_EQ(plain.ranking(), 0);
    // The higher rank comes first: 2 before 1 before 0. This is the reverse of comparing the
    // numbers themselves.
    EXPECT_EQ(molecule.compareByType(&crystal), -1);
    EXPECT_EQ(crystal.compareByType(&plain), -1);
    EXPECT_EQ(plain.compareByType(&molecule), 1);
    EXPECT_EQ(crystal.compareByType(&crystal), 0);
    EXPECT_EQ(plain.compareByType(nullptr), 1);
}

// ---- Height sorts and relative coordinates -----------------------------------------------------

TEST_F(TQStructureTopologyTest, HeightSortsStoreWithoutNotice)
{
    const auto low = atom("O", VectorRec(0, 0, -2)), mid = atom("O", VectorRec(5, 5, 0.5)),
               high = atom("O", VectorRec(1, 0, 3));
    // The order stored is neither ascending nor descending, so both sorts have to move something.
    setAtoms({mid, high, low});
    const auto face = [](TQPolyhedronFace loop) { return std::make_shared<const TQFaceList>(TQFaceList{loop}); };
    const auto pLow = TQPolyhedron::createWithHostAtom_faces(low, face({low, mid, low}));
    const auto pHigh = TQPolyhedron::createWithHostAtom_faces(high, face({high, mid, high}));
    structure->setPolyhedra(makeObjectArray(TQObjectArray<TQPolyhedron>{pLow, pHigh}));
    ASSERT_GT(pHigh->zOrthoCoordinate(), pLow->zOrthoCoordinate());

    int notices = 0;
    TQNotificationCenter &centre = TQNotificationCenter::defaultCenter();
    // The observers are added after the arrays are stored, so the notices of those setters do not
    // enter the count.
    const auto atomsToken = centre.addObserver(TQStructure::atomsArrayChangedNotification, nullptr,
                                               [&notices](const TQNotification &) { ++notices; });
    const auto polyhedraToken = centre.addObserver(TQStructure::polyhedraArrayChangedNotification, nullptr,
                                                   [&notices](const TQNotification &) { ++notices; });

    structure->sortAtomsByHeightAscending();
    EXPECT_EQ(*structure->atoms(), (TQObjectArray<TQAtom>{low, mid, high}));
    structure->sortAtomsByHeightDescending();
    EXPECT_EQ(*structure->atoms(), (TQObjectArray<TQAtom>{high, mid, low}));
    // The atoms are put back in ascending order first. Otherwise the combined sort would find them
    // already descending and show nothing for the atoms.
    structure->sortAtomsByHeightAscending();
    structure->sortAtomsAndPolyhedraByHeightDescending();
    EXPECT_EQ(*structure->atoms(), (TQObjectArray<TQAtom>{high, mid, low}));
    EXPECT_EQ(*structure->polyhedra(), (TQObjectArray<TQPolyhedron>{pHigh, pLow}));
    EXPECT_EQ(notices, 0);
    // The callbacks refer to a local counter, so they are removed before the test returns.
    centre.removeObserver(atomsToken);
    centre.removeObserver(polyhedraToken);

    structure->setPlotCentre(VectorRec(1, 2, 3));
    // The plot centre is subtracted from the position: (1, 0, 3) - (1, 2, 3) = (0, -2, 0). For the
    // height alone, 0.5 - 3 = -2.5.
    EXPECT_TRUE(vectorsEqual(structure->relativeCoordinatesForAtom(high.get()), VectorRec(0, -2, 0)));
    EXPECT_EQ(structure->relativeHeightForZCoordinate(0.5), -2.5);
}

// ---- Atoms by element and label ------------------------------------------------------------------

TEST_F(TQStructureTopologyTest, AtomsByElementAndLabel)
{
    const auto o1 = atom("O", {}, "O1"), o1b = atom("O", {}, "O1"), si1 = atom("Si", {}, "Si1"),
               o2 = atom("O", {}, "O2"), bare = atom("O"), bare2 = atom("Na", {}, "");
    setAtoms({si1, o1, bare, o2, o1b, bare2});

    // Matches keep the order they have in the atoms array, and an element that is not present
    // gives an empty array rather than null.
    EXPECT_EQ(*structure->arrayOfAtomsWithElementSymbol("O"), (TQObjectArray<TQAtom>{o1, bare, o2, o1b}));
    EXPECT_TRUE(structure->arrayOfAtomsWithElementSymbol("Fe")->empty());

    const QMap<QString, TQObjectArray<TQAtom>> map = structure->mapAtomsToLabels();
    // An atom without any label reads "?"; one with an empty label is in no group.
    EXPECT_EQ(map.keys(), (QStringList{"?", "O1", "O2", "Si1"}));
    EXPECT_EQ(map.value("?"), TQObjectArray<TQAtom>{bare});
    // The group of "O1" is compared as a multiset, so the order of atoms within a label is left
    // open.
    EXPECT_EQ(identities(makeObjectArray(map.value("O1"))), identities({o1, o1b}));
    EXPECT_EQ(map.value("Si1"), TQObjectArray<TQAtom>{si1});
}

TEST_F(TQStructureTopologyTest, LabelSearchInSortedArray)
{
    const auto labelled = [](std::initializer_list<const char *> labels) {
        TQObjectArray<TQAtomDescriptor> array;
        for (const char *label : labels)
            array.push_back(atom("O", {}, label));
        return array;
    };
    // The search needs an array in label order. The runs of three "O1" and two "Si1" check that it
    // goes back to the first of equal labels and does not stop at whichever one it meets.
    const TQObjectArray<TQAtomDescriptor> sorted = labelled({"Al1", "O1", "O1", "O1", "O2", "Si1", "Si1", "Si2"});
    struct Case {
        const char *label;
        qint64 index;
    };
    // The misses fall before the first label ("A"), between two others ("O15" lies between "O1"
    // and "O2" in text order) and after the last ("Zn"). A miss is -1 here, unlike the bond
    // search, which writes 0.
    for (const Case &k : {Case{"Al1", 0}, Case{"O1", 1}, Case{"O2", 4}, Case{"Si1", 5}, Case{"Si2", 7}, Case{"A", -1},
                          Case{"O15", -1}, Case{"Zn", -1}})
        EXPECT_EQ(TQStructure::indexOfFirstAtomOrSiteWithLabel_inSortedArray(k.label, sorted), k.index) << k.label;
    EXPECT_EQ(TQStructure::indexOfFirstAtomOrSiteWithLabel_inSortedArray("O1", labelled({"O1"})), 0);
    // With only two elements, and both equal, a search that stops as soon as it finds a match
    // could return 1.
    EXPECT_EQ(TQStructure::indexOfFirstAtomOrSiteWithLabel_inSortedArray("O1", labelled({"O1", "O1"})), 0);
    EXPECT_EQ(TQStructure::indexOfFirstAtomOrSiteWithLabel_inSortedArray("O2", labelled({"O1", "O2"})), 1);
    EXPECT_EQ(TQStructure::indexOfFirstAtomOrSiteWithLabel_inSortedArray("O1", {}), -1);
}

// ---- Bonding rules and clusters ------------------------------------------------------------------------

class RecordingStructure : public TQStructure
{
public:
    void calculateCoordinationRangeWithBondSpecification(TQBondSpecification *rule) override
    {
        // The override only notes which rule it was called with, so the order and choice of calls
        // can be compared. The pointers do not own the rules; the test keeps them alive.
        rangesCalculated.push_back(rule);
    }
    void defineClusterAroundPoint_from_to(VectorRec point, double from, double to) override
    {
        // Recording the arguments replaces the real cluster work, so the test sees just the point
        // and distances the caller worked out.
        clusters.push_back({point, from, to});
    }
    struct Cluster {
        VectorRec point;
        double from, to;
    };
    std::vector<TQBondSpecification *> rangesCalculated;
    std::vector<Cluster> clusters;
};

TEST_F(TQStructureTopologyTest, RulesAreKeptOnlyForElementsPresent)
{
    auto recording = std::make_shared<RecordingStructure>();
    recording->setAtoms(makeObjectArray(TQObjectArray<TQAtom>{atom("Si"), atom("O"), atom("O")}));
    const auto rule = [](const char *from, const char *to) {
        return TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(from, to, 0.0, 2.0);
    };
    const auto siO = rule("Si", "O"), feO = rule("Fe", "O"), oO = rule("O", "O"), oSi = rule("O", "Si"),
               siAl = rule("Si", "Al");
    // The structure holds Si and O only. The Fe-O and Si-Al rules each have one end present, which
    // is not enough to be kept.
    recording->setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{siO, feO, oO, oSi, siAl}));
    recording->validateBondSpecifications();
    // The rules kept stay in their order, and Si-O and O-Si both remain: a reversed pair is not
    // taken for a duplicate.
    EXPECT_EQ(*recording->bondSpecs(), (TQObjectArray<TQBondSpecification>{siO, oO, oSi}));
    // The range is calculated once for each kept rule and not at all for a dropped one.
    EXPECT_EQ(recording->rangesCalculated, (std::vector<TQBondSpecification *>{siO.get(), oO.get(), oSi.get()}));
}

TEST_F(TQStructureTopologyTest, ClusterAroundTheVisibleSelection)
{
    auto recording = std::make_shared<RecordingStructure>();
    const auto a = atom("Si"), b = atom("O"), c = atom("O");
    a->setFracCoordinates(VectorRec(0.1, 0.2, 0.3));
    b->setFracCoordinates(VectorRec(0.3, 0.4, 0.5));
    c->setFracCoordinates(VectorRec(0.9, 0.9, 0.9));
    recording->setAtoms(makeObjectArray(TQObjectArray<TQAtom>{a, b, c}));

    recording->defineClusterAroundSelectionFrom_to(1.0, 4.0);
    // With nothing selected there is no centre to average, so the method must return without
    // defining a cluster.
    EXPECT_TRUE(recording->clusters.empty()) << "nothing selected";

    a->setSelected(true);
    b->setSelected(true);
    c->setSelected(true);
    // Atom c is selected but hidden, so it must not pull the centre towards itself. With it, x
    // would be (0.1 + 0.3 + 0.9) / 3, about 0.43.
    c->setVisible(false);
    recording->defineClusterAroundSelectionFrom_to(1.0, 4.0);
    ASSERT_EQ(recording->clusters.size(), 1u);
    // The centre is the mean of the fractional coordinates of a and b, for x (0.1 + 0.3) / 2 =
    // 0.2. The small tolerance allows for rounding in that mean, while both distances are passed
    // on unchanged.
    EXPECT_TRUE(vectorsEqualWithin(recording->clusters[0].point, VectorRec(0.2, 0.3, 0.4), 1e-12));
    EXPECT_EQ(recording->clusters[0].from, 1.0);
    EXPECT_EQ(recording->clusters[0].to, 4.0);
}

} // namespace
