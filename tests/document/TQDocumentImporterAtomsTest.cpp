/*
 * Writes tagged byte records in memory, decodes them with the importer and compares the resulting
 * sites, occupants and atoms with what went in. Single sites and occupant lists are decoded by
 * static calls that need only the bytes. Atoms and site lists go through an importer object, and
 * atom decoding also depends on its structure context: the site list, the molecule flag, the
 * ellipsoid flag and the orientation matrix. The atom fixture therefore sets that context first
 * and decodes afterwards. Damaged input is covered too, and the outcome differs by kind: occupant
 * lists keep their whole entries, while site and atom lists are refused entirely.
 */
#include "document/TQDocumentImporter.h"

#include "foundation/MatrixMath.h"
#include "model/TQAnisotropicThermalEllipsoid.h"
#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "model/TQThermalEllipsoid.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Writer = TQTestRecordWriter;

// An occupant list: a signed count byte, then per occupant a length byte,
// the symbol and an f32 occupancy.
QByteArray occupants(std::initializer_list<std::pair<QByteArray, float>> entries, int count = -1)
{
    QByteArray bytes;
    // A negative count stands for the real number of entries. Other values are written as given,
    // cut to one byte, so a test can announce 120 occupants and supply one.
    bytes.append(char(count < 0 ? int(entries.size()) : count));
    for (const auto &[symbol, occupancy] : entries) {
        // A two-letter symbol takes seven bytes in total: one for the length, two for the letters
        // and four for the occupancy.
        bytes.append(char(symbol.size()));
        bytes.append(symbol);
        bytes.append(Writer::floatBytes(occupancy));
    }
    return bytes;
}

QByteArray betaBytes(std::initializer_list<double> values)
{
    // The doubles follow each other with no count in front, so the six values of a tensor make 48
    // bytes.
    QByteArray bytes;
    for (double value : values)
        bytes += Writer::doubleBytes(value);
    return bytes;
}

std::shared_ptr<TQSite> site(const Writer &record)
{
    // Several tests read the returned site after these bytes and the writer are gone, so a decoded
    // site has to own what it keeps.
    const QByteArray bytes = record.data();
    return TQDocumentImporter::decodeSiteWithData(bytes);
}

QStringList symbolsOf(const TQOccupantListRef &list)
{
    // The list is dereferenced without a null check, so callers must pass an existing list. The
    // order of the occupants is kept.
    QStringList symbols;
    for (const auto &occupant : *list)
        symbols << occupant->symbol();
    return symbols;
}

TEST(TQDocumentImporterSites, EveryTagOfASiteRecordIsRead)
{
    // Style numbers and radii differ from one another (7 and 12, 0.78 and 0.39), so two tags read
    // into each other's field would show up.
    const auto decoded = site(Writer()
                                  .addRecord("OCCU", occupants({{"Fe", 0.75f}, {"Mg", 0.25f}}))
                                  .addText("LABL", QStringLiteral("Fe1"))
                                  .addVector("FRAC", VectorRec(0.1, 0.2, 0.3))
                                  .addBool("VIS?", true)
                                  .addBool("*LBL", true)
                                  .addInt32("SPH#", 7)
                                  .addInt32("ELL#", 12)
                                  .addBool("ELS?", true)
                                  .addLegacyColor("COLR", ColorRec(0.5, 0.25, 1.0, 1.0))
                                  .addDouble("SRAD", 0.78)
                                  .addDouble("PRAD", 0.39)
                                  .addVector("ERRS", VectorRec(0.001, 0.002, 0.003))
                                  .addInt32("MULT", 4)
                                  .addInt32("CNUM", 6));
    EXPECT_EQ(symbolsOf(decoded->occupants()), QStringList({"Fe", "Mg"}));
    // 0.75 is exact in a 32-bit float, so it widens to the same double. A value such as 0.1 would
    // come back slightly off and fail this comparison.
    EXPECT_DOUBLE_EQ(decoded->occupants()->at(0)->occupancy(), 0.75);
    EXPECT_EQ(decoded->label(), QStringLiteral("Fe1"));
    EXPECT_THAT(decoded->fracCoordinates(), VectorEq(VectorRec(0.1, 0.2, 0.3)));
    EXPECT_TRUE(decoded->visible());
    EXPECT_TRUE(decoded->showLabel());
    EXPECT_EQ(decoded->sphereStyle(), 7);
    EXPECT_EQ(decoded->ellipsoidStyle(), 12);
    EXPECT_TRUE(decoded->plotEllipsoidAsSphere());
    EXPECT_THAT(decoded->color(), ColorEq(ColorRec(0.5, 0.25, 1.0, 1.0)));
    EXPECT_DOUBLE_EQ(decoded->radius(), 0.78);
    EXPECT_DOUBLE_EQ(decoded->plotRadius(), 0.39);
    EXPECT_THAT(decoded->sigmaFrac(), VectorEq(VectorRec(0.001, 0.002, 0.003)));
    EXPECT_EQ(decoded->numInCell(), 4);
    EXPECT_EQ(decoded->coordNum(), 6);
    // The record sets an ellipsoid style and flag but holds neither UISO nor BANI. Display
    // settings alone do not create an ellipsoid.
    EXPECT_EQ(decoded->thermalEllipsoid(), nullptr);
}

