/*
 * Checks the crystal's bond search on rutile, whose bond lengths and coordination are known
 * beforehand, and on random sites, where a test of each pair gives the reference. Both fixtures
 * lay the unit cell out over 27 cells, then set the displayed range and the bond rules, and search
 * after that, because the records the search works on depend on range, rules and existing bonds.
 * Two numberings meet here: a found pair and a record's index name positions in the crystal's atom
 * array, while the reference pairs name positions in the record list.
 */
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "structure/TQCrystal.h"
#include "structure/TQPolyhedron.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

namespace {

// The crystal's unit-cell atoms repeated over the 3 x 3 x 3 cells about the
// origin, with orthogonal coordinates in a cell of right angles and the
// given edges.
void showBlockOfCells(TQCrystal &crystal, const VectorRec &edges)
{
    const TQAtomArrayRef cell = crystal.arrayOfAtomsInZerothCell();
    TQObjectArray<TQAtom> block;
    // Three offsets per axis give 27 copies of the cell; a site at 0.3 on an axis appears there at
    // -0.7, 0.3 and 1.3.
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            for (int k = -1; k <= 1; ++k) {
                const TQAtomArrayRef copies = crystal.copyAtomsFromUnitCell_withOffset(cell, IntVectorRec(i, j, k));
                block.insert(block.end(), copies->begin(), copies->end());
            }
        }
    }
    for (const std::shared_ptr<TQAtom> &atom : block) {
        const VectorRec f = atom->fracCoordinates();
        // Scaling each axis by its own edge is right for cells with 90 degree angles alone; with
        // an edge of 4.1, a fraction of -0.5 becomes -2.05.
        atom->setOrthoCoordinates(VectorRec(edges.x * f.x, edges.y * f.y, edges.z * f.z));
    }
    crystal.setAtoms(makeObjectArray(std::move(block)));
}

} // namespace

// The bond search and polyhedron generation on rutile shown over a block of
// 3 x 3 x 3 cells (-1 to 2 on every axis).
class TQCrystalBondSearchTest : public TQCrystalTestEnvironment
{
protected:
    void SetUp() override
    {
        TQCrystalTestEnvironment::SetUp();
        // The factory values have to be registered before loadDefaults reads them into the
        // polyhedron's class-wide settings.
        TQUserDefaults::standardUserDefaults().registerDefaults(TQPolyhedron::factoryDefaults());
        TQPolyhedron::loadDefaults();
        rutile = makeRutileCrystal();
        // Rutile's own coordination: six oxygens about a titanium, three titaniums about an
        // oxygen. The saturation test relies on titanium reaching this number.
        for (const std::shared_ptr<TQSite> &site : *rutile->sites())
            site->setCoordNum(site->principalElementSymbol() == QStringLiteral("Ti") ? 6 : 3);
        showBlockOfCells(*rutile, VectorRec(kA, kA, kC));
        // The range matches the block from -1 to 2, so no atom is left out until a test narrows
        // it.
        setRange(-1.0, 2.0);
        // Both Ti-O lengths of rutile, about 1.949 and 1.980, lie inside this window.
        rutile->setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{
            TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance("Ti", "O", 1.8, 2.1)}));
        rutile->bondSpecs()->front()->setIsPrimaryBond(true);
    }

    // The bounds are fractional and the same on the three axes. Records taken from the crystal
    // before a change of range do not follow it and must be asked for again.
    void setRange(double min, double max)
    {
        rutile->setXMin(min);
        rutile->setYMin(min);
        rutile->setZMin(min);
        rutile->setXMax(max);
        rutile->setYMax(max);
        rutile->setZMax(max);
    }

    // Answers the first atom of the element at the fractional position, or null when there is
    // none. The tolerance absorbs the rounding left by symmetry operations and cell offsets, which
    // an exact comparison would trip over.
    std::shared_ptr<TQAtom> atomAt(const QString &symbol, VectorRec fractional) const
    {
        for (const std::shared_ptr<TQAtom> &atom : *rutile->atoms()) {
            if (atom->principalElementSymbol() == symbol &&
                vectorDistance(atom->fracCoordinates(), fractional) < 1e-6)
                return atom;
        }
        return nullptr;
    }

    // Cell edges and the oxygen coordinate. They must agree with what makeRutileCrystal builds,
    // since the block is laid out with the edges and oxygens are looked up by kX.
    static constexpr double kA = 4.5937, kC = 2.9587, kX = 0.30478;
    std::shared_ptr<TQCrystal> rutile;
};

