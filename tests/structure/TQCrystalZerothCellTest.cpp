/*
 * Checks how a crystal fills its unit cell. The operators are applied to the sites, the images are
 * wrapped into the cell, images that nearly coincide are merged, and the number left is stored per
 * site and for the whole crystal. The cell is built on the first request and kept until it is
 * discarded, so operators and sites have to be set beforehand, and the counts, filled-site totals
 * and density are read afterwards. Small cells with results that can be worked out by hand come
 * first, then real structures with known contents.
 */
#include "structure/TQCrystal.h"

#include "foundation/MatrixMath.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "model/TQSymmetryOperator.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/TQCrystalFixtures.h"
#include "tests/support/TQSymmetryGroupClosure.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Adds nothing to the environment; it gives these tests a suite name of their own.
class TQCrystalZerothCellTest : public TQCrystalTestEnvironment
{
};

TQSymmetryOperatorArrayRef operatorsFromText(const QStringList &texts)
{
    TQObjectArray<TQSymmetryOperator> operators;
    for (const QString &text : texts)
        operators.push_back(TQSymmetryOperator::createWithString(text));
    return makeObjectArray(std::move(operators));
}

// Operators may be null, which one test uses to ask for a cell without any. No cell edges are set,
// so distances in these tests are in cell fractions unless an orientation matrix is given.
std::shared_ptr<TQCrystal> crystalWithOneSite(TQSymmetryOperatorArrayRef operators, VectorRec position)
{
    auto crystal = TQCrystal::create();
    crystal->setGeps(std::move(operators));
    crystal->setSites(makeObjectArray<TQSite>({makeTestSite({QStringLiteral("Si1"), QStringLiteral("Si"), position})}));
    return crystal;
}

} // namespace

TEST_F(TQCrystalZerothCellTest, IdentityWrapsTheSiteIntoTheCell)
{
    // Wrapping takes 1.0 to 0.0 and -0.25 to 0.75, so the upper cell edge belongs to the next
    // cell. The fractions are exact in binary, which is why they can be compared without a
    // tolerance.
    const auto crystal = crystalWithOneSite(operatorsFromText({QStringLiteral("x,y,z")}), VectorRec(1.0, 0.5, -0.25));
    // With this diagonal matrix the wrapped position gives y = 0.5 * 3 = 1.5 and z = 0.75 * 4 =
    // 3.0. Using the unwrapped z would give -1.0.
    crystal->setOriMat(matrixMake(2, 0, 0, 0, 3, 0, 0, 0, 4));
    const TQAtomArrayRef atoms = crystal->arrayOfAtomsInZerothCell();
    ASSERT_EQ(atoms->size(), 1u);
    const std::shared_ptr<TQAtom> &atom = atoms->front();
    EXPECT_EQ(atom->fracCoordinates().x, 0.0);
    EXPECT_EQ(atom->fracCoordinates().y, 0.5);
    EXPECT_EQ(atom->fracCoordinates().z, 0.75);
    EXPECT_EQ(atom->orthoCoordinates().y, 1.5);
    EXPECT_EQ(atom->orthoCoordinates().z, 3.0);
    EXPECT_EQ(atom->site(), crystal->sites()->front());
    EXPECT_TRUE(atom->visible());
}

