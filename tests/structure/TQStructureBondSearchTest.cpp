/*
 * Drives the bond search of TQStructure, and the rules, polyhedra, coordination texts and purges
 * that build on it, over small sets of atoms placed at known distances. The fixture puts a fresh
 * molecular structure in place before each test, and its helpers supply rules, atoms and
 * ready-made bonds. In the tests data runs one way: atoms and rules give bonds, bonds give
 * polyhedra, and polyhedra give the shape names in the coordination texts. Tests either run the
 * static search on records taken from the structure, which yields index pairs, or call the
 * structure's own methods and read back its arrays.
 */
#include "foundation/VectorMath.h"
#include "model/TQBondSpecification.h"
#include "foundation/TQReflectivity.h"
#include "platform/TQLog.h"
#include "tests/structure/StructureQueryTestSupport.h"

#include <QStringList>

#include <cmath>
#include <random>

namespace {

// A structure of the molecular kind, in which every atom takes part in the
// search (no displayed range, no saturation by site).
class MolecularStructure : public TQStructure
{
public:
    bool isMolecule() const override { return true; }
};

} // namespace

// The bond search, bond and rule editing, polyhedron generation, coordination
// texts and purging, on molecular structures built in code.
class TQStructureBondSearchTest : public StructureQueryTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the structure is assigned after it, so that every
        // test body, and the helpers that go through this member, work on the molecular kind.
        StructureQueryTest::SetUp();
        auto molecular = std::make_shared<MolecularStructure>();
        molecular->init();
        structure = molecular;
    }

    // Makes a rule whose distance window is given in the units of the coordinates. It belongs to
    // no structure until setRules or a similar call hands it over.
    std::shared_ptr<TQBondSpecification> rule(const QString &from, const QString &to, double min, double max,
                                              bool primary = true)
    {
        auto made = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(from, to, min, max);
        made->setIsPrimaryBond(primary);
        return made;
    }

    // Replaces the whole rule list. The array holds shared pointers, so a test that keeps its own
    // pointer to a rule sees later changes the structure makes to it, such as a widened window.
    void setRules(TQObjectArray<TQBondSpecification> rules) { structure->setBondSpecs(makeObjectArray(std::move(rules))); }

    // The bond array can be absent, not just empty, when no rule has found a pair; tests that care
    // about the difference compare bonds() with nullptr instead.
    size_t bondCount() const { return objectArrayCount(structure->bonds()); }

    // The direction of the bond must not matter here: the search makes bonds from the later atom
    // to the earlier one, while the tests also ask with the earlier atom first.
    bool bonded(const std::shared_ptr<TQAtom> &a, const std::shared_ptr<TQAtom> &b) const
    {
        return structure->bondFromAtom_toAtom(a.get(), b.get()) != nullptr;
    }

    // Three oxygens 2.0, 2.5 and 3.2 A apart (a-b, a-c, b-c).
    std::vector<std::shared_ptr<TQAtom>> threeOxygens()
    {
        // y is chosen so that x² + y² = 6.25, which puts c 2.5 from a. The distance from b to c
        // then follows as (2 - x)² + y² = 4 - 4x + 6.25 = 10.24, whose root is 3.2.
        const double x = 0.0025, y = std::sqrt(6.25 - x * x);
        auto a = atom("O", VectorRec(0, 0, 0)), b = atom("O", VectorRec(2.0, 0, 0)), c = atom("O", VectorRec(x, y, 0));
        setAtoms({a, b, c});
        return {a, b, c};
    }

    // A centre atom of the element with neighbours of the other element at
    // the offsets, bonded to it.
    std::shared_ptr<TQAtom> bondedCentre(const QString &centreSymbol, const QString &neighbourSymbol,
                                         const std::vector<VectorRec> &offsets)
    {
        // The centre gets index 0 and the neighbours follow in the order of the offsets, so offset
        // i is atom i + 1; tests pick neighbours by that index. The bonds are made directly,
        // without rule or search, so any distance will do.
        auto centre = atom(centreSymbol, VectorRec(0, 0, 0));
        TQObjectArray<TQAtom> atoms{centre};
        TQObjectArray<TQBond> bonds;
        for (const VectorRec &offset : offsets) {
            atoms.push_back(atom(neighbourSymbol, offset));
            bonds.push_back(bond(centre, atoms.back()));
        }
        // Atoms and bonds are both replaced, but polyhedra are left alone. A test that calls this
        // again on the same structure has to clear the old polyhedra itself.
        structure->setAtoms(makeObjectArray(std::move(atoms)));
        structure->setBonds(makeObjectArray(std::move(bonds)));
        return centre;
    }

    // Opposite corners stand next to each other in the list, so with bondedCentre atoms 1 and 2
    // lie on either side of the centre along x.
    static std::vector<VectorRec> octahedralOffsets(double d)
    {
        return {VectorRec(d, 0, 0),  VectorRec(-d, 0, 0), VectorRec(0, d, 0),
                VectorRec(0, -d, 0), VectorRec(0, 0, d),  VectorRec(0, 0, -d)};
    }
};