TEST(TQDocumentImporterSites, AnEmptySiteRecordGivesTheRecordDefaults)
{
    const auto decoded = site(Writer());
    // Serves as the reference for the ellipsoid style, where a missing tag leaves the object's own
    // default. The fields checked against plain numbers below must be zero or false whatever a new
    // site holds.
    const auto fresh = TQSite::create();
    // The new site's own occupant stands, and names the site.
    EXPECT_EQ(symbolsOf(decoded->occupants()), QStringList({"Si"}));
    EXPECT_EQ(decoded->label(), QStringLiteral("Si"));
    EXPECT_FALSE(decoded->visible());
    EXPECT_EQ(decoded->sphereStyle(), 0);
    EXPECT_EQ(decoded->polyStyle(), 0);
    EXPECT_EQ(decoded->ellipsoidStyle(), fresh->ellipsoidStyle());
    // A site without a colour tag becomes opaque black, whereas an atom that finds no site gets
    // alpha 0.
    EXPECT_THAT(decoded->color(), ColorEq(ColorRec(0, 0, 0, 1)));
    EXPECT_EQ(decoded->radius(), 0.0);
}

TEST(TQDocumentImporterSites, ASiteWithoutLabelIsNamedAfterItsFirstOccupant)
{
    EXPECT_EQ(site(Writer().addRecord("OCCU", occupants({{"Fe", 1.0f}, {"O", 1.0f}})))->label(), QStringLiteral("Fe"));
    // A stored but empty label counts as missing, so the first occupant names the site here as
    // well.
    EXPECT_EQ(site(Writer().addRecord("OCCU", occupants({{"Fe", 1.0f}})).addText("LABL", QString()))->label(),
              QStringLiteral("Fe"));
    // A list with count 0 replaces the occupant a new site starts with, so no symbol is left to
    // take a name from. Without the OCCU tag the label would be "Si".
    EXPECT_TRUE(site(Writer().addRecord("OCCU", occupants({})))->label().isEmpty());
}

TEST(TQDocumentImporterSites, OldPolyhedronStyleCodesAreMapped)
{
    // Codes 3, 4, 5, 6 and 11 are translated and the others tested pass through. A stored 3 and a
    // stored 8 both end as 8, so the old code cannot be recovered from the decoded style.
    const std::pair<int, int> cases[] = {{3, 8}, {4, 9}, {5, 10}, {6, 7}, {11, 12}, {2, 2}, {8, 8}, {0, 0}};
    for (const auto &[stored, expected] : cases)
        EXPECT_EQ(site(Writer().addInt32("POL#", stored))->polyStyle(), expected) << stored;
}

