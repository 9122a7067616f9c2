#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQBondSpecification.h"
#include "model/TQSite.h"
#include "structure/TQCrystal.h"
#include "structure/TQPolyhedron.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"

#include <cmath>

// The bond search and polyhedron generation on rutile shown over a block of
// 3 x 3 x 3 cells (-1 to 2 on every axis).
class TQCrystalBondSearchTest : public TQCrystalTestEnvironment
{
protected:
    void SetUp() override
    {
        TQCrystalTestEnvironment::SetUp();
        TQUserDefaults::standardUserDefaults().registerDefaults(TQPolyhedron::factoryDefaults());
        TQPolyhedron::loadDefaults();
        rutile = makeRutileCrystal();
        for (const std::shared_ptr<TQSite> &site : *rutile->sites())
            site->setCoordNum(site->principalElementSymbol() == QStringLiteral("Ti") ? 6 : 3);
        const TQAtomArrayRef cell = rutile->arrayOfAtomsInZerothCell();
        TQObjectArray<TQAtom> block;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                for (int k = -1; k <= 1; ++k) {
                    const TQAtomArrayRef copies = rutile->copyAtomsFromUnitCell_withOffset(cell, IntVectorRec(i, j, k));
                    block.insert(block.end(), copies->begin(), copies->end());
                }
            }
        }
        for (const std::shared_ptr<TQAtom> &atom : block) {
            const VectorRec f = atom->fracCoordinates();
            atom->setOrthoCoordinates(VectorRec(kA * f.x, kA * f.y, kC * f.z));
        }
        rutile->setAtoms(makeObjectArray(std::move(block)));
        setRange(-1.0, 2.0);
        rutile->setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{
            TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance("Ti", "O", 1.8, 2.1)}));
        rutile->bondSpecs()->front()->setIsPrimaryBond(true);
    }

    void setRange(double min, double max)
    {
        rutile->setXMin(min);
        rutile->setYMin(min);
        rutile->setZMin(min);
        rutile->setXMax(max);
        rutile->setYMax(max);
        rutile->setZMax(max);
    }

    std::shared_ptr<TQAtom> atomAt(const QString &symbol, VectorRec fractional) const
    {
        for (const std::shared_ptr<TQAtom> &atom : *rutile->atoms()) {
            if (atom->principalElementSymbol() == symbol &&
                vectorDistance(atom->fracCoordinates(), fractional) < 1e-6)
                return atom;
        }
        return nullptr;
    }

    static constexpr double kA = 4.5937, kC = 2.9587, kX = 0.30478;
    std::shared_ptr<TQCrystal> rutile;
};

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
    const double equatorial = std::sqrt(2.0 * std::pow((0.5 - kX) * kA, 2) + std::pow(kC / 2, 2));
    int apicalCount = 0, acrossAFace = 0;
    for (const std::shared_ptr<TQAtom> &oxygen : *neighbours) {
        const double length = vectorDistance(titanium->orthoCoordinates(), oxygen->orthoCoordinates());
        const bool isApical = std::abs(length - apical) < 1e-9;
        EXPECT_TRUE(isApical || std::abs(length - equatorial) < 1e-9) << length;
        apicalCount += isApical;
        const VectorRec f = oxygen->fracCoordinates();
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
    EXPECT_EQ(rutile->turboAtomsWithCount().size(), all);

    setRange(0.0, 1.0);
    size_t inRange = 0;
    for (const std::shared_ptr<TQAtom> &atom : *rutile->atoms())
        inRange += rutile->rangeIncludesPoint(atom->fracCoordinates());
    EXPECT_LT(inRange, all);
    EXPECT_EQ(rutile->turboAtomsWithCount().size(), inRange);

    // With every rule primary a saturated atom takes no more bonds; a
    // secondary rule lifts that limit.
    setRange(-1.0, 2.0);
    rutile->generateBonds();
    const auto titanium = atomAt("Ti", VectorRec(0, 0, 0));
    const auto takesPart = [&](const std::shared_ptr<TQAtom> &atom) {
        const std::vector<TurboAtom> records = rutile->turboAtomsWithCount();
        const auto position = std::find(rutile->atoms()->begin(), rutile->atoms()->end(), atom) - rutile->atoms()->begin();
        return std::any_of(records.begin(), records.end(), [position](const TurboAtom &r) { return r.index == position; });
    };
    EXPECT_FALSE(takesPart(titanium));
    auto secondary = TQBondSpecification::createWithFromSymbol_toSymbol_minDistance_maxDistance("O", "O", 2.0, 3.0);
    secondary->setIsPrimaryBond(false);
    rutile->setBondSpecs(makeObjectArray(TQObjectArray<TQBondSpecification>{rutile->bondSpecs()->front(), secondary}));
    EXPECT_TRUE(takesPart(titanium));
}

TEST_F(TQCrystalBondSearchTest, PolyhedraAroundTitaniumAreOctahedra)
{
    rutile->generateBonds();
    rutile->generatePolyhedra();
    ASSERT_TRUE(rutile->polyhedra());
    int octahedra = 0;
    for (const std::shared_ptr<TQPolyhedron> &polyhedron : *rutile->polyhedra()) {
        const std::shared_ptr<TQAtom> host = polyhedron->hostAtom();
        ASSERT_TRUE(host);
        if (host->principalElementSymbol() != QStringLiteral("Ti")) {
            EXPECT_EQ(rutile->coordinationStringForAtomDescriptor(host.get()), QStringLiteral("[3] tri-planar"));
            continue;
        }
        ++octahedra;
        EXPECT_EQ(polyhedron->coordination(), 6);
        ASSERT_TRUE(polyhedron->faces());
        EXPECT_EQ(polyhedron->faces()->size(), 8u);
        EXPECT_EQ(polyhedron->faceSummaryAsString(), QStringLiteral("8 x 3-vertex faces"));
        EXPECT_EQ(rutile->coordinationStringForAtomDescriptor(host.get()), QStringLiteral("[6] octahedral"));
    }
    // Every titanium whose six oxygens are all in the block: the cell's two
    // and more beside them.
    EXPECT_GE(octahedra, 2);
    EXPECT_TRUE(rutile->polyhedronWithHostAtom(atomAt("Ti", VectorRec(0, 0, 0)).get()));
    EXPECT_TRUE(rutile->polyhedronWithHostAtom(atomAt("Ti", VectorRec(0.5, 0.5, 0.5)).get()));
}