TEST_F(TQStructureBondSearchTest, RuleBondsEachPairInItsWindowOnceAndAgainAddsNothing)
{
    const auto o = threeOxygens();
    const auto oxygenRule = rule("O", "O", 2.0, 3.0);
    setRules({oxygenRule});

    const std::vector<TurboAtom> records = structure->turboAtomsWithCount();
    ASSERT_EQ(records.size(), 3u);
    // This static search gets only the rule and the records and answers with indices into them;
    // turning pairs into bonds is left to generateBonds below.
    const std::vector<TurboBond> pairs =
        TQStructure::newBondsForSpecification_atoms_count_bondsFound(oxygenRule.get(), records);
    ASSERT_EQ(pairs.size(), 2u) << "2.0 (the minimum itself) and 2.5 are in, 3.2 is out";
    for (const TurboBond &pair : pairs)
        EXPECT_GT(pair.first, pair.second) << "each unordered pair once, from the later atom";

    structure->generateBonds();
    EXPECT_EQ(bondCount(), 2u);
    EXPECT_TRUE(bonded(o[0], o[1]));
    EXPECT_TRUE(bonded(o[0], o[2]));
    EXPECT_FALSE(bonded(o[1], o[2]));
    const std::shared_ptr<TQBond> made = structure->bondFromAtom_toAtom(o[0].get(), o[1].get());
    // Compares pointers, not contents: the bond has to refer to the very rule that made it.
    EXPECT_EQ(made->spec(), oxygenRule);
    EXPECT_TRUE(made->isPrimaryBond());

    structure->generateBonds();
    EXPECT_EQ(bondCount(), 2u) << "a second run adds no duplicate";
    // The path for a single rule has to skip pairs bonded already, just as the run over all rules
    // does.
    structure->generateBondsForSpecification(oxygenRule);
    EXPECT_EQ(bondCount(), 2u);
}

TEST_F(TQStructureBondSearchTest, PairsBondedAlreadyInEitherOrderGetNoSecondBond)
{
    const auto o = threeOxygens();
    // The search finds 1-0 and 2-0; 0-1 is there already, turned round, and
    // a bond whose other atom is gone holds 0 to nothing.
    auto gone = atom("O", VectorRec(9, 9, 9));
    const auto existing = bond(o[0], o[1]);
    const auto dangling = bond(o[2], gone);
    // The atom was never given to the structure, so dropping this reference leaves the second bond
    // with one live end, o[2].
    gone.reset();
    structure->setBonds(makeObjectArray(TQObjectArray<TQBond>{existing, dangling}));
    const auto oxygenRule = rule("O", "O", 2.0, 3.0);
    setRules({oxygenRule});

    structure->generateBonds();
    // Two bonds were there and one is new: 1-0 is skipped because of the existing 0-1, while 2-0
    // is added although atom 2 already has the dangling bond.
    ASSERT_EQ(bondCount(), 3u);
    // Existing bonds keep their places and new ones go to the end, which is why the added bond is
    // looked for at index 2.
    EXPECT_EQ((*structure->bonds())[0], existing);
    EXPECT_EQ((*structure->bonds())[1], dangling);
    const std::shared_ptr<TQBond> added = (*structure->bonds())[2];
    EXPECT_EQ(added->atom1(), o[2]);
    EXPECT_EQ(added->atom2(), o[0]);
    EXPECT_EQ(added->spec(), oxygenRule);
}

