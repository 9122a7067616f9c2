/*
 * Checks that a structure survives being written to a keyed archive and read back: its object
 * graph, its settings and its trip over the pasteboard. The tests build or configure a
 * TQStructure, turn it into bytes with archiveOf, read it again with decoded and compare the
 * result with the source. The built sample also stays in the fixture's members, so originals and
 * decoded copies can be told apart. Other tests look into the bytes for the keys present and their
 * order, or withhold a class from the allowed list and expect a refusal.
 */
#include "TQStructureTestEnvironment.h"

#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQBondIndex.h"
#include "tests/support/ArchiveInspection.h"
#include "tests/support/RecordMatchers.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class TQStructureCodingTest : public TQStructureTestEnvironment
{
protected:
    static QByteArray archiveOf(const std::shared_ptr<TQStructure> &structure)
    {
        return TQKeyedArchiver::archivedDataWithRootObject(structure);
    }

    // An error text is a non-fatal failure here, so the test runs on and the returned pointer may
    // be null; callers assert on it before using it. The refusal test bypasses this helper,
    // because it passes a shorter class list and wants the error.
    static std::shared_ptr<TQStructure> decoded(const QByteArray &archive)
    {
        QString error;
        auto structure =
            TQKeyedUnarchiver::unarchivedObjectOfClass<TQStructure>(archive, TQStructure::codingClasses(), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return structure;
    }

    // A tetrahedron of oxygens about a silicon, with bonds, a rule, a
    // polyhedron and a vector on one oxygen.
    std::shared_ptr<TQStructure> builtStructure()
    {
        auto structure = TQStructure::create();
        structure->setName(QStringLiteral("SiO4"));
        // The atoms go into fixture members rather than locals, so that a test can compare a
        // decoded atom with the one it came from. A second call replaces them.
        si = atomAt("Si1", 0, 0, 0);
        o = {atomAt("O1", 1, 1, 1), atomAt("O2", 1, -1, -1), atomAt("O3", -1, 1, -1), atomAt("O4", -1, -1, 1)};
        rule = TQBondSpecification::create();
        // The silicon goes first, so oxygen o[i] sits at index i + 1 of the atom array. The bonds
        // follow the order of o, and the round-trip test relies on both.
        structure->setAtoms(makeObjectArray<TQAtom>({si, o[0], o[1], o[2], o[3]}));
        structure->setBondSpecs(makeObjectArray<TQBondSpecification>({rule}));
        TQObjectArray<TQBond> bonds;
        for (const auto &oxygen : o)
            bonds.push_back(bondBetween(si, oxygen, rule));
        structure->setBonds(makeObjectArray(std::move(bonds)));
        // The faces hold the same oxygen objects as the atom array. Two faces that share an edge
        // run along it in opposite directions: the first goes from o[0] to o[1], the second closes
        // from o[1] back to o[0]. Keep this when reordering corners.
        auto faces = std::make_shared<const TQFaceList>(TQFaceList{
            {o[0], o[1], o[2]}, {o[0], o[3], o[1]}, {o[0], o[2], o[3]}, {o[1], o[3], o[2]}});
        structure->setPolyhedra(makeObjectArray<TQPolyhedron>({TQPolyhedron::createWithHostAtom_faces(si, faces)}));
        structure->setAtomVectors(makeObjectArray<TQAtomVector>({vectorOn(o[2])}));
        return structure;
    }

    std::shared_ptr<TQAtom> si;
    std::vector<std::shared_ptr<TQAtom>> o;
    std::shared_ptr<TQBondSpecification> rule;
};

// Links are compared by pointer, so an equal but separate copy of an atom would fail. One decoded
// atom has to be reached alike through the atom array, the bonds, the polyhedron with its faces,
// and the vector.
TEST_F(TQStructureCodingTest, RoundTripResolvesEveryReferenceToTheDecodedObjects)
{
    const auto decodedStructure = decoded(archiveOf(builtStructure()));
    ASSERT_NE(decodedStructure, nullptr);
    EXPECT_EQ(decodedStructure->name(), QStringLiteral("SiO4"));

    const TQAtomArrayRef atoms = decodedStructure->atoms();
    ASSERT_EQ(objectArrayCount(atoms), 5u);
    // The decoded silicon must be a new object. Were it the source atom, the pointer checks below
    // would say nothing about decoding.
    EXPECT_NE(atoms->at(0), si);
    EXPECT_EQ(atoms->at(0)->label(), QStringLiteral("Si1"));

    ASSERT_EQ(objectArrayCount(decodedStructure->bondSpecs()), 1u);
    ASSERT_EQ(objectArrayCount(decodedStructure->bonds()), 4u);
    // Bond i joins the silicon to oxygen i, so bond 2 must end at atom 3. The four bonds were
    // built with one rule and must share the single decoded one.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto &bond = decodedStructure->bonds()->at(i);
        EXPECT_EQ(bond->atom1(), atoms->at(0));
        EXPECT_EQ(bond->atom2(), atoms->at(i + 1));
        EXPECT_EQ(bond->spec(), decodedStructure->bondSpecs()->front());
    }

    ASSERT_EQ(objectArrayCount(decodedStructure->polyhedra()), 1u);
    const auto &polyhedron = decodedStructure->polyhedra()->front();
    EXPECT_EQ(polyhedron->hostAtom(), atoms->at(0));
    ASSERT_NE(polyhedron->faces(), nullptr);
    ASSERT_EQ(polyhedron->faces()->size(), 4u);
    // Traced from the sample: the first face starts with o[0], which is atom 1, and the last face
    // ends with o[2], which is atom 3. The vector was put on o[2] too.
    EXPECT_EQ(polyhedron->faces()->at(0).at(0), atoms->at(1));
    EXPECT_EQ(polyhedron->faces()->at(3).at(2), atoms->at(3));

    ASSERT_EQ(objectArrayCount(decodedStructure->atomVectors()), 1u);
    EXPECT_EQ(decodedStructure->atomVectors()->front()->hostAtom(), atoms->at(3));
}