TEST(TQDocumentImporterSites, DisplacementParametersComeAsBetaUisoOrBoth)
{
    // Three diagonal values come first, then three off-diagonal ones, in the order
    // symmetricMatrixMake takes them below.
    const QByteArray beta = betaBytes({0.01, 0.02, 0.03, 0.001, 0.002, 0.003});
    const auto isotropic = site(Writer().addDouble("UISO", 0.02));
    ASSERT_NE(isotropic->thermalEllipsoid(), nullptr);
    EXPECT_FALSE(isotropic->thermalEllipsoid()->isAnisotropic());
    EXPECT_DOUBLE_EQ(isotropic->thermalEllipsoid()->uIso(), 0.02);

    // With both tags present the tensor decides the type of the ellipsoid, and the isotropic value
    // is stored on that same object instead of replacing it.
    const auto both = site(Writer().addRecord("BANI", beta).addDouble("UISO", 0.02));
    auto anisotropic = std::dynamic_pointer_cast<TQAnisotropicThermalEllipsoid>(both->thermalEllipsoid());
    ASSERT_NE(anisotropic, nullptr);
    EXPECT_DOUBLE_EQ(anisotropic->uIso(), 0.02);
    EXPECT_THAT(anisotropic->bAni(), MatrixNear(symmetricMatrixMake(0.01, 0.02, 0.03, 0.001, 0.002, 0.003), 0.0));

    // Only a positive isotropic value creates an ellipsoid, so zero is refused like a negative
    // number.
    for (double uIso : {0.0, -0.5})
        EXPECT_EQ(site(Writer().addDouble("UISO", uIso))->thermalEllipsoid(), nullptr) << uIso;
    // A cut tensor, or one that is not a tensor at all, gives no ellipsoid.
    EXPECT_EQ(site(Writer().addRecord("BANI", beta.first(40)))->thermalEllipsoid(), nullptr);
    // All 48 bytes are present here, so this record is refused for its negative diagonal, not for
    // its length. The one above keeps 40 bytes, five of the six values.
    EXPECT_EQ(site(Writer().addRecord("BANI", betaBytes({-1, -1, -1, 0, 0, 0})))->thermalEllipsoid(), nullptr);
}

TEST(TQDocumentImporterSites, OccupantListsAreReadAsFarAsTheyAreWhole)
{
    // Missing data gives an empty vector, not a null pointer, so the result can be used without a
    // check.
    EXPECT_TRUE(TQDocumentImporter::decodeOccupantsWithData(std::nullopt).empty());
    // A count byte above 127 is negative: no occupants.
    EXPECT_TRUE(TQDocumentImporter::decodeOccupantsWithData(occupants({{"Fe", 1.0f}}, 0xFF)).empty());
    // Three announced, the third cut inside its occupancy.
    QByteArray cut = occupants({{"Fe", 0.5f}, {"Ni", 0.5f}, {"Co", 0.1f}});
    // Of the 22 bytes 20 remain. The third entry starts at offset 15 and keeps its length, its
    // symbol and two of the four occupancy bytes, so it is dropped while the two before it stay.
    cut.chop(2);
    cut[0] = 3;
    const auto read = TQDocumentImporter::decodeOccupantsWithData(cut);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->symbol(), QStringLiteral("Ni"));
    EXPECT_DOUBLE_EQ(read[1]->occupancy(), 0.5);
    // A count far above what the bytes hold.
    EXPECT_EQ(TQDocumentImporter::decodeOccupantsWithData(occupants({{"O", 1.0f}}, 120)).size(), 1u);
}

// Gives each atom test its own importer with a known orientation and default reflectivity. A test
// then picks crystal or molecule mode through useSites or useMolecule before it decodes.
class TQDocumentImporterAtoms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This is a copy, so changes to it have no effect until it is handed back with
        // setStructureContext. The helpers below follow the same pattern, which keeps the
        // orientation set here.
        auto context = importer.structureContext();
        context.oriMat = matrixMake(2, 0, 0, 0, 3, 0, 1, 0, 4);
        importer.setStructureContext(context);
        // Atoms whose record has no REFL tag receive this value, in crystals and in molecules.
        importer.setAtomReflectivityRec(reflectivityRecMake(0.2, 0.6, 0.4, 30));
        // Errors must be shown for the corrupt-list test to find alerts in the capture.
        importer.setHideErrors(false);
    }

    void useSites(std::vector<std::shared_ptr<TQSite>> sites, bool hasEllipsoids)
    {
        auto context = importer.structureContext();
        context.isMolecule = false;
        // The vector is moved into a shared constant list. Decoded atoms point to these same site
        // objects, so tests can compare pointers.
        context.sites = std::make_shared<const std::vector<std::shared_ptr<TQSite>>>(std::move(sites));
        context.hasEllipsoids = hasEllipsoids;
        importer.setStructureContext(context);
    }

    void useMolecule()
    {
        auto context = importer.structureContext();
        context.isMolecule = true;
        importer.setStructureContext(context);
    }

    TQDocumentImporter::ElementArray<TQAtom> atoms(const QByteArray &payload)
    {
        // The view does not own its bytes. A payload built in the call lives until the caller's
        // full expression ends, which covers the decoding but not later use of the atoms.
        return importer.decodeAtomsWithData(QByteArrayView(payload));
    }

    static std::shared_ptr<TQSite> styledSite()
    {
        auto site = TQSite::create();
        site->setSphereStyle(5);
        // 4 is one of the old polyhedron codes, so an atom that inherits it must report 9.
        site->setPolyStyle(4);
        site->setEllipsoidStyle(9);
        site->setColor(ColorRec(0.1, 0.2, 0.3, 0.9));
        site->setRadius(1.4);
        site->setPlotRadius(0.7);
        return site;
    }

    TQDocumentImporter importer;
    TQAlertCapture alerts;
};

