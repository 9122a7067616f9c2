/*
 * Decodes bonds, bond rules, atom vectors and lattice planes from byte records and checks them
 * against a small known structure. Bonds and vectors refer to atoms and rules by index, so the
 * fixture installs a context with eight atoms and one rule before anything is decoded. A bond
 * without two valid atoms, or a vector without a valid host, is left out of its list. A list cut
 * short is refused for bonds, while rules and vectors keep the records before the cut. The plane
 * tests build on the same fixture and add a settings store of their own.
 */
#include "document/TQDocumentImporter.h"

#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQLatticePlane.h"
#include "platform/TQUserDefaults.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQTestLogCapture.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using Writer = TQTestRecordWriter;

QByteArray pair(std::uint32_t first, std::uint32_t second)
{
    // A pair is two 32-bit atom indices, eight bytes together, so seven bytes are too few to
    // decode.
    return Writer::uint32Bytes(first) + Writer::uint32Bytes(second);
}

// A list read one record after another: u32 count, then length and bytes.
QByteArray sequentialList(std::uint32_t count, const QList<QByteArray> &records)
{
    // The bytes are laid out as for bond lists. The difference lies in the rule and vector
    // decoders, which keep the whole records ahead of a cut instead of returning null.
    return Writer::countedListPayload(count, records);
}

// A structure of eight atoms (at x = 0..7 in view coordinates) and one rule.
class TQDocumentImporterElements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::shared_ptr<TQAtom>> atoms;
        for (int i = 0; i < 8; ++i) {
            auto atom = TQAtom::create();
            // The x position equals the index, so an arrow tip worked out from its host shows
            // which atom was used.
            atom->setOrthoCoordinates(VectorRec(i, 0, 0));
            atoms.push_back(atom);
        }
        rule = TQBondSpecification::create();
        rule->setStyle(11);
        // Channels of 0 and 1 pass through QColor without rounding, so the bond colours can later
        // be compared exactly.
        rule->setColor1(QColor::fromRgbF(1, 0, 0, 1));
        rule->setColor2(QColor::fromRgbF(0, 0, 1, 1));
        TQDocumentImporter::StructureContext context;
        context.atoms = std::make_shared<const std::vector<std::shared_ptr<TQAtom>>>(std::move(atoms));
        // The list holds the same object as the rule member, so a test can check that a bond
        // points to this very rule.
        context.bondSpecs = std::make_shared<const std::vector<std::shared_ptr<TQBondSpecification>>>(
            std::vector<std::shared_ptr<TQBondSpecification>>{rule});
        // The orientation doubles coordinates, and its inverse halves them. The expected positions
        // of arrows and planes below rest on this factor.
        context.oriMat = matrixMake(2, 0, 0, 0, 2, 0, 0, 0, 2);
        importer.setStructureContext(context);
        // Used for bonds whose record has no REFL tag.
        importer.setBondReflectivityRec(reflectivityRecMake(0.3, 0.5, 0.7, 20));
    }

    // Returns the context's own atom, so comparisons test identity. A negative index turns into a
    // huge size_t, and at() throws instead of reading out of bounds.
    std::shared_ptr<TQAtom> atom(int index) const { return importer.structureContext().atoms->at(size_t(index)); }

    std::shared_ptr<TQBond> bond(const Writer &record) const
    {
        const QByteArray bytes = record.data();
        return importer.decodeBondWithData(bytes);
    }

    TQDocumentImporter importer;
    std::shared_ptr<TQBondSpecification> rule;
    // Collects log lines from the start of the test, so the failure messages of the bond decoder
    // can be counted.
    TQTestLogCapture log;
};