// Equal data is not enough: a decoded structure must also observe its contents, post notices and
// drop its stale cache, just as one filled through the setters.
TEST_F(TQStructureCodingTest, DecodedStructureIsAsUsableAsABuiltOne)
{
    const auto structure = decoded(archiveOf(builtStructure()));
    ASSERT_NE(structure, nullptr);
    EXPECT_TRUE(structure->isObservingAtoms());
    EXPECT_TRUE(structure->isObservingBonds());
    EXPECT_TRUE(structure->isObservingPolyhedra());
    EXPECT_EQ(structure->cachedBondsToSearch(), nullptr);

    // The counters are made after decoding and before the setters, so the one notice expected of
    // each kind belongs to the setter calls below.
    TQNoticeCounter atomNotices(TQStructure::atomsArrayChangedNotification, structure.get());
    TQNoticeCounter polyhedronNotices(TQStructure::polyhedraArrayChangedNotification, structure.get());
    // This hands back the array just read from the structure, and a notice is still expected. A
    // setter that returned early on an unchanged array would fail here.
    structure->setAtoms(structure->atoms());
    structure->setPolyhedra(nullptr);
    EXPECT_EQ(atomNotices.count(), 1);
    EXPECT_EQ(polyhedronNotices.count(), 1);

    // The index is built from the current bonds, so replacing them must clear it; otherwise a
    // search could find bonds the structure no longer has.
    structure->setCachedBondsToSearch(TQBondIndex::indexWithBonds(structure->bonds()));
    structure->setBonds(nullptr);
    EXPECT_EQ(structure->cachedBondsToSearch(), nullptr);
}

// The selection flag, surface points and surface dataset are given values on the source first, so
// their absence after decoding shows that they were not carried over. The preview and progress
// flags are checked only for the state in which decoding leaves them.
TEST_F(TQStructureCodingTest, DecodingLeavesTheUnarchivedStateAsTheRootInitialiserHasIt)
{
    const auto source = builtStructure();
    source->setIsPrimarySelection(true);
    source->setSurfacePoints(std::make_shared<const std::vector<VectorRec>>(2));
    source->setSurfaceDataset(TQVolumetricDataset::create());
    const auto structure = decoded(archiveOf(source));
    ASSERT_NE(structure, nullptr);
    EXPECT_FALSE(structure->isPrimarySelection());
    EXPECT_FALSE(structure->previewImageNeedsUpdate());
    EXPECT_FALSE(structure->progressOK());
    EXPECT_EQ(structure->surfacePoints(), nullptr);
    EXPECT_EQ(structure->surfaceDataset(), nullptr);
}