TEST_F(TQCrystalZerothCellTest, IdentityAndInversionKeepOnlyDistinctImages)
{
    struct Case {
        VectorRec position;
        qint64 images;
    };
    // A position survives as one image when each coordinate is 0 or 0.5, because negating it and
    // wrapping gives the same value. In the last row 0.25 becomes 0.75, so two remain.
    const Case cases[] = {
        {VectorRec(0.0, 0.0, 0.0), 1},
        {VectorRec(0.5, 0.0, 0.0), 1}, // -0.5 wraps back onto 0.5
        {VectorRec(0.5, 0.5, 0.5), 1},
        {VectorRec(0.1, 0.2, 0.3), 2},
        {VectorRec(0.0, 0.0, 0.25), 2},
    };
    for (const Case &entry : cases) {
        const auto crystal =
            crystalWithOneSite(operatorsFromText({QStringLiteral("x,y,z"), QStringLiteral("-x,-y,-z")}), entry.position);
        EXPECT_EQ(qint64(crystal->arrayOfAtomsInZerothCell()->size()), entry.images)
            << entry.position.x << " " << entry.position.y << " " << entry.position.z;
        // These counts are filled in while the cell is built, so they have to be read after the
        // request above.
        EXPECT_EQ(crystal->sites()->front()->numInCell(), entry.images);
        EXPECT_EQ(crystal->numAtomsInCell(), entry.images);
    }
}

TEST_F(TQCrystalZerothCellTest, ImagesCloserThanTheToleranceMerge)
{
    struct Case {
        double separation;
        std::size_t atoms;
    };
    // Also across the cell edge: 0.99995 and 0.00005 are 1.0e-4 apart.
    const Case cases[] = {{1.0e-4, 1}, {1.2e-4, 2}};
    for (const Case &entry : cases) {
        // The second start keeps the shifted image at 1.00005, which wraps to 0.00005. For a
        // separation of 1.2e-4 the start is 0.99993, so the gap across the edge is still 1.2e-4.
        // Comparing wrapped values directly would see almost a whole cell between them.
        for (const double start : {0.3, 0.99995 - entry.separation + 1e-4}) {
            TQObjectArray<TQSymmetryOperator> operators{
                TQSymmetryOperator::createWithString(QStringLiteral("x,y,z")),
                TQSymmetryOperator::createWithRotationMatrix_translationVector(intMatrixIdentity(),
                                                                               VectorRec(entry.separation, 0.0, 0.0)),
            };
            const auto crystal = crystalWithOneSite(makeObjectArray(std::move(operators)), VectorRec(start, 0.2, 0.7));
            EXPECT_EQ(crystal->arrayOfAtomsInZerothCell()->size(), entry.atoms)
                << "separation " << entry.separation << " from " << start;
        }
    }
}

TEST_F(TQCrystalZerothCellTest, WithoutOperatorsOrSitesTheCellIsEmpty)
{
    const auto noOperators = crystalWithOneSite(nullptr, VectorRec(0.1, 0.2, 0.3));
    // A stale count has to be overwritten with 0 when the cell turns out empty.
    noOperators->setNumAtomsInCell(17);
    EXPECT_TRUE(noOperators->arrayOfAtomsInZerothCell()->empty());
    EXPECT_EQ(noOperators->numAtomsInCell(), 0);
    EXPECT_EQ(noOperators->sites()->front()->numInCell(), 0);

    const auto noSites = TQCrystal::create();
    noSites->setGeps(operatorsFromText({QStringLiteral("x,y,z")}));
    EXPECT_TRUE(noSites->arrayOfAtomsInZerothCell()->empty());
    EXPECT_EQ(noSites->density(), 0.0);
}

TEST_F(TQCrystalZerothCellTest, GeneralAndSpecialPositionsOfP21c)
{
    const auto crystal = makeTestCrystal({5.0, 6.0, 7.0, 90.0, 105.0, 90.0, QStringLiteral("P 21/c"), 'P',
                                          TQSpaceGroupGenerators::p21c(),
                                          {{QStringLiteral("C1"), QStringLiteral("C"), VectorRec(0.1, 0.2, 0.3)},
                                           {QStringLiteral("Fe1"), QStringLiteral("Fe"), VectorRec(0.0, 0.0, 0.0)}}});
    ASSERT_EQ(crystal->geps()->size(), 4u);
    EXPECT_EQ(crystal->arrayOfAtomsInZerothCell()->size(), 6u);
    // C1 is in a general position, so the 4 operators give 4 atoms. Fe1 sits on an inversion
    // centre: two operators leave it at 0, 0, 0 and the other two send it to 0, 1/2, 1/2, so 2 are
    // left.
    EXPECT_EQ((*crystal->sites())[0]->numInCell(), 4);
    EXPECT_EQ((*crystal->sites())[1]->numInCell(), 2);
    EXPECT_EQ(crystal->numAtomsInCell(), 6);
}