// The titanium at the origin sits on a cell corner, so most of its bonds leave the cell; a search
// confined to one cell, or one that measured to the wrong image, would fail here.
TEST_F(TQCrystalBondSearchTest, BondsAcrossCellFacesHaveTheirTrueLength)
{
    rutile->generateBonds();
    const auto titanium = atomAt("Ti", VectorRec(0, 0, 0));
    ASSERT_TRUE(titanium);
    const TQAtomArrayRef neighbours = rutile->primaryBondedNeighboursForAtom(titanium.get());
    ASSERT_TRUE(neighbours);
    ASSERT_EQ(neighbours->size(), 6u);

    // Two apical oxygens at x, x, 0 and -x, -x, 0 (the second in the cell
    // below on a and b) and four at 1/2 - x, x - 1/2, +-1/2 and their opposites.
    const double apical = std::sqrt(2.0) * kX * kA;
    // With these constants apical is about 1.980 and equatorial about 1.949, so the 1e-9 tolerance
    // cannot confuse the two kinds.
    const double equatorial = std::sqrt(2.0 * std::pow((0.5 - kX) * kA, 2) + std::pow(kC / 2, 2));
    int apicalCount = 0, acrossAFace = 0;
    for (const std::shared_ptr<TQAtom> &oxygen : *neighbours) {
        const double length = vectorDistance(titanium->orthoCoordinates(), oxygen->orthoCoordinates());
        const bool isApical = std::abs(length - apical) < 1e-9;
        EXPECT_TRUE(isApical || std::abs(length - equatorial) < 1e-9) << length;
        apicalCount += isApical;
        const VectorRec f = oxygen->fracCoordinates();
        // A negative fraction on any axis puts the oxygen in a cell below. The equatorial ones lie
        // near (0.195, -0.195, +-0.5) and (-0.195, 0.195, +-0.5), so each of the four has one, and
        // the apical oxygen at -x, -x, 0 makes five.
        acrossAFace += f.x < 0 || f.y < 0 || f.z < 0;
    }
    EXPECT_EQ(apicalCount, 2);
    EXPECT_EQ(acrossAFace, 5) << "all but the oxygen at x, x, 0 lie in neighbouring cells";
    EXPECT_NE(atomAt("O", VectorRec(-kX, -kX, 0)), nullptr);
    EXPECT_TRUE(rutile->containsBondFromAtom_toAtom(titanium.get(), atomAt("O", VectorRec(-kX, -kX, 0)).get()));

    // Each oxygen inside the block has its three titanium atoms.
    EXPECT_EQ(rutile->numPrimaryBondedNeighboursForAtom(atomAt("O", VectorRec(kX, kX, 0)).get()), 3);
}

TEST_F(TQCrystalBondSearchTest, OnlyAtomsInRangeAndNotSaturatedTakePart)
{
    const size_t all = rutile->atoms()->size();
    // No bonds exist yet, so nothing is saturated, and the range covers the whole block: each atom
    // gets a record.
    EXPECT_EQ(rutile->turboAtomsWithCount().size(), all);

    // Still without bonds, so the range alone decides. The expected count comes from testing each
    // atom's fractional coordinates directly.
    setRange(0.0, 1.0);
    size_t inRange = 0;
    for (const std::shared_ptr<TQAtom> &atom : *rutile->atoms())
        inRange += rutile->rangeIncludesPoint(atom->fracCoordinates());
    EXPECT_LT(inRange, all);
    EXPECT_EQ(rutile->turboAtomsWithCount().size(), inRange);

    // With every rule primary a saturated atom takes no more bonds; a
    // secondary rule lifts that limit.
    setRange(-1.0, 2.0);
    // This gives the titanium at the origin its six oxygens, equal to the coordination number set
    // in SetUp, which makes it saturated.
    rutile->generateBonds();
    const auto titanium = atomAt("Ti", VectorRec(0, 0, 0));
    // The records are built anew on each call, so the same check sees a later change of rules. A
    // record is matched by its index, the atom's position in the crystal's array, because
    // positions in the record list shift when atoms are left out.
    const auto takesPart = [&](const std::shared_ptr<TQAtom> &atom) {
        const std::vector<TurboAtom> records = rutile->turboAtomsWithCount();
        const auto position = std::find(rutile->atoms()->begin(), rutile->atoms()->end(), atom) - rutile->atoms()->begin();
        return std::any_of(records.begin(), records.end(), [position](const TurboAtom &r) { return r.index == position; });
    };
    EXPECT_FALSE(takesPart(titanium));
    auto secondary = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance("O", "O", 2.0, 3.0);
    secondary->setIsPrimaryBond(false);
    // The added rule concerns oxygen pairs alone, yet titanium is expected back: one secondary
    // rule lifts the limit for the whole search, not just for the elements it names.
    rutile->setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{rutile->bondSpecs()->front(), secondary}));
    EXPECT_TRUE(takesPart(titanium));
}