TEST_F(TQStructureCodingTest, SettingsAndRecordsSurviveTheRoundTrip)
{
    const auto source = TQStructure::create();
    // Model type, surface colour and label font get values that a new structure does not start
    // with, so a lost key cannot pass by falling back to its default.
    source->setModelType(5);
    source->setOriMat(MatrixRec(0, 1, 0, -1, 0, 0, 0, 0, 1));
    source->setPlotCentre(VectorRec(1.5, -2.25, 3));
    source->setPlotBounds(QRectF(-1, -2, 10, 20));
    source->setSurfaceColorRec(ColorRec(0.1, 0.2, 0.3, 1));
    source->setMonteCarloMinRatio(0.1f);
    source->setLabelFontName(QStringLiteral("Verdana"));
    source->setIsLocked(true);
    source->setVisible(false);
    source->setIsSlab(true);
    source->setAtomZMin(-4.5);
    source->setKeywords(QStringList{QStringLiteral("garnet"), QStringLiteral("cubic")});
    source->setNotes(TQAttributedString(QStringLiteral("Grown from flux")));
    source->axes()->setShow(false);
    source->plotSpecs()->setShowGrid(true);

    const auto structure = decoded(archiveOf(source));
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(structure->modelType(), 5);
    // The tolerance is zero: the elements must come back exactly, not merely close.
    EXPECT_THAT(structure->oriMat(), MatrixNear(MatrixRec(0, 1, 0, -1, 0, 0, 0, 0, 1), 0.0));
    EXPECT_THAT(structure->plotCentre(), VectorEq(VectorRec(1.5, -2.25, 3)));
    EXPECT_EQ(structure->plotBounds(), QRectF(-1, -2, 10, 20));
    EXPECT_THAT(structure->surfaceColorRec(), ColorEq(ColorRec(0.1, 0.2, 0.3, 1)));
    // The float suffix matters. The double 0.1 is a different number from 0.1f, and this
    // comparison is exact.
    EXPECT_EQ(structure->monteCarloMinRatio(), 0.1f);
    EXPECT_EQ(structure->labelFontName(), QStringLiteral("Verdana"));
    EXPECT_TRUE(structure->isLocked());
    EXPECT_FALSE(structure->visible());
    EXPECT_TRUE(structure->isSlab());
    EXPECT_DOUBLE_EQ(structure->atomZMin(), -4.5);
    EXPECT_EQ(structure->keywords(), (QStringList{QStringLiteral("garnet"), QStringLiteral("cubic")}));
    ASSERT_TRUE(structure->notes().has_value());
    EXPECT_EQ(structure->notes()->string(), QStringLiteral("Grown from flux"));
    // This text was never set, so it must come back without a value, which is not the same as an
    // empty text.
    EXPECT_FALSE(structure->infoOverview().has_value());
    ASSERT_NE(structure->axes(), nullptr);
    EXPECT_FALSE(structure->axes()->show());
    ASSERT_NE(structure->plotSpecs(), nullptr);
    EXPECT_TRUE(structure->plotSpecs()->showGrid());
    ASSERT_NE(structure->atomReflectivity(), nullptr);
    EXPECT_THAT(TQReflectivity::reflectivityRecOf(structure->atomReflectivity().get()),
                ReflectivityEq(TQReflectivity::reflectivityRecOf(source->atomReflectivity().get())));
}