TEST_F(TQCrystalZerothCellTest, RockSaltAndRutileCellContents)
{
    struct Case {
        const char *name;
        std::shared_ptr<TQCrystal> crystal;
        std::size_t operators;
        qint64 firstSite, secondSite;
    };
    // The rock salt group has 48 point operations times 4 centring translations, 192 operators.
    // Each site keeps 4 images, so 48 operators land on each atom. In rutile the 16 operators
    // leave 2 and 4.
    const Case cases[] = {
        {"rock salt", makeRockSaltCrystal(), 192, 4, 4},
        {"rutile", makeRutileCrystal(), 16, 2, 4},
    };
    for (const Case &entry : cases) {
        const TQCrystal &crystal = *entry.crystal;
        EXPECT_EQ(crystal.geps()->size(), entry.operators) << entry.name;
        // Building the cell fills in the site counts checked below. With the sites fully occupied,
        // the filled total equals the plain number of atoms.
        const TQAtomArrayRef atoms = entry.crystal->arrayOfAtomsInZerothCell();
        EXPECT_EQ(atoms->size(), std::size_t(entry.firstSite + entry.secondSite)) << entry.name;
        EXPECT_EQ((*crystal.sites())[0]->numInCell(), entry.firstSite) << entry.name;
        EXPECT_EQ((*crystal.sites())[1]->numInCell(), entry.secondSite) << entry.name;
        EXPECT_EQ(crystal.numFilledSitesPerUnitCell(), double(entry.firstSite + entry.secondSite)) << entry.name;
        // Sites in order, each image inside the cell.
        EXPECT_EQ((*atoms)[0]->site(), (*crystal.sites())[0]) << entry.name;
        EXPECT_EQ(atoms->back()->site(), (*crystal.sites())[1]) << entry.name;
        for (const std::shared_ptr<TQAtom> &atom : *atoms)
            EXPECT_TRUE(atom->isInZerothCell()) << entry.name;
    }
}

TEST_F(TQCrystalZerothCellTest, RutileOxygensStandWhereTheGroupPutsThem)
{
    const auto crystal = makeRutileCrystal();
    const TQAtomArrayRef atoms = crystal->arrayOfAtomsInZerothCell();
    const double x = 0.30478;
    const VectorRec expected[] = {VectorRec(x, x, 0.0), VectorRec(1.0 - x, 1.0 - x, 0.0),
                                  VectorRec(0.5 - x, 0.5 + x, 0.5), VectorRec(0.5 + x, 0.5 - x, 0.5)};
    for (const VectorRec &position : expected) {
        // The order of the images depends on the order of the operators, so each expected place is
        // searched for instead of being read from a fixed index.
        const bool found = std::any_of(atoms->begin(), atoms->end(), [&](const std::shared_ptr<TQAtom> &atom) {
            const VectorRec p = atom->fracCoordinates();
            return std::fabs(p.x - position.x) < 1e-9 && std::fabs(p.y - position.y) < 1e-9 &&
                   std::fabs(p.z - position.z) < 1e-9;
        });
        EXPECT_TRUE(found) << position.x << " " << position.y << " " << position.z;
    }
}

TEST_F(TQCrystalZerothCellTest, TheCellIsMadeOnceAndKept)
{
    const auto crystal = makeRockSaltCrystal();
    const TQAtomArrayRef first = crystal->arrayOfAtomsInZerothCell();
    // Replacing the sites does not discard the cell: the same array comes back afterwards. Code
    // that changes sites and wants new atoms has to discard the old ones first, and the rebuild
    // then finds no sites.
    crystal->setSites(nullptr);
    EXPECT_EQ(crystal->arrayOfAtomsInZerothCell(), first);
    crystal->discardAtomsInZerothCell();
    EXPECT_TRUE(crystal->arrayOfAtomsInZerothCell()->empty());
}