TEST_F(TQDocumentImporterElements, APairOnlyBondTakesANewRulesDefaults)
{
    const auto decoded = bond(Writer().addRecord("PAIR", pair(3, 7)));
    ASSERT_NE(decoded, nullptr);
    // Without a rule index the bond borrows style and colours from a newly created rule, yet its
    // own rule pointer stays null.
    const auto fresh = TQBondSpecification::create();
    EXPECT_EQ(decoded->atom1(), atom(3));
    EXPECT_EQ(decoded->atom2(), atom(7));
    EXPECT_EQ(decoded->spec(), nullptr);
    EXPECT_EQ(decoded->style(), fresh->style());
    EXPECT_THAT(decoded->color1(), ColorEq(fresh->color1Rec()));
    EXPECT_THAT(decoded->color2(), ColorEq(fresh->color2Rec()));
    EXPECT_THAT(decoded->reflectivity(), ReflectivityEq(reflectivityRecMake(0.3, 0.5, 0.7, 20)));
    EXPECT_DOUBLE_EQ(decoded->radius(), TQBond::create()->radius());
    // A bond without the 2ND? tag is primary, whereas a stored rule without PRM? is not.
    EXPECT_TRUE(decoded->isPrimaryBond());
    EXPECT_FALSE(decoded->selected());
    EXPECT_FALSE(decoded->showLabel());
}

TEST_F(TQDocumentImporterElements, ABondUsesItsRuleOnlyWhenTheIndexNamesOne)
{
    const auto ruled = bond(Writer().addRecord("PAIR", pair(0, 1)).addInt32("SPEC", 0));
    EXPECT_EQ(ruled->spec(), rule);
    EXPECT_EQ(ruled->style(), 11);
    EXPECT_THAT(ruled->color1(), ColorEq(ColorRec(1, 0, 0, 1)));
    EXPECT_THAT(ruled->color2(), ColorEq(ColorRec(0, 0, 1, 1)));
    // With one rule, 1 is the first index past the end. A bad rule index costs the bond only its
    // rule, while a bad atom index makes the whole bond fail.
    for (int index : {1, -1, -7})
        EXPECT_EQ(bond(Writer().addRecord("PAIR", pair(0, 1)).addInt32("SPEC", index))->spec(), nullptr) << index;

    // The record names the rule and also carries its own style, colours and reflectivity. The
    // values in the record win.
    const auto stored = bond(Writer()
                                 .addRecord("PAIR", pair(0, 1))
                                 .addInt32("SPEC", 0)
                                 .addInt32("STYL", 4)
                                 .addLegacyColor("COL1", ColorRec(0.5, 0.5, 0.5, 1))
                                 .addLegacyColor("COL2", ColorRec(0.25, 0.75, 0, 0.5))
                                 .addReflectivity("REFL", reflectivityRecMake(1, 1, 1, 99))
                                 .addBool("*LBL", true)
                                 .addBool("2ND?", true)
                                 .addBool("SLCT", true));
    EXPECT_EQ(stored->style(), 4);
    EXPECT_THAT(stored->color1(), ColorEq(ColorRec(0.5, 0.5, 0.5, 1)));
    EXPECT_THAT(stored->color2(), ColorEq(ColorRec(0.25, 0.75, 0, 0.5)));
    EXPECT_THAT(stored->reflectivity(), ReflectivityEq(reflectivityRecMake(1, 1, 1, 99)));
    EXPECT_TRUE(stored->showLabel());
    // The tag marks a secondary bond, so its true value is stored inverted.
    EXPECT_FALSE(stored->isPrimaryBond());
    EXPECT_TRUE(stored->selected());
}

TEST_F(TQDocumentImporterElements, ABondWithoutTwoAtomsOfTheListFails)
{
    // In order: no pair at all, a pair one byte short, an index of 8 where 7 is the last, and the
    // largest unsigned index.
    const QByteArray cases[] = {
        Writer().addInt32("SPEC", 0).data(),
        Writer().addRecord("PAIR", pair(0, 1).first(7)).data(),
        Writer().addRecord("PAIR", pair(0, 8)).data(),
        Writer().addRecord("PAIR", pair(0xFFFFFFFFu, 2)).data(),
    };
    for (const QByteArray &record : cases)
        EXPECT_EQ(importer.decodeBondWithData(record), nullptr) << record.toHex().toStdString();
    // One line is expected for each of the four records. The check comes before the next decode,
    // which fails as well.
    EXPECT_EQ(log.lines(), QStringList(4, QStringLiteral("decodeBondWithData: failed")));

    // A new context has no atom list, so even index 0 names nothing.
    importer.setStructureContext(TQDocumentImporter::StructureContext());
    EXPECT_EQ(bond(Writer().addRecord("PAIR", pair(0, 0))), nullptr) << "no atom list";
}

