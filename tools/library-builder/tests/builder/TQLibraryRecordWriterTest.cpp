/*
 * Writes small structures to the library's binary records and reads the bytes back with the
 * program's own decoder, loader and importer, so that writer and reader are held to one format.
 * Three of the tests take a single record apart by its tags and byte offsets; the last writes
 * whole documents to disk and opens them as files. The expected numbers are repeated by hand from
 * smallCrystal(), so a change there has to be followed in the tests.
 */
#include "TQLibraryDocumentWriter.h"
#include "TQLibraryRecordWriter.h"

#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQFileImporter.h"
#include "document/TQWindowState.h"
#include "foundation/MatrixMath.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Builds a monoclinic crystal with one mixed site, two atoms and one bond. The three cell edges
// differ, and so do the six betas, so a swapped order shows up in the record. The formula does not
// describe the Si/Al site; the tests only need it back unchanged.
TQLibraryStructure smallCrystal()
{
    TQLibraryStructure crystal;
    crystal.isCrystal = true;
    crystal.name = QStringLiteral("Test");
    crystal.formula = QStringLiteral("Cl Na");
    crystal.cell = {4.0, 5.0, 6.0, 90.0, 100.0, 90.0};
    crystal.spaceGroupSymbol = QStringLiteral("P 1 21/c 1");
    crystal.orientation = matrixIdentity();
    crystal.operators = {{intMatrixIdentity(), VectorRec()},
                         {intMatrixMake(-1, 0, 0, 0, 1, 0, 0, 0, -1), vectorRecMake(0, 0.5, 0.5)}};
    TQLibrarySite site;
    site.label = QStringLiteral("T1");
    site.symbol = QStringLiteral("Si");
    site.occupants = {{QStringLiteral("Si"), 0.64}, {QStringLiteral("Al"), 0.36}};
    site.betas = std::array<double, 6>{0.011, 0.022, 0.033, 0.023, 0.013, 0.012};
    site.uIso = 0.01;
    crystal.sites = {site};
    TQLibraryAtom atom;
    atom.site = 0;
    atom.symbol = site.symbol;
    atom.coordinates = vectorRecMake(0.1, 0.2, 0.3);
    crystal.atoms = {atom, atom};
    crystal.atoms[1].coordinates = vectorRecMake(0.9, 0.7, 0.2);
    crystal.bondRules = {{QStringLiteral("Si"), QStringLiteral("Si"), 0.0, 5.0, 1, ColorRec(), ColorRec(), true}};
    crystal.bonds = {{0, 1, 0}};
    return crystal;
}

} // namespace

TEST(TQLibraryRecordWriter, SiteRecordKeepsEveryOccupantAndTheDisplacementOrder)
{
    const QByteArray record = TQLibraryRecordWriter::siteRecord(smallCrystal().sites.front());
    const TQDecoder site(record);
    // The occupant list: a signed count byte, then length, symbol and f32 occupancy per occupant.
    const QByteArray occupants = site.copyDataForKey("OCCU").value_or(QByteArray());
    TQDataLoader loader;
    ASSERT_TRUE(loader.initWithData(occupants));
    // Each read moves the loader on, so the order of these calls is the byte layout: 1 count byte,
    // then 1 + 2 + 4 bytes for Si and the same for Al, 15 in all.
    EXPECT_EQ(loader.getByte(), 2);
    EXPECT_EQ(loader.getByte(), 2);
    EXPECT_EQ(loader.getStringWithLength(2), QStringLiteral("Si"));
    EXPECT_FLOAT_EQ(loader.getFloat(), 0.64f);
    EXPECT_EQ(loader.getByte(), 2);
    EXPECT_EQ(loader.getStringWithLength(2), QStringLiteral("Al"));
    EXPECT_FLOAT_EQ(loader.getFloat(), 0.36f);
    // beta11, beta22, beta33, beta23, beta13, beta12.
    const QByteArray betas = site.copyDataForKey("BANI").value_or(QByteArray());
    // Six doubles of 8 bytes each.
    ASSERT_EQ(betas.size(), 48);
    TQDataLoader betaLoader;
    ASSERT_TRUE(betaLoader.initWithData(betas));
    for (double expected : {0.011, 0.022, 0.033, 0.023, 0.013, 0.012})
        EXPECT_DOUBLE_EQ(betaLoader.getDouble(), expected);
    EXPECT_DOUBLE_EQ(site.decodeDoubleForKey("UISO"), 0.01);
    // smallCrystal() says nothing about visibility, so this pins the default.
    EXPECT_TRUE(site.decodeBoolForKey("VIS?"));
}