TEST_F(TQStructureBondSearchTest, RulesWithoutAtomsOfTheirElementsChangeNothing)
{
    threeOxygens();
    // The windows are wide enough for every distance here, so only the missing elements can stop
    // the rules. The first lacks both ends, the second only its far end.
    setRules({rule("Si", "Si", 0.0, 5.0), rule("O", "Ca", 0.0, 5.0)});
    structure->generateBonds();
    EXPECT_EQ(structure->bonds(), nullptr);
    const std::vector<TurboAtom> records = structure->turboAtomsWithCount();
    EXPECT_TRUE(TQStructure::indicesForAtoms_withElementSymbol_count(records, "Si").empty());
    EXPECT_EQ(TQStructure::indicesForAtoms_withElementSymbol_count(records, "O"), (std::vector<int64_t>{0, 1, 2}));
}

TEST_F(TQStructureBondSearchTest, MaximumDistanceIsInsideTheRuleAndOutsideTheConcurrentSearch)
{
    // Three oxygens share the x of the low face of silicon's search box;
    // only the first is exactly 3.0 A away.
    auto si = atom("Si", VectorRec(3.0, 0, 0));
    auto o1 = atom("O", VectorRec(0, 0, 0)), o2 = atom("O", VectorRec(0, 0.5, 0)), o3 = atom("O", VectorRec(0, -0.5, 0));
    // The order in the array sets the indices used below: o2 is 0, o1 is 1, silicon is 2 and o3 is
    // 3. The expected pair 2, 1 is therefore silicon with the oxygen at exactly 3.0; the other two
    // are at √9.25, about 3.04.
    setAtoms({o2, o1, si, o3});
    const auto siliconRule = rule("Si", "O", 1.0, 3.0);
    setRules({siliconRule});
    const std::vector<TurboAtom> records = structure->turboAtomsWithCount();

    const std::vector<TurboBond> pairs =
        TQStructure::newBondsForSpecification_atoms_count_bondsFound(siliconRule.get(), records);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, 2);
    EXPECT_EQ(pairs[0].second, 1);

    const std::vector<int64_t> silicon = TQStructure::indicesForAtoms_withElementSymbol_count(records, "Si");
    const std::vector<int64_t> oxygen = TQStructure::indicesForAtoms_withElementSymbol_count(records, "O");
    using S = TQStructure;
    // With the same limits as the rule this search finds nothing, because it takes only distances
    // below the maximum. Code that moves from one search to the other must allow for this
    // difference at the edge.
    EXPECT_TRUE(S::turboBondsFromIndices_count_toIndices_count_turboAtoms_count_minDistance_maxDistance_numBondsFound(
                    silicon, oxygen, records, 1.0, 3.0)
                    .empty());
    // A slightly larger maximum lets in the pair at 3.0 and still keeps out those at about 3.04,
    // so the limit alone explains the change.
    const std::vector<TurboBond> wider =
        S::turboBondsFromIndices_count_toIndices_count_turboAtoms_count_minDistance_maxDistance_numBondsFound(
            silicon, oxygen, records, 1.0, 3.0001);
    ASSERT_EQ(wider.size(), 1u);
    EXPECT_EQ(wider[0].first, 2);
    EXPECT_EQ(wider[0].second, 1);
    EXPECT_DOUBLE_EQ(wider[0].distance, 3.0);
}