TEST_F(TQDocumentImporterElements, AFailedBondIsLeftOutOfItsList)
{
    const QByteArray first = Writer().addRecord("PAIR", pair(0, 1)).data();
    // The record itself is intact and only lacks its atoms, so reading can go on with the one
    // after it.
    const QByteArray broken = Writer().addInt32("STYL", 3).data();
    const QByteArray third = Writer().addRecord("PAIR", pair(2, 3)).data();
    const auto bonds = importer.decodeBondsWithData(Writer::countedListPayload(3, {first, broken, third}));
    ASSERT_EQ(bonds->size(), 2u);
    EXPECT_EQ(bonds->at(0)->atom1(), atom(0));
    // The list closes up after a failed bond: the third record sits at position 1, so positions in
    // the result need not match those in the file.
    EXPECT_EQ(bonds->at(1)->atom1(), atom(2));
    EXPECT_EQ(log.lines().count(QStringLiteral("decodeBondWithData: failed")), 1);

    EXPECT_EQ(importer.decodeBondsWithData(std::nullopt), nullptr);
    // Four bonds are announced and two are present, which refuses the whole list. A count of zero
    // is valid and gives an empty one.
    EXPECT_EQ(importer.decodeBondsWithData(Writer::countedListPayload(4, {first, third})), nullptr);
    EXPECT_TRUE(importer.decodeBondsWithData(Writer::countedListPayload(0, {}))->empty());
}

TEST_F(TQDocumentImporterElements, RulesAreReadAsStoredWithoutTheNewRuleValues)
{
    const QByteArray full = Writer()
                                .addText("SYM1", QStringLiteral("Si"))
                                .addText("SYM2", QStringLiteral("O"))
                                .addDouble("minD", 1.2)
                                .addDouble("maxD", 1.9)
                                .addInt32("STYL", 6)
                                .addLegacyColor("COL1", ColorRec(1, 0.5, 0, 1))
                                .addLegacyColor("COL2", ColorRec(0, 0.5, 1, 1))
                                .addBool("PRM?", true)
                                .addBool("*LBL", true)
                                .data();
    // With no tags at all, this rule shows that missing values become zero, false or an invalid
    // colour, not the values of a new rule.
    const QByteArray bare = Writer().data();
    QByteArray list = sequentialList(3, {full, bare, Writer().addDouble("maxD", 2.0).data()});
    list.chop(3); // the third rule is cut
    const auto rules = TQDocumentImporter::decodeBondSpecsWithData(list);
    ASSERT_EQ(rules->size(), 2u);
    const auto &read = rules->at(0);
    EXPECT_EQ(read->fromSymbol(), QStringLiteral("Si"));
    EXPECT_EQ(read->toSymbol(), QStringLiteral("O"));
    EXPECT_DOUBLE_EQ(read->minDistance(), 1.2);
    EXPECT_DOUBLE_EQ(read->maxDistance(), 1.9);
    EXPECT_EQ(read->style(), 6);
    // The colour passes through QColor, which holds 16 bits per channel, so 0.5 returns with an
    // error of about 0.00001 and needs a tolerance.
    EXPECT_THAT(read->color1Rec(), ColorNear(ColorRec(1, 0.5, 0, 1), 1e-4));
    EXPECT_TRUE(read->isPrimaryBond());
    EXPECT_TRUE(read->showLabel());

    const auto &empty = rules->at(1);
    EXPECT_EQ(empty->maxDistance(), 0.0);
    EXPECT_EQ(empty->style(), 0);
    EXPECT_FALSE(empty->color1().isValid());
    EXPECT_FALSE(empty->isPrimaryBond());

    // Missing data gives an empty rule list, while the bond and vector decoders return null for
    // it.
    EXPECT_TRUE(TQDocumentImporter::decodeBondSpecsWithData(std::nullopt)->empty());

    // A bond whose rule has no first colour gets opaque black.
    auto context = importer.structureContext();
    // Rule 1 of this list is the bare one, whose first colour is invalid. The bond must not pass
    // that invalid colour on.
    context.bondSpecs = rules;
    importer.setStructureContext(context);
    EXPECT_THAT(bond(Writer().addRecord("PAIR", pair(0, 1)).addInt32("SPEC", 1))->color1(),
                ColorEq(ColorRec(0, 0, 0, 1)));
}