TEST_F(TQDocumentImporterAtoms, ACrystalAtomTakesWhatItsRecordLacksFromItsSite)
{
    useSites({TQSite::create(), styledSite()}, false);
    // Index 1 is used because a decoder that ignored the tag and fell back to the first site would
    // pass with 0.
    const auto list = atoms(Writer::countedListPayload(1, {Writer().addInt32("SITE", 1).data()}));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    const auto &atom = list->front();
    EXPECT_EQ(atom->site(), importer.structureContext().sites->at(1));
    EXPECT_EQ(atom->sphereStyle(), 5);
    EXPECT_EQ(atom->polyStyle(), 9) << "the site's old style code is mapped";
    EXPECT_THAT(atom->color(), ColorEq(ColorRec(0.1, 0.2, 0.3, 0.9)));
    EXPECT_DOUBLE_EQ(atom->radius(), 1.4);
    EXPECT_DOUBLE_EQ(atom->plotRadius(), 0.7);
    EXPECT_THAT(atom->reflectivity(), ReflectivityEq(reflectivityRecMake(0.2, 0.6, 0.4, 30)));
    // An atom without a visibility tag is shown, while a site record without one decodes as
    // hidden.
    EXPECT_TRUE(atom->visible());
    EXPECT_FALSE(atom->selected());
    EXPECT_FALSE(atom->showLabel());
    EXPECT_TRUE(atom->label().isEmpty());
}

TEST_F(TQDocumentImporterAtoms, ASiteIndexOutsideTheListGivesNoSiteAndZeroDefaults)
{
    for (bool withSites : {true, false}) {
        if (withSites)
            useSites({styledSite()}, false);
        else
            importer.setStructureContext(TQDocumentImporter::StructureContext());
        // With one site in the list, 1 is the first index past the end. The others cover a
        // negative index and one far out of range, and the same three must also work with no list
        // at all.
        for (int index : {-1, 1, 1 << 30}) {
            const auto list = atoms(Writer::countedListPayload(1, {Writer().addInt32("SITE", index).data()}));
            ASSERT_EQ(list->size(), 1u);
            const auto &atom = list->front();
            EXPECT_EQ(atom->site(), nullptr) << index;
            EXPECT_EQ(atom->sphereStyle(), 0);
            EXPECT_EQ(atom->polyStyle(), 0);
            // Alpha is 0 as well, so the colour is completely transparent.
            EXPECT_THAT(atom->color(), ColorEq(ColorRec(0, 0, 0, 0)));
            EXPECT_EQ(atom->radius(), 0.0);
            EXPECT_EQ(atom->plotRadius(), 0.0);
        }
    }
}

