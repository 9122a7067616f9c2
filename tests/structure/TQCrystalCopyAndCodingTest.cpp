/*
 * Checks that a crystal survives duplication, by copying or by a trip through the keyed archive.
 * One builder makes a rutile crystal with unusual values, and one helper compares the result of
 * either route with it; the tests then add what differs, such as the uncertainties, which a copy
 * keeps and an archive drops. Links matter as much as values: displayed atoms must point at the
 * sites of the new crystal, not at those of the source.
 */
#include "structure/TQCrystal.h"

#include "model/TQAtom.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQSymmetryOperator.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "tests/structure/TQCrystalTestEnvironment.h"
#include "tests/support/ArchiveInspection.h"
#include "tests/support/TQCrystalFixtures.h"

namespace {

class TQCrystalCopyAndCodingTest : public TQCrystalTestEnvironment
{
protected:
    // Rutile with every crystal field away from its initial value.
    std::shared_ptr<TQCrystal> detailedCrystal()
    {
        auto crystal = makeRutileCrystal();
        crystal->setHasErrs(true);
        crystal->setSigmaA(0.0004);
        crystal->setSigmaGamma(0.02);
        // A shift the group maps onto itself, so the cell keeps its contents.
        crystal->setOriginShift(VectorRec(0.5, 0.5, 0.0));
        crystal->setOriginChoice(2);
        crystal->setIsCentrosymmetric(true);
        crystal->setHasInversionOperator(true);
        crystal->setLatticePlanesShapeMode(true);
        crystal->setNumAtomsInCell(6);
        // Within each limit the three components differ, so swapped components would show in a
        // comparison.
        crystal->setRangeMin(VectorRec(-0.5, 0.0, -1.0));
        crystal->setRangeMax(VectorRec(1.5, 2.0, 1.0));
        crystal->cellFrame()->setShow(true);
        auto plane = TQLatticePlane::create();
        plane->setVisible(true);
        crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>({plane}));
        // One displayed atom per site, sharing the site object. A copy or a decoder has to rebuild
        // this sharing with its own sites.
        TQAtomArray atoms;
        for (const std::shared_ptr<TQSite> &site : *crystal->sites()) {
            auto atom = TQAtom::create();
            atom->setSite(site);
            atom->setFracCoordinates(site->fracCoordinates());
            atoms.push_back(atom);
        }
        crystal->setAtoms(makeObjectArray(std::move(atoms)));
        return crystal;
    }

    // Uncertainties are left out because the archive does not keep them. A failed ASSERT returns
    // from this helper only, so the calling test goes on; within the helper it guards the
    // dereferences that follow.
    static void expectSameCrystalData(const TQCrystal &copy, const TQCrystal &source)
    {
        EXPECT_EQ(copy.a(), source.a());
        EXPECT_EQ(copy.c(), source.c());
        EXPECT_EQ(copy.gamma(), source.gamma());
        EXPECT_EQ(copy.cStar(), source.cStar());
        EXPECT_EQ(copy.betaStar(), source.betaStar());
        EXPECT_EQ(copy.spaceGroupSymbol(), source.spaceGroupSymbol());
        EXPECT_EQ(copy.ltyp(), source.ltyp());
        EXPECT_EQ(copy.originShift().z, source.originShift().z);
        EXPECT_EQ(copy.originChoice(), source.originChoice());
        EXPECT_EQ(copy.isCentrosymmetric(), source.isCentrosymmetric());
        EXPECT_EQ(copy.hasInversionOperator(), source.hasInversionOperator());
        EXPECT_EQ(copy.latticePlanesShapeMode(), source.latticePlanesShapeMode());
        EXPECT_EQ(copy.numAtomsInCell(), source.numAtomsInCell());
        EXPECT_EQ(copy.rangeMin().z, source.rangeMin().z);
        EXPECT_EQ(copy.rangeMax().y, source.rangeMax().y);
        // Stored cell values must match exactly, whereas the volume is a derived number and may
        // differ by rounding.
        EXPECT_NEAR(copy.volume(), source.volume(), 1e-9);
        ASSERT_NE(copy.geps(), nullptr);
        ASSERT_EQ(copy.geps()->size(), source.geps()->size());
        // Operators are compared by content, since the duplicate holds operator objects of its
        // own.
        for (size_t index = 0; index < copy.geps()->size(); ++index)
            EXPECT_TRUE((*copy.geps())[index]->isEqualToSymmetryOperator((*source.geps())[index])) << index;
        ASSERT_NE(copy.sites(), nullptr);
        ASSERT_EQ(copy.sites()->size(), source.sites()->size());
        EXPECT_EQ((*copy.sites())[1]->label(), (*source.sites())[1]->label());
        EXPECT_EQ((*copy.sites())[1]->fracCoordinates().x, (*source.sites())[1]->fracCoordinates().x);
        ASSERT_NE(copy.cellFrame(), nullptr);
        EXPECT_EQ(copy.cellFrame()->show(), source.cellFrame()->show());
        ASSERT_NE(copy.latticePlanes(), nullptr);
        ASSERT_EQ(copy.latticePlanes()->size(), 1u);
        EXPECT_TRUE(copy.latticePlanes()->front()->visible());
    }
};

} // namespace