TEST_F(TQStructureBondSearchTest, ConcurrentSearchFindsAPairOfOneListInBothOrders)
{
    threeOxygens();
    const std::vector<TurboAtom> records = structure->turboAtomsWithCount();
    const std::vector<int64_t> all{0, 1, 2};
    // Given the same list on both sides, this search does not halve the work: the two pairs in the
    // window, 0-1 at 2.0 and 0-2 at 2.5, each come back from both ends, making four. An atom is
    // not paired with itself.
    const std::vector<TurboBond> found =
        TQStructure::turboBondsFromIndices_count_toIndices_count_turboAtoms_count_minDistance_maxDistance_numBondsFound(
            all, all, records, 2.0, 3.0);
    ASSERT_EQ(found.size(), 4u);
    // In from order: 0-1, 0-2, 1-0, 2-0.
    EXPECT_EQ(found[0].first, 0);
    EXPECT_EQ(found[2].first, 1);
    EXPECT_EQ(found[3].first, 2);
    for (const TurboBond &pair : found) {
        EXPECT_NE(pair.first, pair.second);
        // A pair that includes atom 1 can only be a-b at 2.0, since b-c at 3.2 is outside the
        // window; the other pair is a-c at 2.5.
        EXPECT_NEAR(pair.distance, (pair.first == 1 || pair.second == 1) ? 2.0 : 2.5, 1e-12);
    }
}

TEST_F(TQStructureBondSearchTest, SearchMatchesAllPairsOnARandomCloud)
{
    // The box query may leave nothing out: compare with the plain test of
    // every pair on a cloud with many equal coordinates.
    std::mt19937 random(11);
    // Steps of 0.5 from 0 to 6 give 13 values an axis for 300 atoms, so many share a coordinate or
    // even a place. Such multiples are exact in binary, so distances of exactly 0.5 and 1.5 test
    // both ends of the silicon rule.
    std::uniform_int_distribution<int> grid(0, 12);
    TQObjectArray<TQAtom> atoms;
    for (int i = 0; i < 300; ++i)
        atoms.push_back(atom(i % 3 ? "O" : "Si", VectorRec(0.5 * grid(random), 0.5 * grid(random), 0.5 * grid(random))));
    structure->setAtoms(makeObjectArray(atoms));
    // On this grid the oxygen window takes in the distances 1.0 and about 1.118 (0.5·√5), with
    // 0.866 just below it and 1.225 just above.
    const auto siliconRule = rule("Si", "O", 0.5, 1.5), oxygenRule = rule("O", "O", 0.9, 1.2);
    setRules({siliconRule, oxygenRule});
    const std::vector<TurboAtom> records = structure->turboAtomsWithCount();

    for (const auto &r : {siliconRule, oxygenRule}) {
        const bool same = r->fromSymbol() == r->toSymbol();
        size_t expected = 0;
        for (size_t i = 0; i < atoms.size(); ++i) {
            for (size_t j = 0; j < atoms.size(); ++j) {
                // For a rule between like atoms only j < i counts, so each pair is expected once,
                // as the search reports it. Between unlike atoms the element tests already fix the
                // direction, and halving by index would lose pairs.
                if (i == j || (same && j >= i) || atoms[i]->principalElementSymbol() != r->fromSymbol() ||
                    atoms[j]->principalElementSymbol() != r->toSymbol())
                    continue;
                const double d = vectorDistance(atoms[i]->orthoCoordinates(), atoms[j]->orthoCoordinates());
                // Adds 1 when the distance lies in the window, both limits included, which is the
                // convention of the rule search.
                expected += d >= r->minDistance() && d <= r->maxDistance();
            }
        }
        EXPECT_EQ(TQStructure::newBondsForSpecification_atoms_count_bondsFound(r.get(), records).size(), expected)
            << r->fromSymbol().toStdString() << "-" << r->toSymbol().toStdString();
    }
}

TEST_F(TQStructureBondSearchTest, BondsOfARuleTakeItsLookAndTheStructuresMaterial)
{
    const auto o = threeOxygens();
    // The window holds only the pair at 2.0, so exactly one bond is there to inspect. It is made
    // secondary because the helper's default is primary, and a flag that was not passed on would
    // otherwise go unnoticed.
    auto oxygenRule = rule("O", "O", 2.0, 2.2, false);
    oxygenRule->setStyle(12);
    oxygenRule->setColor1(QColor::fromRgbF(1, 0, 0, 1));
    setRules({oxygenRule});
    structure->generateBonds();
    ASSERT_EQ(bondCount(), 1u);
    const std::shared_ptr<TQBond> made = structure->bonds()->front();
    EXPECT_EQ(made->style(), 12);
    EXPECT_FALSE(made->isPrimaryBond());
    EXPECT_DOUBLE_EQ(made->color1().red, oxygenRule->color1Rec().red);
    ASSERT_TRUE(structure->bondReflectivity());
    EXPECT_EQ(made->reflectivity().focus, structure->bondReflectivity()->reflectivityRec().focus);
    EXPECT_EQ(made->atom1(), o[1]);
    EXPECT_EQ(made->atom2(), o[0]);
}