TEST_F(TQCrystalZerothCellTest, CopiesFromTheUnitCellMoveByWholeCells)
{
    const auto crystal = crystalWithOneSite(operatorsFromText({QStringLiteral("x,y,z")}), VectorRec(0.25, 0.5, 0.75));
    crystal->setOriMat(matrixMake(10, 0, 0, 0, 10, 0, 0, 0, 10));
    const TQAtomArrayRef cell = crystal->arrayOfAtomsInZerothCell();
    // Each row is the atom's position moved along one axis: 0.25 to 0.3, 0.5 to 0.6 and 0.75 to
    // 0.8. The rows are therefore points in the cell, not directions, and have to move with the
    // atom.
    cell->front()->setXpa(matrixMake(0.3, 0.5, 0.75, 0.25, 0.6, 0.75, 0.25, 0.5, 0.8));

    const TQAtomArrayRef moved = crystal->copyAtomsFromUnitCell_withOffset(cell, IntVectorRec(1, -1, 2));
    ASSERT_EQ(moved->size(), 1u);
    const std::shared_ptr<TQAtom> &copy = moved->front();
    EXPECT_NE(copy, cell->front());
    // The offset is added without wrapping: 0.25 + 1, 0.5 - 1 and 0.75 + 2. The Cartesian values
    // follow from the new place, so z is 2.75 * 10.
    EXPECT_DOUBLE_EQ(copy->fracCoordinates().x, 1.25);
    EXPECT_DOUBLE_EQ(copy->fracCoordinates().y, -0.5);
    EXPECT_DOUBLE_EQ(copy->fracCoordinates().z, 2.75);
    EXPECT_DOUBLE_EQ(copy->orthoCoordinates().z, 27.5);
    EXPECT_DOUBLE_EQ(copy->xpa().m11, 1.3);
    EXPECT_DOUBLE_EQ(copy->xpa().m33, 2.8);
    // The middle row's y is 0.6 - 1 = -0.4, and the orientation matrix scales it by 10.
    EXPECT_DOUBLE_EQ(copy->orthoAxes().m22, -4.0);
    // The original keeps its place.
    EXPECT_DOUBLE_EQ(cell->front()->fracCoordinates().x, 0.25);
}

TEST_F(TQCrystalZerothCellTest, FilledSitesWeighTheOccupancy)
{
    const auto crystal = crystalWithOneSite(operatorsFromText({QStringLiteral("x,y,z"), QStringLiteral("-x,-y,-z")}),
                                            VectorRec(0.1, 0.2, 0.3));
    auto occupants = std::make_shared<TQOccupantList>();
    occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Fe"), 0.25));
    occupants->push_back(TQSiteOccupant::createWithSymbol_occupancy(QStringLiteral("Mg"), 0.5));
    crystal->sites()->front()->setOccupants(occupants);
    crystal->arrayOfAtomsInZerothCell();
    // Two images times an occupancy of 0.25 + 0.5 give 1.5. The images are counted when the cell
    // is built, while the occupancies are read at the time of the question, as the emptied list
    // below shows.
    EXPECT_DOUBLE_EQ(crystal->numFilledSitesPerUnitCell(), 1.5);
    crystal->sites()->front()->setOccupants(std::make_shared<TQOccupantList>());
    EXPECT_EQ(crystal->numFilledSitesPerUnitCell(), 0.0);
}

