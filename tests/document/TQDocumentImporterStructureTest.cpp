/*
 * Decodes hand-built tagged records through one importer and compares the resulting structure with
 * literal values or with a freshly created structure. A record starts as a writer, becomes bytes,
 * goes through `structureWithData` and comes back as a shared pointer that is null when the record
 * is refused. The base fixture first points the user defaults at a store in a temporary folder and
 * registers the factory values, so a decoded structure and a fresh one start from the same
 * defaults. The importer belongs to the fixture and remembers its current structure, so the order
 * of decodes within one test matters.
 */
#include "document/TQDocumentImporter.h"

#include "model/TQLatticePlane.h"
#include "model/TQSite.h"
#include "platform/TQUserDefaults.h"
#include "display/TQVolumetricDataset.h"
#include "display/TQPlotSpecs.h"
#include "structure/TQCrystal.h"
#include "structure/TQMolecule.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQTestLogCapture.h"
#include "tests/document/TQDocumentReaderTestSupport.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QImage>
#include <QTemporaryDir>

namespace {

using Writer = TQTestRecordWriter;

// The importer and the log capture are built with the fixture, before `SetUp` registers the
// defaults; the first decode happens after it. GoogleTest makes a new fixture for each test, so
// neither the current structure nor the log lines carry over.
class TQDocumentImporterStructure : public TQDocumentReaderTestEnvironment
{
protected:
    std::shared_ptr<TQStructure> decode(const Writer &record)
    {
        // This array is destroyed before a test looks at the result, so the structure has to own,
        // or share ownership of, whatever it needs from the bytes.
        const QByteArray bytes = record.data();
        return importer.structureWithData(bytes);
    }

    std::shared_ptr<TQCrystal> decodeCrystal(Writer record)
    {
        // Serialised records simply follow one another, so joining two byte arrays puts TYPE in
        // front of the caller's own tags.
        const QByteArray bytes = Writer().addText("TYPE", QStringLiteral("Crystal")).data() + record.data();
        // The cast gives null both for a refused record and for a structure of another class.
        // Tests that dereference the result therefore rely on the record being accepted as a
        // crystal.
        return std::dynamic_pointer_cast<TQCrystal>(importer.structureWithData(bytes));
    }

    static Writer molecule() { return Writer().addText("TYPE", QStringLiteral("Molecule")); }

    TQDocumentImporter importer;
    TQTestLogCapture log;
};

TEST_F(TQDocumentImporterStructure, TheTypeDecidesTheClassExactly)
{
    EXPECT_NE(std::dynamic_pointer_cast<TQMolecule>(decode(molecule())), nullptr);
    EXPECT_NE(decodeCrystal(Writer()), nullptr);
    // The current structure is that of the latest decode, here the crystal of the line above and
    // no longer the molecule.
    EXPECT_EQ(importer.curStructure()->isMolecule(), false);

    // Wrong case, a trailing space and an unrelated word: the name is neither folded nor trimmed
    // before it is compared.
    for (const QString &type : {QStringLiteral("crystal"), QStringLiteral("Molecule "), QStringLiteral("Plane")}) {
        EXPECT_EQ(decode(Writer().addText("TYPE", type)), nullptr) << type.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Unknown structure type '%1' detected").arg(type)));
        // The crystal decoded above was current until the first refusal, so null here means that a
        // failed decode clears it instead of leaving the old one in place.
        EXPECT_EQ(importer.curStructure(), nullptr) << "a rejected record leaves no current structure";
    }
    // A record with other tags but no TYPE is refused as well, and logs a different line from an
    // unknown type.
    EXPECT_EQ(decode(Writer().addBool("VISI", true)), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("No structure type detected when reading pattern data.")));
}