TEST_F(TQStructureBondSearchTest, RuleFromTwoAtomsMakesThemBond)
{
    // A rule whose window starts above the pair's distance is widened down
    // to it: the pair must bond afterwards.
    auto a = atom("O", VectorRec(0, 0, 0)), b = atom("O", VectorRec(2.4, 0, 0));
    setAtoms({a, b});
    const auto oxygenRule = rule("O", "O", 2.6, 3.0);
    setRules({oxygenRule});
    // Bonds the pair at once, with no call to generateBonds. The matching rule is changed in
    // place: its minimum drops from 2.6 to 2.4 or less, its maximum stays, and the list does not
    // grow.
    structure->addBondSpecificationFromAtom_toAtom(a.get(), b.get());
    EXPECT_TRUE(bonded(a, b));
    EXPECT_LE(oxygenRule->minDistance(), 2.4);
    EXPECT_DOUBLE_EQ(oxygenRule->maxDistance(), 3.0);
    EXPECT_EQ(objectArrayCount(structure->bondSpecs()), 1u);

    // Without a matching rule a new one of 0 to 1.15 d is added.
    auto si = atom("Si", VectorRec(0, 0, 5)), o = atom("O", VectorRec(0, 0, 6.6));
    setAtoms({a, b, si, o});
    // The distance is 6.6 - 5 = 1.6, so the new rule reaches to 1.15 × 1.6 = 1.84. The oxygen rule
    // does not match this pair of elements and stays as it is; the new one is appended, with the
    // first atom's element as its start.
    structure->addBondSpecificationFromAtom_toAtom(si.get(), o.get());
    ASSERT_EQ(objectArrayCount(structure->bondSpecs()), 2u);
    const auto added = structure->bondSpecs()->back();
    EXPECT_EQ(added->fromSymbol(), QStringLiteral("Si"));
    EXPECT_EQ(added->toSymbol(), QStringLiteral("O"));
    EXPECT_DOUBLE_EQ(added->minDistance(), 0.0);
    EXPECT_NEAR(added->maxDistance(), 1.15 * 1.6, 1e-9);
    EXPECT_TRUE(bonded(si, o));
}

TEST_F(TQStructureBondSearchTest, WideningAndRemovingARule)
{
    const auto o = threeOxygens();
    // Only the pair at 2.5 lies in this window, which leaves the other two for the widened rule to
    // find.
    setRules({rule("O", "O", 2.2, 2.6)});
    structure->generateBonds();
    EXPECT_EQ(bondCount(), 1u);

    // A rule for the same elements exists, so its window is stretched instead of a second rule
    // being added. The search runs again straight away: 1.9 to 3.5 now holds 2.0, 2.5 and 3.2,
    // hence three bonds.
    structure->addBondSpecificationFromSymbol_toSymbol_minDistance_maxDistance("O", "O", 1.9, 3.5);
    ASSERT_EQ(objectArrayCount(structure->bondSpecs()), 1u);
    const auto widened = structure->bondSpecs()->front();
    EXPECT_DOUBLE_EQ(widened->minDistance(), 1.9);
    EXPECT_DOUBLE_EQ(widened->maxDistance(), 3.5);
    EXPECT_EQ(bondCount(), 3u);

    // The three oxygens bond all round: each has two neighbours, no polyhedron.
    structure->removeBondSpecification(widened);
    EXPECT_EQ(bondCount(), 0u);
    EXPECT_EQ(objectArrayCount(structure->bondSpecs()), 0u);
}