TEST_F(TQDocumentImporterElements, AtomVectorsArePlacedOnTheirHosts)
{
    const QByteArray full = Writer()
                                .addInt32("HOST", 2)
                                .addLegacyColor("COLR", ColorRec(0, 1, 0, 1))
                                .addVector("AVEC", VectorRec(0, 3, 0))
                                .addBool("SLCT", true)
                                .addInt32("STYL", 2)
                                .addDouble("LENG", 1.5)
                                .data();
    const QByteArray bare = Writer().addInt32("HOST", 0).data();
    // Index 8 is one past the last atom. This record and the final one, which has no HOST tag, are
    // skipped, so two of the four vectors remain.
    const QByteArray homeless = Writer().addInt32("HOST", 8).data();
    const auto vectors = importer.decodeAtomVectorsWithData(sequentialList(4, {full, homeless, bare, Writer().data()}));
    ASSERT_EQ(vectors->size(), 2u);
    const auto &arrow = vectors->at(0);
    EXPECT_EQ(arrow->hostAtom(), atom(2));
    EXPECT_THAT(arrow->color(), ColorEq(ColorRec(0, 1, 0, 1)));
    // The direction is returned as stored, with its length of 3. Scaling to unit length affects
    // the tip only.
    EXPECT_THAT(arrow->direction(), VectorEq(VectorRec(0, 3, 0)));
    EXPECT_TRUE(arrow->selected());
    EXPECT_EQ(arrow->style(), 2);
    EXPECT_DOUBLE_EQ(arrow->length(), 1.5);
    // Tip: host (2, 0, 0) plus 1.5 along the oriented direction; its stored
    // point goes back through the inverse orientation (x 1/2).
    EXPECT_THAT(arrow->orthoCoordinates(), VectorNear(VectorRec(2, 1.5, 0), 1e-12));
    // Orientation turns (0, 3, 0) into (0, 6, 0), which is reduced to unit length before 1.5 is
    // applied. Otherwise the tip would lie at y = 9. Halving (2, 1.5, 0) gives this point.
    EXPECT_THAT(arrow->fracCoordinates(), VectorNear(VectorRec(1, 0.75, 0), 1e-12));

    const auto &plain = vectors->at(1);
    EXPECT_THAT(plain->color(), ColorEq(ColorRec(0, 0, 0, 1)));
    EXPECT_EQ(plain->length(), 0.0);
    EXPECT_DOUBLE_EQ(plain->shaftRadius(), 0.1);
}

TEST_F(TQDocumentImporterElements, AtomVectorListsWithoutVectorsOrCutShort)
{
    const QByteArray one = Writer().addInt32("HOST", 1).data();
    EXPECT_EQ(importer.decodeAtomVectorsWithData(std::nullopt), nullptr);
    // A count of zero gives null here, unlike a bond list, where it gives an empty list.
    EXPECT_EQ(importer.decodeAtomVectorsWithData(sequentialList(0, {one})), nullptr);
    QByteArray cut = sequentialList(2, {one, one});
    cut.chop(1);
    EXPECT_EQ(importer.decodeAtomVectorsWithData(cut)->size(), 1u);
    // The count is only an upper limit, and reading ends where the bytes do.
    EXPECT_EQ(importer.decodeAtomVectorsWithData(sequentialList(0x7FFFFFFF, {one}))->size(), 1u);
}