TEST_F(TQCrystalCopyAndCodingTest, ACopyKeepsTheCrystalsDataInObjectsOfItsOwn)
{
    const auto source = detailedCrystal();
    // The copy comes back as the base type, so the cast also proves that a real TQCrystal was made
    // and not a plain structure.
    const std::shared_ptr<TQStructure> copied = source->copyWithZone();
    const auto copy = std::dynamic_pointer_cast<TQCrystal>(copied);
    ASSERT_NE(copy, nullptr);
    expectSameCrystalData(*copy, *source);
    EXPECT_TRUE(copy->hasErrs());
    EXPECT_EQ(copy->sigmaA(), 0.0004);
    EXPECT_EQ(copy->directMetricTensor().m33, source->directMetricTensor().m33);

    // A shared object here would mean that editing the copy also changes the source.
    EXPECT_NE((*copy->sites())[0], (*source->sites())[0]);
    EXPECT_NE((*copy->geps())[0], (*source->geps())[0]);
    EXPECT_NE(copy->cellFrame(), source->cellFrame());
    EXPECT_NE(copy->latticePlanes()->front(), source->latticePlanes()->front());
    // The copied atoms belong to the copied sites.
    ASSERT_EQ(copy->atoms()->size(), 2u);
    EXPECT_EQ((*copy->atoms())[0]->site(), (*copy->sites())[0]);
    EXPECT_EQ((*copy->atoms())[1]->site(), (*copy->sites())[1]);

    // And the copy expands on its own.
    EXPECT_EQ(copy->arrayOfAtomsInZerothCell()->size(), 6u);
    // Expansion records a count on the sites. The source has not been expanded, so its 0 shows
    // that the copy wrote to its own sites. The 6 atoms are two Ti and four O.
    EXPECT_EQ((*source->sites())[1]->numInCell(), 0);
}

TEST_F(TQCrystalCopyAndCodingTest, ACrystalCopiedFromAPlainStructureKeepsAUsableCell)
{
    const auto plain = TQStructure::create();
    TQCrystal crystal;
    crystal.initWithStructure(plain.get());
    // A plain structure has no cell to hand over, so the crystal must end with its defaults.
    // Lengths of zero would leave the reciprocal cell undefined.
    EXPECT_EQ(crystal.a(), 10.0);
    EXPECT_EQ(crystal.alpha(), 90.0);
    EXPECT_NEAR(crystal.volume(), 1000.0, 1e-6);
    EXPECT_EQ(crystal.spaceGroupSymbol(), QStringLiteral("P 1"));
    EXPECT_NE(crystal.cellFrame(), nullptr);
    EXPECT_EQ(crystal.rangeMax().x, 1.0);
}