TEST_F(TQDocumentImporterAtoms, EllipsoidTagsCountOnlyWhenTheStructureHasEllipsoids)
{
    // The matrix is not symmetric, and AXES receives its transpose. Swapped tags or mixed-up rows
    // and columns would therefore change the result.
    const MatrixRec axes = matrixMake(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const QByteArray record = Writer()
                                  .addInt32("ELL#", 14)
                                  .addBool("ELLS", true)
                                  .addMatrix("PAXS", axes)
                                  .addMatrix("AXES", matrixTranspose(axes))
                                  .data();
    const auto fresh = TQAtom::create();
    useSites({styledSite()}, false);
    // The shared pointer is copied out of a temporary list, which keeps the atom alive after the
    // list is destroyed.
    auto without = atoms(Writer::countedListPayload(1, {record}))->front();
    // With the flag off, neither the record's 14 nor the site's 9 is used, and the atom keeps the
    // value it was created with.
    EXPECT_EQ(without->ellipsoidStyle(), fresh->ellipsoidStyle());
    EXPECT_FALSE(without->plotEllipsoidAsSphere());
    EXPECT_THAT(without->xpa(), MatrixNear(fresh->xpa(), 0.0));
    EXPECT_THAT(without->orthoAxes(), MatrixNear(fresh->orthoAxes(), 0.0));

    useSites({styledSite()}, true);
    auto with = atoms(Writer::countedListPayload(1, {record}))->front();
    EXPECT_EQ(with->ellipsoidStyle(), 14);
    EXPECT_TRUE(with->plotEllipsoidAsSphere());
    EXPECT_THAT(with->xpa(), MatrixNear(axes, 0.0));
    EXPECT_THAT(with->orthoAxes(), MatrixNear(matrixTranspose(axes), 0.0));
    // The ellipsoid style falls back to the site's.
    EXPECT_EQ(atoms(Writer::countedListPayload(1, {Writer().data()}))->front()->ellipsoidStyle(), 9);
}

TEST_F(TQDocumentImporterAtoms, AMoleculeAtomIsReadWholeAndPlacedWithTheOrientation)
{
    useMolecule();
    const QByteArray record = Writer()
                                  .addRecord("OCCU", occupants({{"C", 1.0f}}))
                                  .addText("LABL", QStringLiteral("C7"))
                                  .addVector("FRAC", VectorRec(1, 2, 3))
                                  .addBool("VISI", false)
                                  .addBool("*LBL", true)
                                  .addInt32("SPH#", 3)
                                  .addInt32("PLY#", 5)
                                  .addLegacyColor("ACOL", ColorRec(0.25, 0.5, 0.75, 1))
                                  .addDouble("ARAD", 0.77)
                                  .addDouble("PRAD", 0.3)
                                  .addBool("SLCT", true)
                                  .addReflectivity("REFL", reflectivityRecMake(0.1, 0.9, 0.5, 60))
                                  .data();
    const auto atom = atoms(Writer::countedListPayload(1, {record}))->front();
    EXPECT_EQ(symbolsOf(atom->occupants()), QStringList({"C"}));
    EXPECT_EQ(atom->label(), QStringLiteral("C7"));
    EXPECT_FALSE(atom->visible());
    EXPECT_TRUE(atom->showLabel());
    EXPECT_EQ(atom->sphereStyle(), 3);
    // The old style code is mapped when it comes from the atom's own record too: 5 becomes 10.
    EXPECT_EQ(atom->polyStyle(), 10);
    EXPECT_THAT(atom->color(), ColorEq(ColorRec(0.25, 0.5, 0.75, 1)));
    EXPECT_DOUBLE_EQ(atom->radius(), 0.77);
    EXPECT_DOUBLE_EQ(atom->plotRadius(), 0.3);
    EXPECT_TRUE(atom->selected());
    EXPECT_THAT(atom->reflectivity(), ReflectivityEq(reflectivityRecMake(0.1, 0.9, 0.5, 60)));
    EXPECT_EQ(atom->site(), nullptr);
    // (2 0 0; 0 3 0; 1 0 4) x (1, 2, 3)
    EXPECT_THAT(atom->orthoCoordinates(), VectorEq(VectorRec(2, 6, 13)));

    const auto bare = atoms(Writer::countedListPayload(1, {Writer().data()}))->front();
    EXPECT_TRUE(bare->visible());
    // A molecule atom without an occupant tag holds an empty list, not a null one, so it can be
    // iterated directly.
    ASSERT_NE(bare->occupants(), nullptr);
    EXPECT_TRUE(bare->occupants()->empty());
    EXPECT_THAT(bare->reflectivity(), ReflectivityEq(reflectivityRecMake(0.2, 0.6, 0.4, 30)));
}

TEST_F(TQDocumentImporterAtoms, ListCountsDecideHowManyAtomsAreRead)
{
    useMolecule();
    const QByteArray a = Writer().addText("LABL", QStringLiteral("A")).data();
    const QByteArray b = Writer().addText("LABL", QStringLiteral("B")).data();
    const QByteArray c = Writer().addText("LABL", QStringLiteral("C")).data();

    EXPECT_EQ(importer.decodeAtomsWithData(std::nullopt), nullptr);
    // A count of zero gives an empty list even though blocks follow, which keeps it distinct from
    // the null returned for missing data.
    const auto none = atoms(Writer::countedListPayload(0, {a, b}));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
    // The count limits the reading: the third block is left unread and does not count as damage.
    const auto two = atoms(Writer::countedListPayload(2, {a, b, c}));
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ(two->at(0)->label(), QStringLiteral("A"));
    EXPECT_EQ(two->at(1)->label(), QStringLiteral("B"));
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(TQDocumentImporterAtoms, ACorruptAtomListIsReportedUnlessErrorsAreHidden)
{
    useMolecule();
    const QByteArray block = Writer().addText("LABL", QStringLiteral("A")).data();
    QByteArray overrunning = Writer::countedListPayload(1, {block});
    // The last block now announces one byte more than the payload still holds.
    overrunning.chop(1);
    // The four kinds of damage are a count with no blocks, a count far above the two blocks
    // present, a block that runs past the end, and a payload too short for its four-byte count.
    const QByteArray cases[] = {
        Writer::countedListPayload(3, {}),
        Writer::countedListPayload(0xFFFFFFFFu, {block, block}),
        overrunning,
        QByteArray("\x01\x00", 2),
    };
    const QString alert =
        QStringLiteral("Error reading atoms!|Unable to read atoms - this document appears to be corrupted.");
    for (const QByteArray &payload : cases) {
        EXPECT_EQ(atoms(payload), nullptr) << payload.toHex().toStdString();
        // This has to stop the test on failure, because back() must not be called on an empty
        // list.
        ASSERT_FALSE(alerts.alerts().isEmpty());
        EXPECT_EQ(alerts.alerts().back(), alert);
    }
    // The capture keeps earlier alerts, so silence is checked as an unchanged number. Hiding
    // errors suppresses the message only, and the result is still null.
    const qsizetype shown = alerts.alerts().size();
    importer.setHideErrors(true);
    for (const QByteArray &payload : cases)
        EXPECT_EQ(atoms(payload), nullptr);
    EXPECT_EQ(alerts.alerts().size(), shown);
}

TEST_F(TQDocumentImporterAtoms, ManyAtomsDecodedConcurrentlyKeepTheirOrder)
{
    useSites({styledSite(), TQSite::create()}, false);
    QList<QByteArray> blocks;
    constexpr int kCount = 5000;
    // The x coordinate carries the block's position and the site index alternates, so an atom that
    // lands in the wrong slot or takes a neighbour's site is noticed.
    for (int i = 0; i < kCount; ++i)
        blocks << Writer().addInt32("SITE", i % 2).addVector("FRAC", VectorRec(i, 0, 0)).data();
    const auto list = atoms(Writer::countedListPayload(kCount, blocks));
    ASSERT_EQ(list->size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(list->at(i)->fracCoordinates().x, double(i));
        ASSERT_EQ(list->at(i)->site(), importer.structureContext().sites->at(i % 2));
    }
}

TEST(TQDocumentImporterSiteList, SiteListsAreReadOrRefusedWhole)
{
    const TQDocumentImporter importer;
    const QByteArray a = Writer().addText("LABL", QStringLiteral("A")).data();
    const QByteArray b = Writer().addText("LABL", QStringLiteral("B")).data();
    TQAlertCapture alerts;
    EXPECT_EQ(importer.decodeSitesWithData(std::nullopt), nullptr);
    // One missing block refuses the whole list, unlike an occupant list, which keeps the entries
    // before the cut.
    EXPECT_EQ(importer.decodeSitesWithData(Writer::countedListPayload(3, {a, b})), nullptr);
    EXPECT_EQ(importer.decodeSitesWithData(QByteArray("\x01", 1)), nullptr);
    // The count of 1 takes the first block, B, and ignores A.
    const auto sites = importer.decodeSitesWithData(Writer::countedListPayload(1, {b, a}));
    ASSERT_EQ(sites->size(), 1u);
    EXPECT_EQ(sites->front()->label(), QStringLiteral("B"));
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "a corrupt site list is not reported";
}

} // namespace
