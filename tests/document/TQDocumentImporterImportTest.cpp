/*
 * Builds small documents in memory, record by record, runs them through TQDocumentImporter and
 * checks the resulting structures, window state, alerts and log lines. The first tests cover the
 * top level: version, unknown blocks, broken or absent structure lists, selection, notes and list
 * indices. A derived fixture then writes one crystal whose elements point at each other by index,
 * and its tests check stored values, object identity and what the import derives from them. An
 * importer gets its data and its error setting first, then importData() runs, and its results are
 * read afterwards. Two tests use the base TQFileImporter directly, without any document.
 */
#include "document/TQDocumentImporter.h"

#include "document/TQWindowState.h"
#include "foundation/TQScreen.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQBondSpecification.h"
#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "model/TQSiteOccupant.h"
#include "model/TQSymmetryOperator.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "structure/TQPolyhedron.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQAlertCapture.h"
#include "tests/support/TQTestLogCapture.h"
#include "tests/document/TQDocumentReaderTestSupport.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>

#include <limits>

namespace {

using Writer = TQTestRecordWriter;

// Shared by the document tests and by the crystal fixture below. The helpers are static and hold
// no state; what a test accumulates sits in the two capture members, which are new for each test
// because GoogleTest constructs a fixture object per test.
class TQDocumentImport : public TQDocumentReaderTestEnvironment
{
protected:
    // Returns an importer that is loaded but has not run, so each test calls importData() itself
    // and can check its result. Errors are hidden by default; a test that expects the atom list
    // alert has to pass false.
    static std::unique_ptr<TQDocumentImporter> importerOf(const QByteArray &document, bool hideErrors = true)
    {
        auto importer = std::make_unique<TQDocumentImporter>();
        importer->setData(document);
        importer->setHideErrors(hideErrors);
        return importer;
    }

    // Wraps encoded structure records in a version 10 document. The window state is written only
    // when one is given, because an absent WINS record and an empty one give different results: a
    // null winState() against a non-null one.
    static QByteArray documentOf(const QList<QByteArray> &structures,
                                 const std::optional<Writer> &windowState = std::nullopt)
    {
        Writer document;
        document.addUInt32("FVER", 10);
        if (windowState)
            document.addContainer("WINS", *windowState);
        document.addBlockList("STRS", structures);
        return document.data();
    }

    // A structure record holding its type and nothing else, so whatever else the resulting
    // structure reports comes from defaults. The text is not checked here, which lets tests pass
    // types the reader does not know.
    static QByteArray typed(const QString &type) { return Writer().addText("TYPE", type).data(); }
    static QByteArray molecule() { return typed(QStringLiteral("Molecule")); }