TEST(TQLibraryRecordWriter, CrystalRecordCarriesCellMetricsOperatorsAndMetadata)
{
    const TQLibraryStructure crystal = smallCrystal();
    const QByteArray bytes = TQLibraryRecordWriter::structureRecord(crystal);
    const TQDecoder record(bytes);
    EXPECT_EQ(record.decodeStringForKey("TYPE"), QStringLiteral("Crystal"));
    EXPECT_EQ(record.decodeStringForKey("CFOR"), QStringLiteral("Cl Na"));
    // The metric tensor G of the cell: m11 is a * a = 16, and m13 is a * c * cos(beta) = 24 *
    // cos(100 degrees), about -4.17. A beta taken as radians or put in another place would fail
    // here.
    const MatrixRec metric = record.decodeMatrixForKey("DMET");
    EXPECT_DOUBLE_EQ(metric.m11, 16.0);
    EXPECT_NEAR(metric.m13, 4.0 * 6.0 * std::cos(100.0 * M_PI / 180.0), 1e-9);
    // G* is the inverse of G.
    const MatrixRec product = matrixMultiply(metric, record.decodeMatrixForKey("RMET"));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(product.m[row][column], row == column ? 1.0 : 0.0, 1e-9);

    const QByteArray operators = record.copyDataForKey("GEPS").value_or(QByteArray());
    TQDataLoader loader;
    ASSERT_TRUE(loader.initWithData(operators));
    ASSERT_EQ(loader.getFourBytes(), 2u);
    // After the 4-byte count each operator takes 60 bytes: nine 4-byte integers of rotation (36),
    // then three doubles of translation (24). Byte 64 is thus the start of the second operator,
    // whose first entry is -1, and byte 100 the start of its translation (0, 0.5, 0.5).
    loader.setDataLoc(4 + 60);
    EXPECT_EQ(loader.getInt(), -1);
    loader.setDataLoc(4 + 60 + 36);
    EXPECT_DOUBLE_EQ(loader.getDouble(), 0.0);
    EXPECT_DOUBLE_EQ(loader.getDouble(), 0.5);

    // The bond names its rule and its atoms by index.
    const QByteArray bonds = record.copyDataForKey("BNDS").value_or(QByteArray());
    // The first four bytes are the list's count and not part of a block, so they are dropped
    // before splitting.
    const auto blocks = TQFileImporter::splitData(QByteArrayView(bonds).sliced(4));
    ASSERT_TRUE(blocks && blocks->size() == 1);
    const TQDecoder bond(blocks->front());
    // The default is -1 because 0 is a valid rule index: a missing tag must not pass for the first
    // rule.
    EXPECT_EQ(bond.decodeIntForKey_default("SPEC", -1), 0);
    EXPECT_EQ(bond.dataForKey("PAIR")->size(), 8);
}

TEST(TQLibraryRecordWriter, NotesReadBackAsTheirText)
{
    TQLibraryStructure molecule;
    // Braces, a backslash, an empty line and letters outside ASCII are what a markup or an
    // encoding could lose on the way.
    molecule.notes = QStringLiteral("Caffeine {C8H10N4O2} \\ 1,3,7-trimethylxanthine\n\nM\u00fcller & \u00c5ngstr\u00f6m");
    const QByteArray bytes = TQLibraryRecordWriter::structureRecord(molecule);
    const TQDecoder record(bytes);
    const std::optional<TQAttributedString> notes = record.decodeAttributedStringForKey("NOTE");
    ASSERT_TRUE(notes.has_value());
    // Only white space at the two ends may differ from the input.
    EXPECT_EQ(notes->string().trimmed(), molecule.notes);
}

TEST(TQLibraryRecordWriter, DocumentsOpenPlainAndCompressedAlike)
{
    const std::vector<TQLibraryStructure> frames = {smallCrystal(), smallCrystal()};
    QTemporaryDir folder;
    QByteArray plain;
    // Plain has to come first: that pass fills the bytes the compressed document is compared with.
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        const QString path = folder.filePath(compressed ? QStringLiteral("frames.tqdz") : QStringLiteral("frames.tqdx"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TQLibraryDocumentWriter::documentBytes(frames, compressed));
        // Closing flushes what QFile still buffers; the importer opens the file by its path and
        // could otherwise find it incomplete.
        file.close();
        const std::shared_ptr<TQFileImporter> importer = TQFileImporter::importerForURL(QUrl::fromLocalFile(path));
        ASSERT_TRUE(importer);
        if (!compressed)
            plain = importer->data();
        else
            EXPECT_EQ(importer->data(), plain);
        const std::optional<TQDecoder::TagMap> top = TQDecoder::dictionaryForData(importer->data());
        ASSERT_TRUE(top);
        EXPECT_EQ(TQFileImporter::splitData(top->value(QStringLiteral("STRS")))->size(), 2u);
        // Several structures play as frames.
        const std::shared_ptr<TQWindowState> window = TQDocumentImporter::winStateWithData(top->value(QStringLiteral("WINS")));
        ASSERT_TRUE(window);
        EXPECT_DOUBLE_EQ(window->animationTimePerStructure(), TQLibraryDocumentWriter::kAnimationTimePerStructure);
        EXPECT_TRUE(window->showStructuresList());
        EXPECT_EQ(window->primarySelectionIndex(), 0);
    }
}