// Bonds come first, because the polyhedra are built about atoms from their bonded neighbours.
TEST_F(TQCrystalBondSearchTest, PolyhedraAroundTitaniumAreOctahedra)
{
    rutile->generateBonds();
    rutile->generatePolyhedra();
    ASSERT_TRUE(rutile->polyhedra());
    int octahedra = 0;
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : *rutile->polyhedra()) {
        const std::shared_ptr<TQAtom> host = polyhedron->hostAtom();
        ASSERT_TRUE(host);
        // Oxygens can be hosts too. Their three titaniums lie in one plane with them, hence the
        // tri-planar description, and they are kept out of the octahedron count.
        if (host->principalElementSymbol() != QStringLiteral("Ti")) {
            EXPECT_EQ(rutile->coordinationStringForAtomDescriptor(host.get()), QStringLiteral("[3] tri-planar"));
            continue;
        }
        ++octahedra;
        EXPECT_EQ(polyhedron->coordination(), 6);
        ASSERT_TRUE(polyhedron->faces());
        // Six corners closed by triangles have eight faces and twelve edges: 6 - 12 + 8 = 2.
        EXPECT_EQ(polyhedron->faces()->size(), 8u);
        EXPECT_EQ(polyhedron->faceSummaryAsString(), QStringLiteral("8 x 3-vertex faces"));
        EXPECT_EQ(rutile->coordinationStringForAtomDescriptor(host.get()), QStringLiteral("[6] octahedral"));
    }
    // Every titanium whose six oxygens are all in the block: the cell's two
    // and more beside them.
    EXPECT_GE(octahedra, 2);
    // The two titaniums of the unit cell, at its corner and its centre, have their six oxygens
    // inside the block and must both be hosts.
    EXPECT_TRUE(rutile->polyhedronWithHostAtom(atomAt("Ti", VectorRec(0, 0, 0)).get()));
    EXPECT_TRUE(rutile->polyhedronWithHostAtom(atomAt("Ti", VectorRec(0.5, 0.5, 0.5)).get()));
}