class TQDocumentImporterPlanes : public TQDocumentImporterElements
{
protected:
    void SetUp() override
    {
        // Points the settings at a file in a temporary folder before the shared setup runs, which
        // keeps the user's own settings apart from these tests. The base setup must be called
        // explicitly because this one overrides it.
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQDocumentImporterElements::SetUp();
    }
    // Deletes the folder and the settings file in it when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(TQDocumentImporterPlanes, CurrentPlanesKeepTheirStoredPolygon)
{
    const QList<VectorRec> square = {VectorRec(0, 0, 0.5), VectorRec(1, 0, 0.5), VectorRec(1, 1, 0.5),
                                     VectorRec(0, 1, 0.5)};
    // The stored point (9, 9, 9) does not lie on the square. It is there to show that the polygon
    // takes precedence over PLPT.
    const QByteArray record = Writer()
                                  .addVector("iHKL", VectorRec(0, 0, 1))
                                  .addBool("SHOW", true)
                                  .addBool("*SET", true)
                                  .addColor("COLR", ColorRec(0.2, 0.4, 0.6, 0.8))
                                  .addVector("PLPT", VectorRec(9, 9, 9))
                                  .addVectorList("VERT", square)
                                  .data();
    const QByteArray other = Writer().addVector("iHKL", VectorRec(1, 1, 1)).data();
    const auto planes =
        importer.decodeLatticePlanesWithData_legacyFormat(sequentialList(2, {record, other, other}), false);
    // Three records are present, but the count of 2 ends the reading before the last.
    ASSERT_EQ(planes.size(), 2u);
    const auto &plane = planes[0];
    EXPECT_THAT(plane->indices(), VectorEq(VectorRec(0, 0, 1)));
    EXPECT_TRUE(plane->visible());
    EXPECT_TRUE(plane->showMultiple());
    EXPECT_THAT(plane->colorRec(), ColorEq(ColorRec(0.2, 0.4, 0.6, 0.8)));
    uint32_t count = 0;
    const VectorRec *vertices = plane->fracVerticesWithCount(count);
    // Must stop the test on failure, since the vertices come as a bare pointer and index 2 is read
    // next.
    ASSERT_EQ(count, 4u);
    EXPECT_THAT(vertices[2], VectorEq(VectorRec(1, 1, 0.5)));
    EXPECT_TRUE(plane->hasIntercepts());
    // The polygon's centre under the orientation (x 2).
    EXPECT_THAT(plane->orthoPointOnPlane(), VectorNear(VectorRec(1, 1, 1), 1e-12));
    // This plane has no VERT tag, and without a polygon it reports no intercepts.
    EXPECT_FALSE(planes[1]->hasIntercepts());
}

TEST_F(TQDocumentImporterPlanes, LegacyPlanesTakeTheirOpacityFromItsOwnTag)
{
    const QByteArray withOpacity =
        Writer().addLegacyColor("COLR", ColorRec(1, 0, 0, 1)).addDouble("OPAC", 0.5).addVector("PLPT", VectorRec(1, 2, 3)).data();
    // The colour's own alpha of 0.2 is ignored in the legacy format. With no OPAC tag the plane is
    // fully opaque, while the first one gets 0.5 in place of its alpha of 1.
    const QByteArray without = Writer().addLegacyColor("COLR", ColorRec(1, 0, 0, 0.2)).data();
    const auto planes = importer.decodeLatticePlanesWithData_legacyFormat(sequentialList(2, {withOpacity, without}), true);
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_THAT(planes[0]->colorRec(), ColorEq(ColorRec(1, 0, 0, 0.5)));
    // Without a polygon the stored point is used as it is. Applying the orientation would have
    // given (2, 4, 6).
    EXPECT_THAT(planes[0]->orthoPointOnPlane(), VectorEq(VectorRec(1, 2, 3)));
    EXPECT_THAT(planes[1]->colorRec(), ColorEq(ColorRec(1, 0, 0, 1)));
    EXPECT_TRUE(importer.decodeLatticePlanesWithData_legacyFormat(std::nullopt, true).empty());
}

} // namespace