    // Alerts add up over all imports made in one test, so tests check either the running total or
    // the latest entry.
    TQAlertCapture alerts;
    TQTestLogCapture log;
};

TEST_F(TQDocumentImport, AVersion10MoleculeDocumentGivesOneMoleculeAndNoWindowState)
{
    const auto importer = importerOf(documentOf({molecule()}));
    ASSERT_TRUE(importer->importData());
    ASSERT_EQ(importer->structures().size(), 1u);
    const auto &structure = importer->structures().front();
    ASSERT_NE(std::dynamic_pointer_cast<TQMolecule>(structure), nullptr);
    // The absent-tag defaults, not the construction defaults.
    EXPECT_FALSE(structure->visible());
    EXPECT_THAT(structure->atomReflectivity()->reflectivityRec(), ReflectivityEq(ReflectivityRec()));
    EXPECT_THAT(structure->polyReflectivity()->reflectivityRec(), ReflectivityEq(ReflectivityRec()));
    EXPECT_EQ(structure->modelType(), 0);
    EXPECT_EQ(structure->surfaceType(), 1);
    EXPECT_TRUE(structure->previewImageNeedsUpdate());
    // Without a window state the index still reads 0, yet no structure is selected although
    // structure 0 exists. The index alone therefore does not tell whether there is a selection.
    EXPECT_EQ(importer->winState(), nullptr);
    EXPECT_EQ(importer->structureWithPrimarySelection(), nullptr) << "no window state, no selection";
    EXPECT_EQ(importer->primarySelectionIndex(), 0);
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(TQDocumentImport, NewerFormatsAreRefusedWithTheVersionAlertEvenWhenErrorsAreHidden)
{
    // 11 is the first version past the readable 10, and 4294967295 is the largest 32-bit value.
    // Taken as signed, the latter would be -1 and slip under the limit; the alert text must also
    // show it as a positive number.
    for (std::uint32_t version : {11u, 4294967295u}) {
        Writer document;
        document.addUInt32("FVER", version).addBlockList("STRS", {molecule()});
        const auto importer = importerOf(document.data(), true);
        EXPECT_FALSE(importer->importData()) << version;
        EXPECT_TRUE(importer->structures().empty());
        EXPECT_EQ(importer->winState(), nullptr);
        ASSERT_FALSE(alerts.alerts().isEmpty());
        EXPECT_EQ(alerts.alerts().back(),
                  QStringLiteral("Unknown file format|Sorry, this file was saved in a newer file format (%1), which "
                                 "this program is unable to read.")
                      .arg(version));
    }
    // One alert for each of the two versions, which also rules out a refusal being reported twice.
    EXPECT_EQ(alerts.alerts().size(), 2);

    // FVER 11 with no structures at all is still refused with the alert.
    EXPECT_FALSE(importerOf(Writer().addUInt32("FVER", 11).data())->importData());
    EXPECT_EQ(alerts.alerts().size(), 3);
}

TEST_F(TQDocumentImport, ReadableVersionsAndTheirAbsence)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> payload;
    };
    // An absent version record, a zero version and incomplete payloads all count as readable. The
    // single byte 0x0a, filled up with zero bytes after it and read least significant byte first,
    // gives 10, which is just within the limit.
    const Case cases[] = {
        {"no version", std::nullopt},
        {"version 10", Writer::uint32Bytes(10)},
        {"version 0", Writer::uint32Bytes(0)},
        {"short payload reads as zero-padded", QByteArray("\x0a", 1)},
        {"empty payload", QByteArray()},
    };
    for (const Case &c : cases) {
        Writer document;
        // A missing optional leaves the record out altogether, which is a different document from
        // one whose FVER record is present with an empty payload.
        if (c.payload)
            document.addRecord("FVER", *c.payload);
        document.addBlockList("STRS", {molecule()});
        const auto importer = importerOf(document.data());
        EXPECT_TRUE(importer->importData()) << c.name;
        EXPECT_EQ(importer->structures().size(), 1u) << c.name;
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(TQDocumentImport, UnknownBlocksAndRecordsAreSkipped)
{
    // A top-level block of a type the reader does not know.
    Writer document;
    // Both strange blocks stand before the structure list, so the list is found only if each is
    // stepped over by its exact length, 37 bytes for the first. The second holds a TYPE record of
    // its own, which must not be taken for a structure; hence exactly one result.
    document.addUInt32("FVER", 10)
        .addRecord("ZZZZ", QByteArray(37, 'x'))
        .addContainer("XTRA", Writer().addText("TYPE", QStringLiteral("Crystal")))
        .addBlockList("STRS", {molecule()});
    const auto withStrangeBlock = importerOf(document.data());
    ASSERT_TRUE(withStrangeBlock->importData());
    EXPECT_EQ(withStrangeBlock->structures().size(), 1u);

    // Structure records of no or an unknown type, among good ones, keep the
    // block order of the rest.
    const auto importer = importerOf(documentOf({typed(QStringLiteral("Crystal")), typed(QStringLiteral("crystal")),
                                                 Writer().addText("NAME", QStringLiteral("untyped")).data(),
                                                 molecule()}));
    ASSERT_TRUE(importer->importData());
    // Four records go in and two come out. Type names are matched with case, so 'crystal' is
    // dropped like the untyped record, and the molecule moves from position 3 to position 1.
    ASSERT_EQ(importer->structures().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<TQCrystal>(importer->structures()[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TQMolecule>(importer->structures()[1]), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown structure type 'crystal' detected")));
    EXPECT_TRUE(log.contains(QStringLiteral("No structure type detected when reading pattern data.")));
    EXPECT_EQ(importer->curStructure(), importer->structures()[1]) << "the last structure decoded";
}

// Separates a list that is present but yields no structure, which fails the import, from a
// document with no list at all, which succeeds with nothing in it.
TEST_F(TQDocumentImport, AStructureListThatGivesNothingIsAFailedImport)
{
    struct Case {
        const char *name;
        QByteArray document;
    };
    // The failures come from different depths: well-formed records of unknown type, a block
    // claiming 50 bytes where 5 follow, a list with no content, and a top-level record claiming 99
    // bytes where 1 follows. None may leave a partial structure behind.
    const Case failures[] = {
        {"every record of an unknown type",
         documentOf({typed(QStringLiteral("Polymer")), typed(QStringLiteral("molecule"))})},
        {"a block running past the list", Writer().addUInt32("FVER", 10).addRecord("STRS", Writer::uint32Bytes(50) + "short").data()},
        // (an empty record at the very end would not be there at all)
        {"an empty list", Writer().addRecord("STRS", QByteArray()).addUInt32("FVER", 10).data()},
        {"a truncated top level", Writer().addUInt32("FVER", 10).addRecordDeclaringLength("STRS", 99, "x").data()},
    };
    for (const Case &c : failures) {
        const auto importer = importerOf(c.document);
        EXPECT_FALSE(importer->importData()) << c.name;
        EXPECT_TRUE(importer->structures().empty()) << c.name;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown structure type 'Polymer' detected")));

    // No structure list at all is an empty document, read successfully.
    const auto empty = importerOf(Writer().addContainer("WINS", Writer()).addUInt32("FVER", 10).data());
    // The version follows the window state here, so this also shows that FVER need not be the
    // first record.
    EXPECT_TRUE(empty->importData());
    EXPECT_TRUE(empty->structures().empty());
    EXPECT_NE(empty->winState(), nullptr);
}

TEST_F(TQDocumentImport, ThePrimarySelectionComesFromTheWindowState)
{
    const QList<QByteArray> three(3, molecule());
    // Each pair is the stored value and the expected list position, with -1 standing for no
    // structure. With three molecules, 2 is the last valid index and 3 the first invalid one. The
    // largest qint64 is a case of its own: it selects the first structure instead of counting as
    // out of range.
    const std::pair<qint64, int> cases[] = {
        {2, 2}, {0, 0}, {3, -1}, {-1, -1}, {std::numeric_limits<qint64>::min(), -1},
        {std::numeric_limits<qint64>::max(), 0}};
    for (const auto &[stored, expected] : cases) {
        const auto importer = importerOf(documentOf(three, Writer().addInt64("PRMS", stored)));
        ASSERT_TRUE(importer->importData());
        // The stored number is reported unchanged even when it selects nothing, so callers must
        // not use it as an index without a range check.
        EXPECT_EQ(importer->primarySelectionIndex(), stored);
        const auto selected = importer->structureWithPrimarySelection();
        if (expected < 0)
            EXPECT_EQ(selected, nullptr) << stored;
        else
            EXPECT_EQ(selected, importer->structures()[size_t(expected)]) << stored;
    }
}

// The base importer has no window state to consult, so it decides by visibility. The call can
// change the structures: when none is visible, it shows the one it returns.
TEST(TQFileImporterSelection, TheBaseSelectsTheFirstVisibleStructureOrShowsTheFirst)
{
    TQFileImporter importer;
    // With no structures there is nothing to show, and the result is null.
    EXPECT_EQ(importer.structureWithPrimarySelection(), nullptr);
    std::vector<std::shared_ptr<TQStructure>> structures;
    for (int i = 0; i < 3; ++i)
        structures.push_back(std::make_shared<TQStructure>());
    importer.setStructures(structures);
    EXPECT_EQ(importer.structureWithPrimarySelection(), structures[0]);
    EXPECT_TRUE(structures[0]->visible()) << "made visible";
    structures[0]->setVisible(false);
    structures[2]->setVisible(true);
    // Structure 1 is never touched, so arriving at 2 depends on it still being hidden. The search
    // takes the first visible structure in list order and falls back to the first one only when it
    // finds none.
    EXPECT_EQ(importer.structureWithPrimarySelection(), structures[2]);
    // A visible structure was found, so the fallback must not have run and switched structure 0 on
    // again.
    EXPECT_FALSE(structures[0]->visible());
}

TEST(TQFileImporterNotes, PlainNotesAreSetOnlyWhenThereIsText)
{
    auto structure = std::make_shared<TQStructure>();
    // An empty string leaves the optional unset instead of storing an empty note, so has_value()
    // tells whether a structure has notes.
    TQFileImporter::setNotes_forStructure(QString(), *structure);
    EXPECT_FALSE(structure->notes().has_value());
    TQFileImporter::setNotes_forStructure(QStringLiteral("Measured at 100 K"), *structure);
    ASSERT_TRUE(structure->notes().has_value());
    EXPECT_EQ(structure->notes()->string(), QStringLiteral("Measured at 100 K"));
    // The expected colour is read from the application palette when the test runs, so the check
    // holds under light and dark themes alike. Position 0 stands for the whole text, which is set
    // in one piece.
    EXPECT_EQ(structure->notes()->attribute(TQAttributedString::ForegroundColorAttribute, 0).value<QColor>(),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Text))
        << "plain text takes the standard text colour";
}

TEST_F(TQDocumentImport, TheStructureListIndicesAreKept)
{
    Writer document;
    // The first number is the count and the indices follow it: 2, then 5 and -1. They are kept as
    // read, with no check against the structures, since this document has only one and neither 5
    // nor -1 is a position in it.
    document.addRecord("STRI", int32s({2, 5, -1})).addBlockList("STRS", {molecule()});
    const auto importer = importerOf(document.data());
    ASSERT_TRUE(importer->importData());
    EXPECT_EQ(importer->structureListIndices(), QList<qint32>({5, -1}));

    // A count of 0 gives no list rather than an empty one, even though another number follows it
    // in the payload.
    EXPECT_FALSE(TQDocumentImporter::structureListIndicesWithData(int32s({0, 1})).has_value()) << "count 0";
    EXPECT_FALSE(TQDocumentImporter::structureListIndicesWithData(std::nullopt).has_value());
    // A count above the payload keeps what is there and sizes nothing by it.
    EXPECT_EQ(TQDocumentImporter::structureListIndicesWithData(int32s({-1, 7})), QList<qint32>({7}));
}

TEST_F(TQDocumentImport, ACorruptAtomListIsReportedUnlessErrorsAreHidden)
{
    // The atom list announces three atoms and holds none, while the record around it is well
    // formed. The damage is thus confined to the atoms, and the structure itself can still be
    // read.
    const QByteArray structure = Writer()
                                     .addText("TYPE", QStringLiteral("Molecule"))
                                     .addRecord("ATMS", Writer::countedListPayload(3, {}))
                                     .data();
    const auto shown = importerOf(documentOf({structure}), false);
    ASSERT_TRUE(shown->importData()) << "the structure is kept without atoms";
    ASSERT_EQ(shown->structures().size(), 1u);
    // A refused list is null, not empty, so code that walks the atoms of an imported structure has
    // to test the pointer first.
    EXPECT_EQ(shown->structures().front()->atoms(), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts().front().startsWith(QStringLiteral("Error reading atoms!")));
    // The same bytes are imported again with errors hidden. The import still succeeds, and the
    // shared capture stays at the one alert from the first run.
    ASSERT_TRUE(importerOf(documentOf({structure}), true)->importData());
    EXPECT_EQ(alerts.alerts().size(), 1) << "hidden";
}

// A small crystal with one of everything, each element referring to others by
// index: every reference must land on the right object and every value come
// back as stored.
class TQSmallCrystalImport : public TQDocumentImport
{
protected:
    // Packs one site occupant as raw bytes without tags: a byte of value 1, the symbol's length in
    // one byte, the symbol, then a float. "Si" with 1.0 takes 1 + 1 + 2 + 4 = 8 bytes. The symbol
    // must be short enough for its length to fit in a byte.
    static QByteArray occupant(const QByteArray &symbol, float occupancy)
    {
        return QByteArray(1, char(1)) + char(symbol.size()) + symbol + Writer::floatBytes(occupancy);
    }

    // A count followed by the operators, each with nine 32-bit integers row by row and then three
    // doubles. That is 36 + 24 = 60 bytes per operator, so two of them and the count make 124
    // bytes.
    static QByteArray generalPositions()
    {
        QByteArray bytes = Writer::uint32Bytes(2);
        const std::pair<IntMatrixRec, VectorRec> operators[] = {
            {IntMatrixRec{1, 0, 0, 0, 1, 0, 0, 0, 1}, VectorRec(0, 0, 0)},
            {IntMatrixRec{-1, 0, 0, 0, -1, 0, 0, 0, -1}, VectorRec(0.5, 0.5, 0.5)}};
        for (const auto &[rotation, translation] : operators) {
            // The cast to unsigned keeps the bit pattern of negative entries, so -1 is written as
            // 0xFFFFFFFF and reads back as -1 when taken as a signed integer.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    bytes += Writer::uint32Bytes(std::uint32_t(rotation.m[row][column]));
            for (double value : translation.xyz)
                bytes += Writer::doubleBytes(value);
        }
        return bytes;
    }

    // Indices count from 0 within the list they refer to: SITE into the sites, PAIR, HOST and the
    // face corners into the atoms, SPEC into the bond rules. Changing the order of a list here
    // changes what all of these mean, and the expectations below with them.
    static QByteArray crystalRecord()
    {
        // The two sites differ in label, symbol, occupancy and radius (1.1 against 0.6), so an
        // atom linked to the wrong one shows up in its values as well as in the pointer
        // comparison.
        const QByteArray siteSi = Writer()
                                      .addRecord("OCCU", occupant("Si", 1.0f))
                                      .addText("LABL", QStringLiteral("Si1"))
                                      .addVector("FRAC", VectorRec(0, 0, 0))
                                      .addInt32("POL#", 4)
                                      .addDouble("SRAD", 1.1)
                                      .data();
        const QByteArray siteO = Writer()
                                     .addRecord("OCCU", occupant("O", 0.5f))
                                     .addText("LABL", QStringLiteral("O1"))
                                     .addVector("FRAC", VectorRec(0.25, 0.25, 0.25))
                                     .addDouble("SRAD", 0.6)
                                     .data();
        QList<QByteArray> atoms;
        // These are fractional coordinates. The orientation matrix below is 5 on its diagonal and
        // 0 elsewhere, so position 2, (0.25, -0.25, -0.25), must come out as (1.25, -1.25, -1.25).
        const VectorRec positions[] = {VectorRec(0, 0, 0), VectorRec(0.25, 0.25, 0.25), VectorRec(0.25, -0.25, -0.25),
                                       VectorRec(-0.25, 0.25, -0.25)};
        for (int i = 0; i < 4; ++i)
            atoms << Writer().addInt32("SITE", i == 0 ? 0 : 1).addVector("FRAC", positions[i]).addBool("VIS?", true).data();
        const QByteArray ruleSiO = Writer()
                                       .addText("SYM1", QStringLiteral("Si"))
                                       .addText("SYM2", QStringLiteral("O"))
                                       .addDouble("minD", 0.5)
                                       .addDouble("maxD", 1.8)
                                       .data();
        const QByteArray ruleOO =
            Writer().addText("SYM1", QStringLiteral("O")).addText("SYM2", QStringLiteral("O")).addDouble("maxD", 2.8).data();
        // The two bonds share no atom and use different rules, so swapped ends, swapped bonds or a
        // rule index stuck at 0 would each be noticed.
        const QByteArray bond01 = Writer().addRecord("PAIR", int32s({0, 1})).addInt32("SPEC", 0).data();
        const QByteArray bond23 = Writer().addRecord("PAIR", int32s({2, 3})).addInt32("SPEC", 1).data();
        // Four triangles over the four atoms, hosted by the silicon.
        QByteArray faces = int32s({4});
        // Every face is written as its corner count and then its corners, so with the leading face
        // count the record holds 1 + 4 * 4 = 17 integers. The corner order of the last face, 1, 3,
        // 2, is checked again after the import.
        for (const auto &face : {std::array{0, 1, 2}, std::array{0, 2, 3}, std::array{0, 3, 1}, std::array{1, 3, 2}})
            faces += int32s({3, face[0], face[1], face[2]});
        const QByteArray tetrahedron = Writer().addInt32("HOST", 0).addRecord("FACS", faces).data();
        const QByteArray arrow =
            Writer().addInt32("HOST", 3).addVector("AVEC", VectorRec(0, 0, 1)).addDouble("LENG", 2).data();
        // This plane carries its indices, colour and a point but no vertices, which leaves its
        // outline to be worked out from the displayed range.
        const QByteArray plane = Writer()
                                     .addVector("iHKL", VectorRec(1, 1, 1))
                                     .addBool("SHOW", true)
                                     .addColor("COLR", ColorRec(0.2, 0.4, 0.6, 0.8))
                                     .addVector("PLPT", VectorRec(2.5, 2.5, 2.5))
                                     .data();
        // Lists that others point into come before those that use them: sites before atoms, atoms
        // and rules before bonds, and atoms before polyhedra and vectors. The matrix, the
        // reflectivities and the frame style also precede the elements that take values from them.
        // Keep that order when adding records.
        return Writer()
            .addText("TYPE", QStringLiteral("Crystal"))
            .addText("NAME", QStringLiteral("Cristobalite"))
            .addTextList("KWRD", {QStringLiteral("silica"), QStringLiteral("framework")})
            .addBool("VISI", true)
            .addBool("Ell?", false)
            .addDouble("MAXD", 12.5)
            .addMatrix("OMAT", MatrixRec{5, 0, 0, 0, 5, 0, 0, 0, 5})
            .addContainer("PLOT", Writer().addDouble("SCAL", 60).addBool("*GRD", true))
            .addInt32("MOD#", 3)
            .addReflectivity("AREF", reflectivityRecMake(0.1, 0.2, 0.3, 4))
            .addReflectivity("BREF", reflectivityRecMake(0.5, 0.6, 0.7, 8))
            .addReflectivity("PREF", reflectivityRecMake(0.9, 0.8, 0.7, 16))
            .addInt32("SRFT", 2)
            .addInt32("PFr#", 2)
            .addDouble("PFWD", 1.5)
            .addDouble("LSiz", 14)
            .addDoubles("DCEL", {5, 5, 5, 90, 90, 90})
            .addDoubles("RCEL", {0.2, 0.2, 0.2, 90, 90, 90})
            .addDoubles("ERRC", {0.001, 0.002, 0.003, 0.01, 0.02, 0.03})
            .addMatrix("DMET", MatrixRec{25, 0, 0, 0, 25, 0, 0, 0, 25})
            .addMatrix("RMET", MatrixRec{0.04, 0, 0, 0, 0.04, 0, 0, 0, 0.04})
            .addText("SPGR", QStringLiteral("F d -3 m"))
            .addByte("LTYP", 'F')
            .addVector("OSHF", VectorRec(0.125, 0.125, 0.125))
            .addInt32("ORG#", 2)
            .addRecord("GEPS", generalPositions())
            .addBool("CEN?", true)
            .addBool("INV?", true)
            .addInt32("NAIC", 24)
            .addVector("RMIN", VectorRec(0, 0, 0))
            .addVector("RMAX", VectorRec(1, 1, 1))
            .addContainer("CELF", Writer().addBool("SHOW", true).addDouble("WDTH", 2))
            .addCountedList("LPLS", {plane})
            .addCountedList("PLNS", {Writer().addVector("iHKL", VectorRec(2, 0, 0)).data()})
            .addBool("LPSM", true)
            .addCountedList("SITS", {siteSi, siteO})
            .addCountedList("ATMS", atoms)
            .addCountedList("BSPS", {ruleSiO, ruleOO})
            .addCountedList("BNDS", {bond01, bond23})
            .addCountedList("POLY", {tetrahedron})
            .addCountedList("AVEC", {arrow})
            .data();
    }

    // Imports the crystal and keeps the importer in the member, so a test can question it as well.
    // The checks are EXPECT, not ASSERT, because GoogleTest allows ASSERT only in functions
    // returning void; each test therefore has to check the result for null.
    std::shared_ptr<TQCrystal> importCrystal()
    {
        importer = importerOf(documentOf({crystalRecord()}, Writer().addInt64("PRMS", 0)));
        EXPECT_TRUE(importer->importData());
        EXPECT_EQ(importer->structures().size(), 1u);
        // A failed EXPECT does not stop the function, and front() on an empty vector is undefined,
        // so the empty case has to leave here.
        if (importer->structures().empty())
            return nullptr;
        // Gives null when the structure is not a crystal, which the tests catch in the same way as
        // a failed import.
        return std::dynamic_pointer_cast<TQCrystal>(importer->structures().front());
    }

    std::unique_ptr<TQDocumentImporter> importer;
};

TEST_F(TQSmallCrystalImport, SettingsCellAndSymmetryComeBackAsStored)
{
    const auto crystal = importCrystal();
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(importer->structureWithPrimarySelection(), crystal);
    EXPECT_EQ(crystal->name(), QStringLiteral("Cristobalite"));
    EXPECT_EQ(crystal->keywords(), QStringList({QStringLiteral("silica"), QStringLiteral("framework")}));
    EXPECT_TRUE(crystal->visible());
    EXPECT_EQ(crystal->maxDim(), 12.5);
    EXPECT_EQ(crystal->modelType(), 3);
    EXPECT_EQ(crystal->surfaceType(), 2);
    EXPECT_EQ(crystal->polyFrameStyle(), 2);
    EXPECT_EQ(crystal->labelFontSize(), 14.0);
    // The stored scale is multiplied by the screen's backing factor, so 60 becomes 120 at a factor
    // of 2. Using the factor in the expectation keeps the test independent of the screen it runs
    // on.
    EXPECT_DOUBLE_EQ(crystal->plotSpecs()->scale(), 60 * TQScreen::backingScaleFactor());
    EXPECT_TRUE(crystal->plotSpecs()->showGrid());
    EXPECT_THAT(crystal->bondReflectivity()->reflectivityRec(), ReflectivityEq(reflectivityRecMake(0.5, 0.6, 0.7, 8)));
    // The polyhedron reflectivity is also held by the importer itself, which is one reason the
    // fixture keeps the importer alive.
    EXPECT_THAT(importer->polyReflectivityRec(), ReflectivityEq(reflectivityRecMake(0.9, 0.8, 0.7, 16)));

    const double cell[] = {crystal->a(), crystal->b(), crystal->c(), crystal->alpha(), crystal->beta(), crystal->gamma()};
    // The comparison is exact, which works because the doubles are stored and read back without
    // any calculation.
    EXPECT_THAT(cell, ::testing::ElementsAre(5, 5, 5, 90, 90, 90));
    const double reciprocal[] = {crystal->aStar(),     crystal->bStar(),    crystal->cStar(),
                                 crystal->alphaStar(), crystal->betaStar(), crystal->gammaStar()};
    EXPECT_THAT(reciprocal, ::testing::ElementsAre(0.2, 0.2, 0.2, 90, 90, 90));
    const double errors[] = {crystal->sigmaA(),     crystal->sigmaB(),    crystal->sigmaC(),
                             crystal->sigmaAlpha(), crystal->sigmaBeta(), crystal->sigmaGamma()};
    EXPECT_THAT(errors, ::testing::ElementsAre(0.001, 0.002, 0.003, 0.01, 0.02, 0.03));
    EXPECT_TRUE(crystal->hasErrs());
    EXPECT_THAT(crystal->directMetricTensor(), MatrixNear(MatrixRec{25, 0, 0, 0, 25, 0, 0, 0, 25}, 0.0));
    // A tolerance of 0 matters here. In doubles, 0.2 * 0.2 comes out slightly above 0.04, so a
    // tensor recalculated from the reciprocal cell by that product would fail; the stored one has
    // to be kept.
    EXPECT_THAT(crystal->reciprocalMetricTensor(), MatrixNear(MatrixRec{0.04, 0, 0, 0, 0.04, 0, 0, 0, 0.04}, 0.0));
    EXPECT_EQ(crystal->spaceGroupSymbol(), QStringLiteral("F d -3 m"));
    EXPECT_EQ(crystal->ltyp(), 'F');
    EXPECT_THAT(crystal->originShift(), VectorEq(VectorRec(0.125, 0.125, 0.125)));
    EXPECT_EQ(crystal->originChoice(), 2);
    EXPECT_TRUE(crystal->isCentrosymmetric());
    EXPECT_TRUE(crystal->hasInversionOperator());
    // The record says 24 while only four atoms are written, so the number is taken from the
    // document and not counted from the atom list.
    EXPECT_EQ(crystal->numAtomsInCell(), 24);
    // ASSERT is needed because the next lines take element 1.
    ASSERT_EQ(objectArrayCount(crystal->geps()), 2u);
    EXPECT_THAT(crystal->geps()->at(1)->trans(), VectorEq(VectorRec(0.5, 0.5, 0.5)));
    EXPECT_EQ(crystal->geps()->at(1)->rot().m[1][1], -1);
    ASSERT_NE(crystal->cellFrame(), nullptr);
    EXPECT_TRUE(crystal->cellFrame()->show());
    EXPECT_EQ(crystal->cellFrame()->lineWidth(), 2.0);
    EXPECT_TRUE(crystal->latticePlanesShapeMode());
}

TEST_F(TQSmallCrystalImport, EveryReferenceResolvesToTheRightObject)
{
    const auto crystal = importCrystal();
    ASSERT_NE(crystal, nullptr);
    const auto sites = crystal->sites();
    ASSERT_EQ(objectArrayCount(sites), 2u);
    EXPECT_EQ(sites->at(0)->label(), QStringLiteral("Si1"));
    EXPECT_EQ(sites->at(1)->occupants()->front()->symbol(), QStringLiteral("O"));
    // The occupancy travels as a float. 0.5 is exact in that type, so widening it to double loses
    // nothing; a value such as 0.3 would not pass this comparison.
    EXPECT_DOUBLE_EQ(sites->at(1)->occupants()->front()->occupancy(), 0.5);

    const auto atoms = crystal->atoms();
    ASSERT_EQ(objectArrayCount(atoms), 4u);
    // These checks compare pointers, so an atom has to share the very site object in the crystal's
    // list; an equal copy would fail.
    EXPECT_EQ(atoms->at(0)->site(), sites->at(0));
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(atoms->at(i)->site(), sites->at(1)) << i;
    // Placed with the orientation matrix read before the atoms.
    EXPECT_THAT(atoms->at(2)->orthoCoordinates(), VectorEq(VectorRec(1.25, -1.25, -1.25)));
    // The atom records carry no radius or reflectivity of their own. The radius has to come from
    // the site, and the reflectivity below from the structure's AREF record.
    EXPECT_DOUBLE_EQ(atoms->at(1)->radius(), 0.6) << "from its site";
    EXPECT_THAT(atoms->at(3)->reflectivity(), ReflectivityEq(reflectivityRecMake(0.1, 0.2, 0.3, 4)));

    const auto rules = crystal->bondSpecs();
    ASSERT_EQ(objectArrayCount(rules), 2u);
    EXPECT_DOUBLE_EQ(rules->at(0)->minDistance(), 0.5);
    EXPECT_DOUBLE_EQ(rules->at(1)->maxDistance(), 2.8);
    const auto bonds = crystal->bonds();
    ASSERT_EQ(objectArrayCount(bonds), 2u);
    EXPECT_EQ(bonds->at(0)->atom1(), atoms->at(0));
    EXPECT_EQ(bonds->at(0)->atom2(), atoms->at(1));
    EXPECT_EQ(bonds->at(0)->spec(), rules->at(0));
    EXPECT_EQ(bonds->at(1)->atom1(), atoms->at(2));
    EXPECT_EQ(bonds->at(1)->atom2(), atoms->at(3));
    EXPECT_EQ(bonds->at(1)->spec(), rules->at(1));
    EXPECT_THAT(bonds->at(1)->reflectivity(), ReflectivityEq(reflectivityRecMake(0.5, 0.6, 0.7, 8)));

    const auto polyhedra = crystal->polyhedra();
    ASSERT_EQ(objectArrayCount(polyhedra), 1u);
    const auto &tetrahedron = polyhedra->front();
    EXPECT_EQ(tetrahedron->hostAtom(), atoms->at(0));
    ASSERT_NE(tetrahedron->faces(), nullptr);
    ASSERT_EQ(tetrahedron->faces()->size(), 4u);
    // The last face was written as atoms 1, 3, 2 and must return in that order, not sorted.
    EXPECT_EQ(tetrahedron->faces()->back(), TQPolyhedronFace({atoms->at(1), atoms->at(3), atoms->at(2)}));
    EXPECT_EQ(tetrahedron->frameStyle(), 2) << "the structure's frame style";
    EXPECT_EQ(tetrahedron->frameWidth(), 1.5);
    EXPECT_THAT(tetrahedron->reflectivity(), ReflectivityEq(reflectivityRecMake(0.9, 0.8, 0.7, 16)));

    const auto vectors = crystal->atomVectors();
    ASSERT_EQ(objectArrayCount(vectors), 1u);
    EXPECT_EQ(vectors->front()->hostAtom(), atoms->at(3));
    EXPECT_DOUBLE_EQ(vectors->front()->length(), 2.0);
}

TEST_F(TQSmallCrystalImport, TheCurrentPlaneListWinsAndPlanesAreCutFromTheRange)
{
    const auto crystal = importCrystal();
    ASSERT_NE(crystal, nullptr);
    const auto planes = crystal->latticePlanes();
    // The record holds both lists with one plane each. A count of 1 shows that they are not
    // merged, and the indices (1, 1, 1) instead of (2, 0, 0) show which of them was used.
    ASSERT_EQ(objectArrayCount(planes), 1u) << "LPLS, not PLNS";
    const auto &plane = planes->front();
    EXPECT_THAT(plane->indices(), VectorEq(VectorRec(1, 1, 1)));
    EXPECT_TRUE(plane->visible());
    EXPECT_THAT(plane->colorRec(), ColorEq(ColorRec(0.2, 0.4, 0.6, 0.8)));
    EXPECT_TRUE(plane->hasIntercepts()) << "a plane stored without vertices is cut from the displayed range";
}

TEST_F(TQSmallCrystalImport, TheDepthRangeIsSetFromTheImportedAtoms)
{
    const auto crystal = importCrystal();
    ASSERT_NE(crystal, nullptr);
    // Visible atoms: z = 0 (Si, radius 1.1) and 1.25 (O, radius 0.6); the
    // cell block's front lies further out and raises the front.
    EXPECT_GE(crystal->atomZMax(), 1.85);
    // The depth of the range is the stored MAXD of 12.5, measured back from the front. A front at
    // 1.85, for instance, would put the back at -10.65.
    EXPECT_DOUBLE_EQ(crystal->atomZMax() - crystal->atomZMin(), 12.5);
}

} // namespace