// The search over a crystal of random sites shown over a block of 3 x 3 x 3
// cells, whose displayed range cuts through the outer cells, against the
// plain test of every pair of the atoms that take part.
class TQCrystalRandomBondSearchTest : public TQCrystalTestEnvironment
{
protected:
    void SetUp() override
    {
        TQCrystalTestEnvironment::SetUp();
        // The fixed seed repeats the same sites from run to run, but the distribution may turn the
        // engine's numbers into other coordinates under another standard library, so the tests
        // compare with a computed reference instead of stored results.
        std::mt19937 random(23);
        std::uniform_real_distribution<double> coordinate(0.0, 1.0);
        std::vector<TQTestSiteSpec> sites;
        for (int i = 0; i < 7; ++i) {
            // Positions 0, 3 and 6 become Si and the other four O, which gives pairs for like and
            // for unlike elements.
            const QString element = i % 3 ? QStringLiteral("O") : QStringLiteral("Si");
            sites.push_back({element + QString::number(i), element,
                             VectorRec(coordinate(random), coordinate(random), coordinate(random))});
        }
        crystal = makeTestCrystal({kCell[0], kCell[1], kCell[2], 90.0, 90.0, 90.0, QStringLiteral("P 1"), 'P',
                                   QStringList{QStringLiteral("x,y,z")}, sites});
        showBlockOfCells(*crystal, VectorRec(kCell[0], kCell[1], kCell[2]));
        // Each bound lies inside the block and off a cell face, so some images of the outer cells
        // take part and others do not. The range is 2 cells wide on x and y and 1.7 on z.
        crystal->setXMin(-0.6);
        crystal->setYMin(-0.3);
        crystal->setZMin(-0.5);
        crystal->setXMax(1.4);
        crystal->setYMax(1.7);
        crystal->setZMax(1.2);
        // Secondary rules, so that no atom is left out as saturated.
        for (const auto &[from, to, min, max] : std::vector<std::tuple<QString, QString, double, double>>{
                 {"Si", "O", 1.0, 3.1}, {"O", "O", 1.5, 2.9}, {"Si", "Si", 0.0, 4.4}}) {
            auto rule = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance(from, to, min, max);
            rule->setIsPrimaryBond(false);
            rules.push_back(rule);
        }
        crystal->setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>(rules)));
        // Taken after range and rules are set and before any bonds are made. The tests index the
        // crystal's atoms through these records, so the atom array must stay as it is from here
        // on.
        records = crystal->turboAtomsWithCount();
    }

    // The rule's pairs by the plain test, as record positions (from, to): each
    // unordered pair once (from the later record) for one element, otherwise
    // every from-to pair; `halfOpen` excludes the maximum and takes both orders.
    std::set<std::pair<int64_t, int64_t>> referencePairs(const TQBondSpecification &rule, bool halfOpen) const
    {
        const std::string from = rule.fromSymbol().toStdString(), to = rule.toSymbol().toStdString();
        // Squared limits are compared with squared distances, which spares a square root for each
        // pair.
        const double min2 = rule.minDistance() * rule.minDistance(), max2 = rule.maxDistance() * rule.maxDistance();
        std::set<std::pair<int64_t, int64_t>> pairs;
        for (size_t f = 0; f < records.size(); ++f) {
            for (size_t t = 0; t < records.size(); ++t) {
                // Leaving out f == t matters for the Si-Si rule: its minimum is 0, so an atom at
                // distance 0 from itself would otherwise count as a pair.
                if (f == t || records[f].symbol != from || records[t].symbol != to)
                    continue;
                // For one element, records 2 and 5 give (5, 2) and not (2, 5). Unlike elements
                // need no such step, since the symbols already fix which record is the from side.
                if (!halfOpen && from == to && t > f)
                    continue;
                const double d2 = turboSquaredDistance(records[f], records[t]);
                // The minimum is included either way; a distance of exactly the maximum counts in
                // the closed form and not in the half-open one.
                if (d2 >= min2 && (halfOpen ? d2 < max2 : d2 <= max2))
                    pairs.insert({int64_t(f), int64_t(t)});
            }
        }
        return pairs;
    }

    int64_t recordOfAtom(int64_t atomPosition) const
    {
        // Atoms outside the range have no record, so atom and record positions differ in general.
        // An atom position without a record answers -1, which callers must not use as an index.
        const auto found = std::find_if(records.begin(), records.end(),
                                        [atomPosition](const TurboAtom &r) { return r.index == atomPosition; });
        return found == records.end() ? -1 : int64_t(found - records.begin());
    }

    // The found pairs are the reference, grouped by from record in record
    // order, and within a group in x order of the partner.
    void expectSamePairsInSearchOrder(const std::vector<TurboBond> &found,
                                      const std::set<std::pair<int64_t, int64_t>> &expected, const QString &what) const
    {
        // The set catches missing, extra and repeated pairs but forgets their order, so order is
        // checked pair by pair against the previous one.
        std::set<std::pair<int64_t, int64_t>> answered;
        for (size_t i = 0; i < found.size(); ++i) {
            const int64_t f = recordOfAtom(found[i].first), t = recordOfAtom(found[i].second);
            // These stop the helper before a -1 could index the records further down. The previous
            // pair needs no such check, having passed it one round earlier.
            ASSERT_GE(f, 0);
            ASSERT_GE(t, 0);
            EXPECT_TRUE(answered.insert({f, t}).second) << what.toStdString() << ": pair found twice";
            if (i == 0)
                continue;
            const int64_t previousF = recordOfAtom(found[i - 1].first), previousT = recordOfAtom(found[i - 1].second);
            ASSERT_LE(previousF, f) << what.toStdString() << ": not in from order";
            if (previousF == f) {
                // Equal x values are allowed, so partners that tie may come in either order.
                ASSERT_LE(records[size_t(previousT)].orthogonal[0], records[size_t(t)].orthogonal[0])
                    << what.toStdString() << ": partners not in x order";
            }
        }
        EXPECT_EQ(answered, expected) << what.toStdString();
    }

    // Used both to build the crystal and to lay out its block, so that cell and orthogonal
    // coordinates agree.
    static constexpr double kCell[3] = {4.1, 4.7, 5.3};
    std::shared_ptr<TQCrystal> crystal;
    TQObjectArray<TQBondSpecification> rules;
    std::vector<TurboAtom> records;
};