TEST_F(TQStructureBondSearchTest, OctahedronAroundACentreAndItsCoordinationText)
{
    auto ti = atom("Ti", VectorRec(0, 0, 0));
    TQObjectArray<TQAtom> atoms{ti};
    for (const VectorRec &offset : octahedralOffsets(1.95))
        atoms.push_back(atom("O", offset));
    atoms.push_back(atom("O", VectorRec(4, 4, 4))); // too far
    structure->setAtoms(makeObjectArray(atoms));
    // There is no rule between oxygens, so each of them has at most the one bond to titanium and
    // cannot host a polyhedron. That is why a single one is expected.
    setRules({rule("Ti", "O", 1.8, 2.1)});

    structure->generateBonds();
    EXPECT_EQ(bondCount(), 6u);
    // Polyhedra are built from the bonds, so generateBonds has to run before this. Six corners
    // around the centre give the eight triangular faces of an octahedron.
    structure->generatePolyhedra();
    ASSERT_EQ(objectArrayCount(structure->polyhedra()), 1u);
    const auto octahedron = structure->polyhedra()->front();
    EXPECT_EQ(octahedron->hostAtom(), ti);
    EXPECT_EQ(octahedron->coordination(), 6);
    EXPECT_EQ(octahedron->faces()->size(), 8u);
    EXPECT_EQ(octahedron->frameStyle(), structure->polyFrameStyle());
    EXPECT_EQ(octahedron->style(), ti->polyStyle());
    EXPECT_EQ(structure->coordinationStringForAtomDescriptor(ti.get()), QStringLiteral("[6] octahedral"));

    // Made again, the polyhedron is not doubled.
    structure->generatePolyhedra();
    EXPECT_EQ(objectArrayCount(structure->polyhedra()), 1u);
}

TEST_F(TQStructureBondSearchTest, CoordinationTexts)
{
    const double s = 1.0 / std::sqrt(3.0);
    const struct {
        const char *name;
        std::vector<VectorRec> neighbours;
        const char *text;
    } cases[] = {
        {"isolated", {}, "No bonds"},
        {"one", {VectorRec(1, 0, 0)}, "[1] one-sided"},
        {"two", {VectorRec(1, 0, 0), VectorRec(-1, 0, 0)}, "[2] linear"},
        {"three in a plane", {VectorRec(1, 0, 0), VectorRec(-0.5, 0.866, 0), VectorRec(-0.5, -0.866, 0)}, "[3] tri-planar"},
        {"square", {VectorRec(1, 0, 0), VectorRec(0, 1, 0), VectorRec(-1, 0, 0), VectorRec(0, -1, 0)}, "[4] sq-planar"},
        {"tetrahedron", {VectorRec(s, s, s), VectorRec(s, -s, -s), VectorRec(-s, s, -s), VectorRec(-s, -s, s)}, "[4] tetrahedral"},
        {"octahedron", octahedralOffsets(2.0), "[6] octahedral"},
        // A square pyramid has five faces: no name.
        {"square pyramid",
         {VectorRec(1, 0, 0), VectorRec(0, 1, 0), VectorRec(-1, 0, 0), VectorRec(0, -1, 0), VectorRec(0, 0, 1)},
         "[5]"},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Clears the polyhedra of the case before, as bondedCentre replaces only atoms and bonds.
        structure->setPolyhedra(nullptr);
        const auto centre = bondedCentre("Si", "O", entry.neighbours);
        // Has to come before the text is read: the number in brackets can be had from the bonds
        // alone, but names such as octahedral need the polyhedron, as the check after the loop
        // shows.
        structure->generatePolyhedra();
        EXPECT_EQ(structure->coordinationStringForAtomDescriptor(centre.get()), QString::fromUtf8(entry.text));
    }

    // A map given by the caller is used instead of the structure's polyhedra.
    const auto centre = bondedCentre("Si", "O", octahedralOffsets(2.0));
    structure->setPolyhedra(nullptr);
    // An empty map offers no polyhedron to name the shape, so only the count of the six bonds is
    // left in the text.
    TQStructure::TQPolyhedronDescriptorMap none;
    EXPECT_EQ(structure->coordinationStringForAtomDescriptor_mapTable(centre.get(), &none), QStringLiteral("[6]"));
}