TEST_F(TQCrystalCopyAndCodingTest, ArchiveRoundTripKeepsTheCrystalButNotTheUncertainties)
{
    const auto source = detailedCrystal();
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(source);
    QString error;
    // Failure gives a null pointer and puts the reason in the error string, which the assertion
    // below prints.
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQCrystal>(archive, TQCrystal::codingClasses(), &error);
    ASSERT_NE(decoded, nullptr) << error.toStdString();
    expectSameCrystalData(*decoded, *source);
    // The source had 0.0004 and 0.02, so zeros show that the uncertainties were not carried over,
    // and the flag is down to match.
    EXPECT_FALSE(decoded->hasErrs());
    EXPECT_EQ(decoded->sigmaA(), 0.0);
    EXPECT_EQ(decoded->sigmaGamma(), 0.0);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The tensors are not among the crystal keys listed in the next test, so they have to
            // be worked out again from the decoded cell. Skipping that step would leave them out
            // of line with it.
            EXPECT_NEAR(decoded->directMetricTensor().m[row][column], source->directMetricTensor().m[row][column],
                        1e-12);
            EXPECT_NEAR(decoded->reciprocalMetricTensor().m[row][column],
                        source->reciprocalMetricTensor().m[row][column], 1e-12);
        }
    }
    // The displayed atoms still point at the decoded sites.
    EXPECT_EQ((*decoded->atoms())[1]->site(), (*decoded->sites())[1]);
}

TEST_F(TQCrystalCopyAndCodingTest, ArchiveWritesTheCrystalKeysInOrder)
{
    const auto crystal = detailedCrystal();
    // Three different components are needed to tell the keys apart; the builder's shift has equal
    // x and y.
    crystal->setOriginShift(VectorRec(0.125, 0.25, 0.375));
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(crystal);
    const QStringList keys = archivedKeysOfClass(archive, QStringLiteral("TQCrystal"));
    const QStringList crystalKeys = {
        "a", "b", "c", "alpha", "beta", "gamma", "aStar", "bStar", "cStar", "alphaStar", "betaStar", "gammaStar",
        "spacegroup", "ltyp", "originShift.x", "originShift.y", "originShift.z", "originShift.x2", "originShift.x3",
        "originChoice", "geps", "sites", "isCentrosymmetric", "hasInversionOperator", "numAtomsInCell",
        "rangeMin.x", "rangeMin.y", "rangeMin.z", "rangeMax.x", "rangeMax.y", "rangeMax.z", "cellFrame",
        "latticePlanes", "latticePlanesShapeMode",
    };
    // Other keys may come before these, so only the tail is compared, and a key added after or
    // among them breaks the test. The size check keeps the start position for mid from going
    // negative.
    ASSERT_GE(keys.size(), crystalKeys.size());
    EXPECT_EQ(keys.mid(keys.size() - crystalKeys.size()), crystalKeys);
    const QCborMap stored = archivedObjectOfClass(archive, QStringLiteral("TQCrystal"));
    // The keys x2 and x3 carry the y and z components of the shift, not further x values.
    EXPECT_EQ(stored.value(QStringLiteral("originShift.x2")).toDouble(), 0.25);
    EXPECT_EQ(stored.value(QStringLiteral("originShift.x3")).toDouble(), 0.375);
    // The lattice letter is stored as its character code, so P reads back as the integer 80.
    EXPECT_EQ(stored.value(QStringLiteral("ltyp")).toInteger(), 'P');
}

TEST_F(TQCrystalCopyAndCodingTest, AbsentArraysStayAbsentAndTheShiftIsReadFromItsRecord)
{
    const auto source = TQCrystal::create();
    // A new crystal has an empty plane array, so null is set here to tell absent from empty after
    // decoding. Operators and sites are null from the start.
    source->setLatticePlanes(nullptr);
    source->setOriginShift(VectorRec(0.5, 0.0, 0.0));
    QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(source);
    archive = archiveWithObjectOfClassEdited(archive, QStringLiteral("TQCrystal"), [](QCborMap &object) {
        // The archive now contradicts itself about the y shift. A decoded y of 0 and not 9 shows
        // that x2 is written but ignored on reading.
        object.insert(QStringLiteral("originShift.x2"), 9.0);
    });
    const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQCrystal>(archive, TQCrystal::codingClasses());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->geps(), nullptr);
    EXPECT_EQ(decoded->sites(), nullptr);
    EXPECT_EQ(decoded->latticePlanes(), nullptr);
    EXPECT_EQ(decoded->originShift().x, 0.5);
    EXPECT_EQ(decoded->originShift().y, 0.0);
}