// A reader has to cope with both forms of the archive, so the same structure is written twice,
// first bare and then with a preview image and a dataset.
TEST_F(TQStructureCodingTest, OptionalKeysAreWrittenOnlyWhenPresent)
{
    const auto bare = TQStructure::create();
    bare->setDatasets(nullptr);
    const QByteArray bareArchive = archiveOf(bare);
    const QStringList bareKeys = archivedKeysOfClass(bareArchive, QStringLiteral("TQStructure"));
    for (const char *key : {"keywords", "previewImage", "atomVectors", "datasets"})
        EXPECT_FALSE(bareKeys.contains(QLatin1StringView(key))) << key;
    // These two keys are written even without content: the atoms were never set, their key is
    // there, and they still decode to null below.
    EXPECT_TRUE(bareKeys.contains(QStringLiteral("atoms")));
    EXPECT_TRUE(bareKeys.contains(QStringLiteral("notes")));
    const auto structure = decoded(bareArchive);
    ASSERT_NE(structure, nullptr);
    EXPECT_FALSE(structure->keywords().has_value());
    EXPECT_TRUE(structure->previewImage().isNull());
    EXPECT_EQ(structure->atomVectors(), nullptr);
    EXPECT_EQ(structure->datasets(), nullptr);
    EXPECT_EQ(structure->atoms(), nullptr);

    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    bare->setPreviewImage(image);
    bare->setDatasets(makeObjectArray<TQVolumetricDataset>({TQVolumetricDataset::create()}));
    const QByteArray fullArchive = archiveOf(bare);
    const QStringList keys = archivedKeysOfClass(fullArchive, QStringLiteral("TQStructure"));
    EXPECT_TRUE(keys.contains(QStringLiteral("previewImage")));
    EXPECT_TRUE(keys.contains(QStringLiteral("datasets")));
    const auto withImage = decoded(fullArchive);
    ASSERT_NE(withImage, nullptr);
    // The decoded image may come back in another pixel format, so it is converted before the
    // comparison. Otherwise equal pixels could count as different images.
    EXPECT_EQ(withImage->previewImage().convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_EQ(objectArrayCount(withImage->datasets()), 1u);
}

// The landmarks are only a selection, so other keys may stand between them. What counts is that
// their positions rise strictly.
TEST_F(TQStructureCodingTest, ArchiveKeysComeInTheirFixedOrder)
{
    const QStringList keys = archivedKeysOfClass(archiveOf(builtStructure()), QStringLiteral("TQStructure"));
    const QStringList landmarks{
        QStringLiteral("minBallRadius"),    QStringLiteral("surfaceOriMat.m11"), QStringLiteral("plotBounds.x"),
        QStringLiteral("name"),             QStringLiteral("notes"),             QStringLiteral("infoOverview"),
        QStringLiteral("visible"),          QStringLiteral("atoms"),             QStringLiteral("bonds"),
        QStringLiteral("polyhedra"),        QStringLiteral("bondSpecs"),         QStringLiteral("atomVectors"),
        QStringLiteral("datasets"),         QStringLiteral("maxDim"),            QStringLiteral("oriMat.m33"),
        QStringLiteral("planeReflectivity"), QStringLiteral("polyFrameStyle"),   QStringLiteral("surfaceColorRec.red"),
        QStringLiteral("labelFontSize"),    QStringLiteral("monteCarloMaxAcceptanceRatio"),
        QStringLiteral("isSlab"),           QStringLiteral("atomZMax"),
    };
    // Starting at -1 lets the first landmark sit at position 0. A missing key also gives -1 from
    // indexOf, which the assertion catches before the order is compared.
    qsizetype previous = -1;
    for (const QString &key : landmarks) {
        const qsizetype position = keys.indexOf(key);
        ASSERT_GE(position, 0) << key.toStdString();
        EXPECT_GT(position, previous) << key.toStdString();
        previous = position;
    }
    EXPECT_EQ(keys.last(), QStringLiteral("atomZMax"));
}

TEST_F(TQStructureCodingTest, AnArchiveWithAForeignClassIsRefused)
{
    // The full class list minus the polyhedron class. The sample does contain a polyhedron, so the
    // whole decode must fail with a null result and an error text, not return a structure lacking
    // its polyhedra.
    TQCodingClassList withoutPolyhedra;
    for (const TQCodingClass &entry : TQStructure::codingClasses()) {
        if (entry.name != TQPolyhedron::staticCodingClassName())
            withoutPolyhedra.push_back(entry);
    }
    QString error;
    const auto structure =
        TQKeyedUnarchiver::unarchivedObjectOfClass<TQStructure>(archiveOf(builtStructure()), withoutPolyhedra, &error);
    EXPECT_EQ(structure, nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// ---- Pasteboard ---------------------------------------------------------------------

TEST_F(TQStructureCodingTest, PasteboardCarriesThePromisedArchiveAndThePlainText)
{
    const auto structure = builtStructure();
    EXPECT_EQ(structure->writableTypesForPasteboard(nullptr), QStringList{TQStructure::structurePasteboardType});
    EXPECT_EQ(TQStructure::readableTypesForPasteboard(nullptr), QStringList{TQStructure::structurePasteboardType});
    EXPECT_TRUE(TQStructure::structurePasteboardType.endsWith(QStringLiteral(".structure")));

    // The type is checked first because toByteArray would also convert a string, which would hide
    // a wrong kind of value.
    const QVariant data = structure->pasteboardPropertyListForType(TQStructure::structurePasteboardType);
    ASSERT_EQ(data.typeId(), QMetaType::QByteArray);
    const auto fromPasteboard = decoded(data.toByteArray());
    ASSERT_NE(fromPasteboard, nullptr);
    EXPECT_EQ(fromPasteboard->name(), QStringLiteral("SiO4"));
    EXPECT_EQ(objectArrayCount(fromPasteboard->bonds()), 4u);

    EXPECT_EQ(structure->pasteboardPropertyListForType(stringPasteboardType()), QVariant(structure->description()));
    // An unsupported type yields an invalid QVariant, so callers can tell it from empty data.
    EXPECT_FALSE(structure->pasteboardPropertyListForType(QStringLiteral("image/png")).isValid());

    // Only the archive type is promised; plain text has no special option. For reading, a type
    // that is neither of the two falls back to raw data.
    EXPECT_EQ(structure->writingOptionsForType_pasteboard(TQStructure::structurePasteboardType, nullptr),
              TQPasteboardWritingOptions::Promised);
    EXPECT_EQ(structure->writingOptionsForType_pasteboard(stringPasteboardType(), nullptr),
              TQPasteboardWritingOptions::None);
    EXPECT_EQ(TQStructure::readingOptionsForType_pasteboard(TQStructure::structurePasteboardType, nullptr),
              TQPasteboardReadingOptions::AsKeyedArchive);
    EXPECT_EQ(TQStructure::readingOptionsForType_pasteboard(stringPasteboardType(), nullptr),
              TQPasteboardReadingOptions::AsString);
    EXPECT_EQ(TQStructure::readingOptionsForType_pasteboard(QStringLiteral("image/png"), nullptr),
              TQPasteboardReadingOptions::AsData);
}

} // namespace