TEST_F(TQStructureBondSearchTest, PolyhedronOfOneAtomIsRebuiltOnlyWithThreeNeighbours)
{
    const auto centre = bondedCentre("Si", "O", octahedralOffsets(2.0));
    ASSERT_TRUE(structure->updatePolyhedronForAtom(centre));
    const auto first = structure->polyhedronWithHostAtom(centre.get());
    ASSERT_TRUE(first);

    // Two neighbours: NO, and the old polyhedron stays.
    const TQAtomArrayRef atoms = structure->atoms();
    // Replaces the six bonds by two, while the atoms and the stored polyhedron stay untouched
    // until the next call.
    structure->setBonds(makeObjectArray(TQObjectArray<TQBond>{bond(centre, (*atoms)[1]), bond(centre, (*atoms)[2])}));
    EXPECT_FALSE(structure->updatePolyhedronForAtom(centre));
    // The same object must still be there. A false result means nothing was rebuilt, not that the
    // polyhedron was removed, so it can have more vertices than its host now has bonds.
    EXPECT_EQ(structure->polyhedronWithHostAtom(centre.get()), first);
}

TEST_F(TQStructureBondSearchTest, BondEditingKeepsPolyhedraInStep)
{
    const auto centre = bondedCentre("Si", "O", octahedralOffsets(2.0));
    const TQAtomArrayRef atoms = structure->atoms();
    const auto far = atom("O", VectorRec(1.5, 1.5, 1.5));
    // Works on a copy, so the array held in atoms keeps its seven entries, and its indices still
    // name the same neighbours further down.
    TQObjectArray<TQAtom> withFar = *atoms;
    withFar.push_back(far);
    structure->setAtoms(makeObjectArray(withFar));
    structure->generatePolyhedra();
    ASSERT_EQ(objectArrayCount(structure->polyhedra()), 1u);

    // A new bond rebuilds the host's polyhedron with the new vertex; a second
    // attempt on the same pair makes nothing.
    ASSERT_TRUE(structure->addBondFromAtom_toAtom(centre, far));
    EXPECT_FALSE(structure->addBondFromAtom_toAtom(far, centre));
    // Six corners and the new one make 7, without another call to generatePolyhedra.
    EXPECT_EQ(structure->polyhedronWithHostAtom(centre.get())->coordination(), 7);

    // Deleting a bond takes the polyhedron that used it along.
    structure->deleteBondFromAtom_toAtom(centre.get(), far.get());
    EXPECT_FALSE(bonded(centre, far));
    EXPECT_EQ(objectArrayCount(structure->polyhedra()), 0u);

    // Needed because deleting the bond removed the polyhedron without building a smaller one. The
    // six bonds that remain give the octahedron again for the next step.
    structure->generatePolyhedra();
    const std::shared_ptr<TQBond> toFirst = structure->bondFromAtom_toAtom(centre.get(), (*atoms)[1].get());
    toFirst->setSelected(true);
    structure->deleteSelectedBonds();
    EXPECT_EQ(bondCount(), 5u);
    EXPECT_EQ(objectArrayCount(structure->polyhedra()), 0u);

    // A measurement is a labelled secondary bond even beside a bond.
    structure->addBondMeasurementFromAtom_toAtom(centre, (*atoms)[2]);
    // Atom 2 is still bonded to the centre, so this is a second bond on the same pair, 5 + 1 = 6.
    // addBondFromAtom_toAtom would have refused it.
    EXPECT_EQ(bondCount(), 6u);
    EXPECT_EQ(structure->bonds()->back()->style(), 6);
    EXPECT_TRUE(structure->bonds()->back()->showLabel());
    EXPECT_FALSE(structure->bonds()->back()->isPrimaryBond());
}