TEST_F(TQDocumentImporterStructure, CellRecordsAreReadOnlyWhenPresentAndPaddedWhenShort)
{
    // A new crystal supplies the expected values, so the check holds whatever cell a crystal
    // starts with.
    const auto fresh = TQCrystal::create();
    const auto plain = decodeCrystal(Writer());
    EXPECT_EQ(plain->a(), fresh->a()) << "no DCEL keeps the new crystal's cell";
    EXPECT_EQ(plain->gamma(), fresh->gamma());
    EXPECT_EQ(plain->aStar(), fresh->aStar());
    EXPECT_FALSE(plain->hasErrs());

    // Two values only: the rest of the 48 bytes read as zero.
    const auto shortCell = decodeCrystal(Writer()
                                             .addRecord("RCEL", QByteArray())
                                             .addDoubles("DCEL", {4.2, 5.3})
                                             .addDoubles("ERRC", {0.01}));
    EXPECT_EQ(shortCell->a(), 4.2);
    EXPECT_EQ(shortCell->b(), 5.3);
    // The payload is six doubles, a, b and c before the angles. 4.2 and 5.3 fill 16 of the 48
    // bytes, and the 32 after them give zero for c and for the angles. A short record thus never
    // mixes stored lengths with the new crystal's defaults.
    EXPECT_EQ(shortCell->c(), 0.0);
    EXPECT_EQ(shortCell->gamma(), 0.0);
    EXPECT_EQ(shortCell->aStar(), 0.0) << "an empty payload is present: all zero";
    // One double in ERRC sets the error of a and leaves the others zero; a single non-zero error
    // is enough for `hasErrs`.
    EXPECT_EQ(shortCell->sigmaA(), 0.01);
    EXPECT_EQ(shortCell->sigmaGamma(), 0.0);
    EXPECT_TRUE(shortCell->hasErrs());

    // Both helpers accept having nothing to do: a null crystal is passed over, and absent data
    // leaves the crystal's errors as they were.
    TQDocumentImporter::decodeCellParametersForCrystal_withData(nullptr, Writer::doubleBytes(1.0));
    TQDocumentImporter::decodeCellErrorsForCrystal_withData(plain.get(), std::nullopt);
    EXPECT_FALSE(plain->hasErrs());
}

TEST_F(TQDocumentImporterStructure, OlderDocumentsChooseTheSurfaceTypeFromTheRadiiFlag)
{
    // An empty optional means that the tag is not written at all, which is a different case from a
    // stored zero or false.
    struct Case {
        std::optional<std::int32_t> storedType;
        std::optional<bool> vanDerWaals;
        double probeRadius;
        std::int32_t expected;
    };
    // A stored SRFT wins: 4 stays 4 although a true flag with a probe radius of 1.4 would give 3.
    // Without SRFT a true flag gives 3 when the probe radius is 1.4 and 2 when it is zero, while a
    // false or absent flag gives 1.
    const Case cases[] = {
        {std::nullopt, true, 1.4, 3}, {std::nullopt, true, 0.0, 2}, {std::nullopt, false, 1.4, 1},
        {std::nullopt, std::nullopt, 1.4, 1}, {2, false, 0.0, 2}, {4, true, 1.4, 4},
    };
    for (const Case &c : cases) {
        Writer record = molecule();
        if (c.storedType)
            record.addInt32("SRFT", *c.storedType);
        if (c.vanDerWaals)
            record.addBool("SrV?", *c.vanDerWaals);
        record.addDouble("SrPR", c.probeRadius);
        EXPECT_EQ(decode(record)->surfaceType(), c.expected)
            << c.storedType.value_or(-1) << " " << c.vanDerWaals.value_or(false) << " " << c.probeRadius;
    }
}