TEST_F(TQCrystalRandomBondSearchTest, BothSearchesFindThePairsOfThePlainTest)
{
    // Guards against a trivial pass. A range 2 by 2 by 1.7 cells wide shows each site at least
    // four times, so seven sites give 28 records or more, out of 189 atoms in the block.
    ASSERT_GT(records.size(), 20u);
    ASSERT_LT(records.size(), crystal->atoms()->size()) << "the range leaves images out";
    for (const std::shared_ptr<TQBondSpecification> &rule : rules) {
        const QString name = rule->fromSymbol() + "-" + rule->toSymbol();
        const std::set<std::pair<int64_t, int64_t>> closed = referencePairs(*rule, false);
        // An empty reference would let a search that finds nothing pass.
        ASSERT_FALSE(closed.empty()) << name.toStdString();
        expectSamePairsInSearchOrder(TQStructure::newBondsForSpecification_atoms_count_bondsFound(rule.get(), records),
                                     closed, name);

        const std::vector<int64_t> from =
            TQStructure::indicesForAtoms_withElementSymbol_count(records, rule->fromSymbol().toStdString());
        const std::vector<int64_t> to =
            TQStructure::indicesForAtoms_withElementSymbol_count(records, rule->toSymbol().toStdString());
        // This search takes the candidates of each side as index lists instead of a rule, and
        // treats its limits as half open. When both lists hold the same element, a pair is found
        // from each end.
        const std::vector<TurboBond> concurrent =
            TQStructure::turboBondsFromIndices_count_toIndices_count_turboAtoms_count_minDistance_maxDistance_numBondsFound(
                from, to, records, rule->minDistance(), rule->maxDistance());
        // The half-open reference therefore holds both (5, 2) and (2, 5) for one element, while
        // for Si-O it holds each pair from the Si side alone.
        expectSamePairsInSearchOrder(concurrent, referencePairs(*rule, true), name + " concurrent");
        for (const TurboBond &pair : concurrent) {
            // The pair names atom positions, so both are mapped to records before measuring; the
            // stored distance has to be the plain one, not its square.
            const double d2 = turboSquaredDistance(records[size_t(recordOfAtom(pair.first))],
                                                   records[size_t(recordOfAtom(pair.second))]);
            EXPECT_DOUBLE_EQ(pair.distance, std::sqrt(d2));
        }
    }
}

TEST_F(TQCrystalRandomBondSearchTest, GeneratedBondsAreThePairsOfEveryRuleOnce)
{
    // Pairs are held as atom pointers here, because finished bonds know their atoms and not their
    // records. The three rules cover different element pairs, so no two of them contribute the
    // same pair.
    std::set<std::pair<const TQAtom *, const TQAtom *>> expected;
    for (const std::shared_ptr<TQBondSpecification> &rule : rules) {
        for (const auto &[f, t] : referencePairs(*rule, false)) {
            const TQAtom *a = (*crystal->atoms())[size_t(records[size_t(f)].index)].get();
            const TQAtom *b = (*crystal->atoms())[size_t(records[size_t(t)].index)].get();
            // Putting the pointers in a fixed order makes a bond from a to b equal to one from b
            // to a; the generated bonds are ordered the same way below.
            expected.insert(std::minmax(a, b));
        }
    }
    crystal->generateBonds();
    // The second run must leave the same bonds as the first. If it added to them, the insertion
    // check below would report a bond made twice.
    crystal->generateBonds();
    ASSERT_TRUE(crystal->bonds());
    std::set<std::pair<const TQAtom *, const TQAtom *>> made;
    for (const std::shared_ptr<TQBond> &bond : *crystal->bonds())
        EXPECT_TRUE(made.insert(std::minmax(bond->atom1().get(), bond->atom2().get())).second) << "bond made twice";
    EXPECT_EQ(made, expected);
}