TEST_F(TQStructureBondSearchTest, PurgeDropsWhatNoLongerFitsTheAtoms)
{
    auto si = atom("Si", VectorRec(0, 0, 0));
    auto o = atom("O", VectorRec(1.6, 0, 0));
    auto ca = atom("Ca", VectorRec(0, 2.4, 0));
    setAtoms({si, o, ca});
    setRules({rule("Si", "O", 1.0, 2.0), rule("Ca", "Si", 2.0, 3.0)});
    structure->generateBonds();
    ASSERT_EQ(bondCount(), 2u);

    // Calcium leaves the structure: its bond and its rule go with it.
    setAtoms({si, o});
    // A bond stays only if both its atoms are in the new list, so Si-O is kept and Ca-Si goes
    // although silicon is still there. Rules are judged by element in the same way in the purge
    // that follows.
    structure->purgeUnusedBondsAndPolyhedra();
    ASSERT_EQ(bondCount(), 1u);
    EXPECT_TRUE(bonded(si, o));
    structure->purgeUnusedBondSpecifications();
    ASSERT_EQ(objectArrayCount(structure->bondSpecs()), 1u);
    // The rule that was dropped ends in Si, so the end symbol O shows which of the two survived.
    EXPECT_EQ(structure->bondSpecs()->front()->toSymbol(), QStringLiteral("O"));

    // Nothing retained: no bonds and no polyhedra at all.
    structure->purgeUnusedBondsAndPolyhedraForRetainedAtoms(nullptr);
    EXPECT_EQ(structure->bonds(), nullptr);
    EXPECT_EQ(structure->polyhedra(), nullptr);

    // No element left for any rule: the rules become absent.
    setAtoms({ca});
    structure->purgeUnusedBondSpecifications();
    EXPECT_EQ(structure->bondSpecs(), nullptr);
}

TEST_F(TQStructureBondSearchTest, PurgeOfPolyhedraNeedsHostAndEveryVertex)
{
    const auto centre = bondedCentre("Si", "O", octahedralOffsets(2.0));
    structure->generatePolyhedra();
    ASSERT_EQ(objectArrayCount(structure->polyhedra()), 1u);
    TQObjectArray<TQAtom> fewer = *structure->atoms();
    // Takes away only the last oxygen, one corner of six. The host and the other five corners are
    // retained, and still the polyhedron has to go.
    fewer.pop_back();
    structure->purgeUnusedPolyhedraForRetainedAtoms(makeObjectArray(fewer));
    EXPECT_EQ(objectArrayCount(structure->polyhedra()), 0u);
}

TEST_F(TQStructureBondSearchTest, HydrogenBondRulesNeedACoordinationRange)
{
    setAtoms({atom("H", VectorRec(0, 0, 0)), atom("O", VectorRec(1.7, 0, 0))});
    EXPECT_EQ(TQStructure::hydrogenBondAcceptors(),
              QStringList({"O", "N", "S", "F", "Cl", "Br"}));
    EXPECT_TRUE(structure->canHaveHydrogenBonds());
    // Hydrogen and an acceptor are both present, so the answer above is yes, yet neither a rule
    // nor a bond results. Being able to have hydrogen bonds does not mean that any are generated.
    structure->autoGenerateHydrogenBonds();
    EXPECT_EQ(structure->bondSpecs(), nullptr);
    EXPECT_EQ(structure->bonds(), nullptr);

    // Carbon is not among the acceptors, so hydrogen next to it does not count, however close it
    // is.
    setAtoms({atom("H", VectorRec(0, 0, 0)), atom("C", VectorRec(1.1, 0, 0))});
    EXPECT_FALSE(structure->canHaveHydrogenBonds());
}

TEST_F(TQStructureBondSearchTest, PlainStructureOnlyLogsForAutomaticBonds)
{
    QStringList lines;
    const TQLog::Sink previous = TQLog::setProcessLogSink([&lines](const QString &line) { lines << line; });
    structure->autoGenerateBonds();
    // The earlier sink is put back before any assertion. A failing ASSERT leaves the function at
    // once, and the process-wide sink would then still refer to the local list after its end.
    TQLog::setProcessLogSink(previous);
    // Asserted, not merely expected, because the next line reads the first entry.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("superclass method called - subclass should override this!")));
}