TEST_F(TQDocumentImporterStructure, AbsentTagsMarkedCurrentKeepTheNewStructuresValues)
{
    // Two kinds of default meet here. Some tags leave the value the new structure was created
    // with, so they are compared with a fresh molecule; others are overwritten even when absent,
    // with zero or opaque black.
    const auto fresh = TQMolecule::create();
    const auto bare = decode(molecule());
    EXPECT_EQ(bare->atomBondLineWidth(), fresh->atomBondLineWidth());
    EXPECT_EQ(bare->sphereTranslucency(), fresh->sphereTranslucency());
    EXPECT_EQ(bare->polyFrameWidth(), fresh->polyFrameWidth());
    EXPECT_EQ(bare->polyTranslucency(), fresh->polyTranslucency());
    EXPECT_EQ(bare->maxPolyhedralOutOfPlaneTolerance(), fresh->maxPolyhedralOutOfPlaneTolerance());
    EXPECT_EQ(bare->latticePlaneEdgeWidth(), fresh->latticePlaneEdgeWidth());
    EXPECT_EQ(bare->labelFontSize(), fresh->labelFontSize());
    // The others take the record's own defaults.
    EXPECT_EQ(bare->bondRadiusFrac(), 0.0);
    EXPECT_EQ(bare->polyFrameStyle(), 0);
    EXPECT_THAT(bare->surfaceColorRec(), ColorEq(ColorRec(0, 0, 0, 1)));
    EXPECT_FALSE(bare->notes().has_value());

    // The stored numbers are exact binary fractions, so comparing them for equality holds even
    // where a value passes through a narrower floating-point type.
    const auto stored = decode(molecule()
                                   .addDouble("ABLW", 3.5)
                                   .addDouble("SphT", 0.25)
                                   .addDouble("OOPT", 0.125)
                                   .addLegacyColor("SCol", ColorRec(1, 0.5, 0.25, 1))
                                   .addDouble("ZMIN", -4)
                                   .addDouble("ZMAX", 4));
    EXPECT_EQ(stored->atomBondLineWidth(), 3.5);
    EXPECT_EQ(stored->sphereTranslucency(), 0.25);
    EXPECT_EQ(stored->maxPolyhedralOutOfPlaneTolerance(), 0.125);
    EXPECT_THAT(stored->surfaceColorRec(), ColorEq(ColorRec(1, 0.5, 0.25, 1)));
}

TEST_F(TQDocumentImporterStructure, ALabelFontTheSystemLacksGivesWayToThePreferredOne)
{
    // The value comes first and the key second. It goes into the store that `SetUp` isolated, so
    // the user's own settings are not changed.
    TQUserDefaults::standardUserDefaults().setString(QStringLiteral("Preferred Label Font"),
                                                    QStringLiteral("AtomLabelFontName"));
    const auto missing = decode(molecule().addText("LFon", QStringLiteral("No Such Font Family 9731")).addDouble("LSiz", 17));
    EXPECT_EQ(missing->labelFontName(), QStringLiteral("Preferred Label Font"));
    EXPECT_EQ(missing->labelFontSize(), 17.0) << "the size stays";
    EXPECT_EQ(decode(molecule())->labelFontName(), QStringLiteral("Preferred Label Font")) << "no name";

    const QStringList installed = QFontDatabase::families();
    // `front` on an empty list is undefined, so the test must stop here when the system reports no
    // font family.
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(decode(molecule().addText("LFon", installed.front()))->labelFontName(), installed.front());
}