TEST_F(TQCrystalZerothCellTest, SpinelInOriginChoiceTwoExpandsThroughTheOriginShift)
{
    // The Wyckoff positions 8a, 16d and 32e of F d -3 m in origin choice 2,
    // each taken with the three face-centring translations.
    const double x = 0.2624;
    // The sites stand in the same order as in the crystal, since the loop pairs them by index.
    // With 4 centring translations the 2, 4 and 8 representatives give 8, 16 and 32 atoms, 56 in
    // all.
    const struct {
        const char *site;
        std::vector<VectorRec> representatives;
    } orbits[] = {
        {"Mg", {VectorRec(0.125, 0.125, 0.125), VectorRec(0.875, 0.375, 0.375)}},
        {"Al",
         {VectorRec(0.5, 0.5, 0.5), VectorRec(0.25, 0.75, 0.0), VectorRec(0.75, 0.0, 0.25),
          VectorRec(0.0, 0.25, 0.75)}},
        {"O",
         {VectorRec(x, x, x), VectorRec(0.75 - x, 0.25 - x, 0.5 + x), VectorRec(0.25 - x, 0.5 + x, 0.75 - x),
          VectorRec(0.5 + x, 0.75 - x, 0.25 - x), VectorRec(-x, -x, -x), VectorRec(0.25 + x, 0.75 + x, 0.5 - x),
          VectorRec(0.75 + x, 0.5 - x, 0.25 + x), VectorRec(0.5 - x, 0.25 + x, 0.75 + x)}},
    };
    const VectorRec centring[] = {VectorRec(0, 0, 0), VectorRec(0, 0.5, 0.5), VectorRec(0.5, 0, 0.5),
                                  VectorRec(0.5, 0.5, 0)};

    const auto crystal = makeSpinelCrystal();
    ASSERT_EQ(crystal->geps()->size(), 192u);
    const TQAtomArrayRef atoms = crystal->arrayOfAtomsInZerothCell();
    EXPECT_EQ(atoms->size(), 56u);
    EXPECT_EQ(crystal->numAtomsInCell(), 56);
    for (std::size_t index = 0; index < std::size(orbits); ++index) {
        const std::shared_ptr<TQSite> &site = (*crystal->sites())[index];
        // A label out of order would compare one site's images with another site's orbit, so the
        // test stops here.
        ASSERT_EQ(site->label(), QLatin1String(orbits[index].site));
        std::vector<VectorRec> images;
        for (const std::shared_ptr<TQAtom> &atom : *atoms) {
            if (atom->site() == site)
                images.push_back(atom->fracCoordinates());
        }
        const std::size_t expectedCount = orbits[index].representatives.size() * std::size(centring);
        EXPECT_EQ(site->numInCell(), qint64(expectedCount)) << orbits[index].site;
        ASSERT_EQ(images.size(), expectedCount) << orbits[index].site;
        // As many distinct expected places as images, each found: the images are exactly the orbit.
        for (const VectorRec &representative : orbits[index].representatives) {
            for (const VectorRec &translation : centring) {
                // Several sums leave the cell and must be wrapped as the crystal wraps its images:
                // -x is -0.2624 and becomes 0.7376.
                const VectorRec expected = wrapVectorIntoCell(vectorAdd(representative, translation));
                const bool found = std::any_of(images.begin(), images.end(), [&](const VectorRec &image) {
                    return vectorsEqualWithin(image, expected, 1e-9);
                });
                EXPECT_TRUE(found) << orbits[index].site << " at " << expected.x << " " << expected.y << " "
                                   << expected.z;
            }
        }
    }
    // The counts 8, 16 and 32 are reduced to 1, 2 and 4. A count of 1 is not written, and each
    // element is followed by a space, the last one included.
    EXPECT_EQ(crystal->formulaString(), QStringLiteral("Mg Al2 O4 "));
    EXPECT_EQ(crystal->numFilledSitesPerUnitCell(), 56.0);
    // Cell mass with the program's masses: 8 Mg 24.31, 16 Al 26.98, 32 O 16.
    EXPECT_NEAR(crystal->density(), 1660.56 * 1138.16 / std::pow(8.0832, 3), 1e-6);
}