TEST_F(TQDocumentImporterStructure, ALabelFontThatFontconfigDrawsKeepsTheDocumentsName)
{
    TQUserDefaults::standardUserDefaults().setString(QStringLiteral("Preferred Label Font"),
                                                    QStringLiteral("AtomLabelFontName"));
    // The outcome depends on the fonts and aliases that fontconfig offers on the machine running
    // the test. A name it can draw is kept as written in the document and not replaced by the
    // family actually drawn; the last name matches nothing and gives way to the preferred font.
    const struct {
        const char *name;
        const char *labelFont;
    } cases[] = {
        // Names of another desktop, drawn here through fontconfig's aliases.
        {"Helvetica", "Helvetica"},
        {"Times", "Times"},
        // Installed, though the font list names it with its foundry.
        {"Nimbus Sans", "Nimbus Sans"},
        // An alias onto the very face an unknown name falls back to.
        {"Bitstream Vera Sans", "Bitstream Vera Sans"},
        {"Qwertyuiop Zxcv Nonesuch", "Preferred Label Font"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(decode(molecule().addText("LFon", name))->labelFontName(), QString::fromLatin1(c.labelFont))
            << c.name;
    }
}

TEST_F(TQDocumentImporterStructure, APreviewMarksWhetherItNeedsRedrawing)
{
    // Width and height differ so that exchanging them would show in the size check.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    const auto withPreview = decode(molecule().addRecord("PREV", png));
    EXPECT_EQ(withPreview->previewImage().size(), QSize(4, 3));
    EXPECT_FALSE(withPreview->previewImageNeedsUpdate());
    // A payload that is no image does not refuse the structure. It leaves a null preview and sets
    // the flag that asks for a new one.
    const auto unreadable = decode(molecule().addRecord("PREV", QByteArray("not an image")));
    EXPECT_TRUE(unreadable->previewImage().isNull());
    EXPECT_TRUE(unreadable->previewImageNeedsUpdate());
}

TEST_F(TQDocumentImporterStructure, LatticePlanesPreferTheCurrentListAndKeepStoredVertices)
{
    const auto neither = decodeCrystal(Writer());
    // A crystal without plane tags still gets a list, an empty one, so its callers can walk it
    // without a null check.
    ASSERT_NE(neither->latticePlanes(), nullptr);
    EXPECT_TRUE(neither->latticePlanes()->empty());

    // Legacy only: the colour's alpha comes from OPAC.
    const auto legacy = decodeCrystal(
        Writer()
            .addMatrix("DMET", MatrixRec{1, 0, 0, 0, 1, 0, 0, 0, 1})
            .addMatrix("OMAT", MatrixRec{1, 0, 0, 0, 1, 0, 0, 0, 1})
            .addVector("RMAX", VectorRec(1, 1, 1))
            .addCountedList("PLNS", {Writer()
                                         .addVector("iHKL", VectorRec(0, 0, 1))
                                         .addLegacyColor("COLR", ColorRec(1, 0, 0, 1))
                                         .addDouble("OPAC", 0.5)
                                         .addVector("PLPT", VectorRec(0, 0, 0.5))
                                         .data()}));
    ASSERT_EQ(objectArrayCount(legacy->latticePlanes()), 1u);
    const auto &legacyPlane = legacy->latticePlanes()->front();
    // COLR carries an alpha of 1 and OPAC is 0.5; the plane ends up with 0.5, so OPAC replaces the
    // alpha and leaves red, green and blue alone.
    EXPECT_THAT(legacyPlane->colorRec(), ColorEq(ColorRec(1, 0, 0, 0.5)));
    EXPECT_TRUE(legacyPlane->hasIntercepts()) << "cut from the range at its stored point";
    // Identity matrices and a range reaching (1, 1, 1) make the box a unit cube. The plane through
    // z = 0.5 crosses its four upright edges, one vertex on each.
    EXPECT_EQ(legacyPlane->numVertices(), 4u) << "the (001) plane through a unit cube is a square";

    // A current plane stored with its polygon keeps it.
    const auto stored = decodeCrystal(
        Writer()
            .addMatrix("DMET", MatrixRec{1, 0, 0, 0, 1, 0, 0, 0, 1})
            .addMatrix("OMAT", MatrixRec{1, 0, 0, 0, 1, 0, 0, 0, 1})
            .addVector("RMAX", VectorRec(1, 1, 1))
            .addCountedList("LPLS", {Writer()
                                         .addVector("iHKL", VectorRec(1, 1, 1))
                                         .addVectorList("VERT", {VectorRec(1, 0, 0), VectorRec(0, 1, 0), VectorRec(0, 0, 1)})
                                         .data()})
            .addCountedList("PLNS", {Writer().data(), Writer().data()}));
    // One plane stands under LPLS and two under PLNS, so the count tells which was read: 1 means
    // LPLS alone, 2 would mean PLNS and 3 a merged list.
    ASSERT_EQ(objectArrayCount(stored->latticePlanes()), 1u);
    EXPECT_EQ(stored->latticePlanes()->front()->numVertices(), 3u);
}

TEST_F(TQDocumentImporterStructure, AMoleculeReadsNoCrystalTags)
{
    const auto structure = decode(molecule()
                                      .addDoubles("DCEL", {3, 4, 5, 90, 90, 90})
                                      .addText("SPGR", QStringLiteral("P 1"))
                                      .addCountedList("SITS", {Writer().data()}));
    ASSERT_NE(std::dynamic_pointer_cast<TQMolecule>(structure), nullptr);
    // The cell keeps a = 1 although DCEL says 3, and the site list stays null instead of becoming
    // an empty list, so the crystal tags were passed over altogether.
    EXPECT_EQ(structure->a(), 1.0);
    EXPECT_EQ(structure->sites(), nullptr);
}

TEST_F(TQDocumentImporterStructure, DatasetsTakeTheStructuresDisplayedRange)
{
    // Two empty dataset records.
    const QByteArray datasets = Writer::uint32Bytes(2) + Writer::uint32Bytes(0) + Writer::uint32Bytes(0);
    // The three components of each corner differ, so mixed-up axes or exchanged corners would
    // show.
    const auto crystal = decodeCrystal(
        Writer().addVector("RMIN", VectorRec(-1, 0, 0.5)).addVector("RMAX", VectorRec(2, 1, 1.5)).addRecord("DATA", datasets));
    ASSERT_EQ(objectArrayCount(crystal->datasets()), 2u);
    for (const auto &dataset : *crystal->datasets()) {
        EXPECT_THAT(dataset->plotRangeMin(), VectorEq(VectorRec(-1, 0, 0.5)));
        EXPECT_THAT(dataset->plotRangeMax(), VectorEq(VectorRec(2, 1, 1.5)));
    }
    const auto structure = decode(molecule().addRecord("DATA", datasets));
    ASSERT_EQ(objectArrayCount(structure->datasets()), 2u);
    // Without RMIN and RMAX the datasets get the range from 0 to 1 on each axis.
    EXPECT_THAT(structure->datasets()->back()->plotRangeMin(), VectorEq(VectorRec(0, 0, 0)));
    EXPECT_THAT(structure->datasets()->back()->plotRangeMax(), VectorEq(VectorRec(1, 1, 1)));
}

TEST_F(TQDocumentImporterStructure, NotesAreReadAsRtfAndRecolouredForTheAppearance)
{
    // Colour 1 of the table is black and colour 2 is red, giving one run in the default text
    // colour and one in a colour chosen by the writer.
    const QByteArray rtf = "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                           "\\cf1 dark \\cf2 red}";
    const auto structure = decode(molecule().addRecord("NOTE", rtf));
    ASSERT_TRUE(structure->notes().has_value());
    const TQAttributedString notes = *structure->notes();
    EXPECT_EQ(notes.string(), QStringLiteral("dark red"));
    const QColor standard = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    // Black text takes the palette's text colour so that it stays legible on a dark background.
    // The expected colour is read from the palette because it differs between appearances.
    EXPECT_EQ(notes.attribute(TQAttributedString::ForegroundColorAttribute, 0).value<QColor>(), standard);
    // Character 6 of "dark red" is the "e" of "red", inside the second run, whose own colour is
    // kept. `toRgb` is needed because `QColor` equality also compares the colour model.
    EXPECT_EQ(notes.attribute(TQAttributedString::ForegroundColorAttribute, 6).value<QColor>().toRgb(),
              QColor(255, 0, 0));
}

} // namespace
