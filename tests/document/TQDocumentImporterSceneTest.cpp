/*
 * Checks the decoding of the records that describe a scene: plot settings, background gradient,
 * axes, cell frame and general positions. The decoders are static and work on one record's bytes,
 * so each test writes a record and compares the result field by field. What a missing field
 * becomes differs between them: plot settings use fixed record defaults, while axes take several
 * values from the user preferences. The fixture therefore points the preferences at a temporary
 * store before each test. For cell frames and general positions, missing data gives null.
 */
#include "document/TQDocumentImporter.h"

#include "foundation/TQScreen.h"
#include "model/TQCrystalAxes.h"
#include "model/TQSymmetryOperator.h"
#include "model/TQUnitCellFrame.h"
#include "platform/TQUserDefaults.h"
#include "display/TQGradient.h"
#include "display/TQPlotSpecs.h"
#include "foundation/TQReflectivity.h"
#include "tests/support/RecordMatchers.h"
#include "tests/support/TQTestRecordWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using Writer = TQTestRecordWriter;

// GoogleTest builds a new fixture object for each test, so each one gets its own folder and
// preferences set by one test do not reach the next.
class TQDocumentImporterScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the defaults are fetched and registered, so that these and the values
        // set by a test belong to the temporary store and not to the user's own settings.
        TQUserDefaults::useIsolatedStore(folder.filePath(QStringLiteral("defaults.ini")));
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        defaults.registerDefaults(TQPlotSpecs::factoryDefaults());
        defaults.registerDefaults(TQCrystalAxes::factoryDefaults());
    }

    // Deletes the folder with its contents when the fixture is destroyed, so it must be a member
    // and not a local of SetUp.
    QTemporaryDir folder;
};

TEST_F(TQDocumentImporterScene, AScaleOnlySceneRecordTakesTheRecordDefaultsNotThePreferences)
{
    // The only field stored, so each value checked below, apart from the scale, is what the
    // decoder gives for a missing field.
    const QByteArray record = Writer().addDouble("SCAL", 50.0).data();
    const auto specs = TQDocumentImporter::decodePlotSpecsWithData(QByteArrayView(record));
    // The stored scale is multiplied by the screen's factor: with a factor of 2, 50 becomes 100.
    EXPECT_DOUBLE_EQ(specs->scale(), 50.0 * TQScreen::backingScaleFactor());
    // The first spotlight is on when its flag is missing, although its direction and intensity are
    // then zero.
    EXPECT_TRUE(specs->useSpotlight1());
    EXPECT_THAT(specs->lightDirection1(), VectorEq(VectorRec(0, 0, 0)));
    EXPECT_EQ(specs->pointIntensity1(), 0.0);
    EXPECT_FALSE(specs->useSpotlight2());
    EXPECT_FALSE(specs->useSpotlight3());
    EXPECT_FALSE(specs->useSpotlight4());
    // Spotlights 3 and 4 are off by default but still get a direction and an intensity of 0.5,
    // unlike the first, which gets zeros.
    EXPECT_THAT(specs->lightDirection3(), VectorEq(VectorRec(-1, -1, -1)));
    EXPECT_THAT(specs->lightDirection4(), VectorEq(VectorRec(1, 1, -1)));
    EXPECT_EQ(specs->pointIntensity3(), 0.5);
    EXPECT_EQ(specs->pointIntensity4(), 0.5);
    // The flag and the amount have separate defaults: ambient light is on, with an intensity of 0.
    EXPECT_TRUE(specs->useAmbientLighting());
    EXPECT_EQ(specs->ambientIntensity(), 0.0);
    EXPECT_FALSE(specs->useDepthFading());
    EXPECT_FALSE(specs->usePerspective());
    EXPECT_FALSE(specs->useStereo());
    EXPECT_EQ(specs->stereoMode(), 0);
    EXPECT_FALSE(specs->useBackGradient());
    EXPECT_THAT(specs->backColorRec(), ColorEq(ColorRec(0, 0, 0, 1)));
    EXPECT_FALSE(specs->showGrid());
    // A missing picture gives no value rather than empty data.
    EXPECT_FALSE(specs->backPictureData().has_value());
    // Without "BGrd" the settings still carry a new gradient.
    const auto gradient = specs->backGradient();
    ASSERT_NE(gradient, nullptr);
    EXPECT_THAT(gradient->startColor(), ColorEq(ColorRec(0, 0, 0, 1)));
    // The new gradient runs from black to white with scale 1 and style 5. These are not the values
    // that a stored gradient gets for its missing fields.
    EXPECT_THAT(gradient->stopColor(), ColorEq(ColorRec(1, 1, 1, 1)));
    EXPECT_EQ(gradient->scale(), 1.0);
    EXPECT_EQ(gradient->angle(), 0.0);
    EXPECT_EQ(gradient->style(), 5);
}

TEST_F(TQDocumentImporterScene, EveryStoredSceneSettingIsRead)
{
    // These bytes are no picture on purpose: the decoder has to pass them through untouched and
    // not try to read them.
    const QByteArray picture("not an image, kept as stored");
    const QByteArray record = Writer()
                                  .addBool("Sp1?", false)
                                  .addVector("VEC1", VectorRec(1, 2, 3))
                                  .addDouble("ISp1", 0.9)
                                  .addBool("Sp2?", true)
                                  .addVector("VEC2", VectorRec(4, 5, 6))
                                  .addDouble("ISp2", 0.8)
                                  .addBool("Sp3?", true)
                                  .addVector("VEC3", VectorRec(0, 0, 1))
                                  .addDouble("ISp3", 0.7)
                                  .addBool("Sp4?", true)
                                  .addVector("VEC4", VectorRec(0, 1, 0))
                                  .addDouble("ISp4", 0.6)
                                  .addBool("Amb?", false)
                                  .addDouble("IAmb", 0.3)
                                  .addBool("FAD?", true)
                                  .addDouble("DOpL", 0.1)
                                  .addDouble("DOpU", 0.2)
                                  .addDouble("DBsL", 0.3)
                                  .addDouble("DBsU", 0.4)
                                  .addDouble("DPlL", 0.5)
                                  .addDouble("DPlU", 0.6)
                                  .addBool("PRS?", true)
                                  .addDouble("DIST", 7.5)
                                  .addInt32("StM#", 2)
                                  .addBool("Gry?", true)
                                  .addBool("Ste?", true)
                                  .addDouble("StSp", 4.0)
                                  .addDouble("StSt", 1.5)
                                  .addDouble("StRo", 3.0)
                                  .addBool("BGr?", true)
                                  .addContainer("BGrd", Writer().addLegacyColor("COL1", ColorRec(1, 0, 0, 1)))
                                  .addLegacyColor("BCOL", ColorRec(0.5, 0.5, 1, 1))
                                  .addInt32("BPL#", 3)
                                  .addRecord("BPIC", picture)
                                  .addBool("*GRD", true)
                                  .data();
    const auto specs = TQDocumentImporter::decodePlotSpecsWithData(QByteArrayView(record));
    EXPECT_EQ(specs->scale(), 0.0) << "no stored scale: the view fits one";
    // Spotlight 1 and ambient light are on by default, so they are stored as false here; the other
    // switches are stored as true. A flag that was not read would keep its default and fail.
    EXPECT_FALSE(specs->useSpotlight1());
    EXPECT_THAT(specs->lightDirection1(), VectorEq(VectorRec(1, 2, 3)));
    EXPECT_EQ(specs->pointIntensity1(), 0.9);
    EXPECT_TRUE(specs->useSpotlight2());
    // Each spotlight has its own direction and intensity, so values read into the wrong light
    // would show.
    EXPECT_THAT(specs->lightDirection2(), VectorEq(VectorRec(4, 5, 6)));
    EXPECT_EQ(specs->pointIntensity2(), 0.8);
    EXPECT_THAT(specs->lightDirection3(), VectorEq(VectorRec(0, 0, 1)));
    EXPECT_EQ(specs->pointIntensity3(), 0.7);
    EXPECT_THAT(specs->lightDirection4(), VectorEq(VectorRec(0, 1, 0)));
    EXPECT_EQ(specs->pointIntensity4(), 0.6);
    EXPECT_FALSE(specs->useAmbientLighting());
    EXPECT_EQ(specs->ambientIntensity(), 0.3);
    EXPECT_TRUE(specs->useDepthFading());
    // The six depth values rise from 0.1 to 0.6 in the order they are stored, which exposes a swap
    // of lower and upper or of two pairs.
    EXPECT_EQ(specs->depthOpacityLower(), 0.1);
    EXPECT_EQ(specs->depthOpacityUpper(), 0.2);
    EXPECT_EQ(specs->depthBaseLower(), 0.3);
    EXPECT_EQ(specs->depthBaseUpper(), 0.4);
    EXPECT_EQ(specs->depthPlateauLower(), 0.5);
    EXPECT_EQ(specs->depthPlateauUpper(), 0.6);
    EXPECT_TRUE(specs->usePerspective());
    EXPECT_EQ(specs->viewDistance(), 7.5);
    // The stereo mode is a number of its own, separate from the flag that switches stereo on.
    EXPECT_EQ(specs->stereoMode(), 2);
    EXPECT_TRUE(specs->useRedBlueGreyscale());
    EXPECT_TRUE(specs->useStereo());
    EXPECT_EQ(specs->stereoSeparation(), 4.0);
    EXPECT_EQ(specs->stereoStandout(), 1.5);
    EXPECT_EQ(specs->stereoRotation(), 3.0);
    EXPECT_TRUE(specs->useBackGradient());
    EXPECT_THAT(specs->backColorRec(), ColorEq(ColorRec(0.5, 0.5, 1, 1)));
    EXPECT_EQ(specs->backPictureLayout(), 3);
    // Compares the bytes in full, so a picture that was converted or cut would fail.
    EXPECT_EQ(specs->backPictureData(), picture);
    EXPECT_TRUE(specs->showGrid());
    // A stored gradient takes its own record's defaults.
    const auto gradient = specs->backGradient();
    EXPECT_THAT(gradient->startColor(), ColorEq(ColorRec(1, 0, 0, 1)));
    // Only "COL1" is in the gradient's record. The missing stop colour is opaque black, and scale
    // and style are 0, where a scene without any "BGrd" gets white, 1 and 5.
    EXPECT_THAT(gradient->stopColor(), ColorEq(ColorRec(0, 0, 0, 1)));
    EXPECT_EQ(gradient->scale(), 0.0);
    EXPECT_EQ(gradient->angle(), 0.0);
    EXPECT_EQ(gradient->style(), 0);
}

TEST_F(TQDocumentImporterScene, AGradientRecordIsReadWhole)
{
    const QByteArray record = Writer()
                                  .addLegacyColor("COL1", ColorRec(0.25, 0.5, 0.75, 1))
                                  .addLegacyColor("COL2", ColorRec(1, 1, 0, 0.5))
                                  .addDouble("SCAL", 2.5)
                                  .addDouble("ANGL", 45)
                                  .addInt32("STYL", 3)
                                  .data();
    // Decodes the same kind of record that a scene holds in "BGrd", here on its own and with all
    // five fields present.
    const auto gradient = TQDocumentImporter::decodeGradientWithData(QByteArrayView(record));
    EXPECT_THAT(gradient->startColor(), ColorEq(ColorRec(0.25, 0.5, 0.75, 1)));
    // Alpha is read along with the colour: the stop colour is half transparent.
    EXPECT_THAT(gradient->stopColor(), ColorEq(ColorRec(1, 1, 0, 0.5)));
    EXPECT_EQ(gradient->scale(), 2.5);
    EXPECT_EQ(gradient->angle(), 45.0);
    EXPECT_EQ(gradient->style(), 3);
}

TEST_F(TQDocumentImporterScene, AxesKeepTheStoredLookAndFollowThePreferencesForTheRest)
{
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    // None of these values has a field in the record below. They are set before decoding, because
    // the decoder takes them from the preferences while it builds the axes.
    defaults.setBool(true, QStringLiteral("ShowAxesCones"));
    defaults.setBool(true, QStringLiteral("ShowAxesLabels"));
    defaults.setBool(true, QStringLiteral("FitAxesSnugly"));
    defaults.setDouble(12.5, QStringLiteral("AxesInsetAmount"));
    defaults.setDouble(1.75, QStringLiteral("AxesShaftLengthFactor"));
    defaults.setDouble(0.35, QStringLiteral("AxesWidthFactor"));
    defaults.setString(QStringLiteral("Verdana"), QStringLiteral("AxesFontName"));
    defaults.setDouble(17, QStringLiteral("AxesFontSize"));
    defaults.setInteger(2, QStringLiteral("AxialVectorType"));
    defaults.setInteger(5, QStringLiteral("AxialVectorPosition"));

    // Holds what a document decides for itself: whether the axes show, their three colours and
    // their reflectivity.
    const QByteArray record = Writer()
                                  .addBool("SHOW", true)
                                  .addLegacyColor("XCOL", ColorRec(1, 0, 0, 1))
                                  .addLegacyColor("YCOL", ColorRec(0, 1, 0, 1))
                                  .addLegacyColor("ZCOL", ColorRec(0, 0, 1, 1))
                                  .addReflectivity("REFL", reflectivityRecMake(0.1, 0.2, 0.3, 40))
                                  .data();
    const auto axes = TQDocumentImporter::decodeAxesWithData(QByteArrayView(record));
    EXPECT_TRUE(axes->show());
    EXPECT_THAT(axes->xColorRec(), ColorEq(ColorRec(1, 0, 0, 1)));
    EXPECT_THAT(axes->yColorRec(), ColorEq(ColorRec(0, 1, 0, 1)));
    EXPECT_THAT(axes->zColorRec(), ColorEq(ColorRec(0, 0, 1, 1)));
    // The stored reflectivity wins; the last check of this test shows what is used without one.
    EXPECT_THAT(axes->reflectivity()->reflectivityRec(), ReflectivityEq(reflectivityRecMake(0.1, 0.2, 0.3, 40)));
    EXPECT_TRUE(axes->showCones());
    EXPECT_TRUE(axes->showLabels());
    EXPECT_TRUE(axes->fitSnugly());
    EXPECT_EQ(axes->insetAmount(), 12.5);
    EXPECT_EQ(axes->shaftLengthFactor(), 1.75);
    EXPECT_EQ(axes->widthFactor(), 0.35);
    EXPECT_EQ(axes->fontName(), QStringLiteral("Verdana"));
    EXPECT_EQ(axes->fontSize(), 17.0);
    // The type arrives as it was set, unlike the position below.
    EXPECT_EQ(axes->type(), 2);
    // The preference was set to 5 but the axes report 4, so the position is not passed through
    // unchanged.
    EXPECT_EQ(axes->position(), 4);

    // The temporary bytes live until the end of this statement, which covers the decoding. An
    // empty record is still a record, so axes come back: hidden, in opaque black and with the
    // class's default reflectivity.
    const auto bare = TQDocumentImporter::decodeAxesWithData(QByteArrayView(Writer().data()));
    EXPECT_FALSE(bare->show());
    EXPECT_THAT(bare->xColorRec(), ColorEq(ColorRec(0, 0, 0, 1)));
    EXPECT_THAT(bare->reflectivity()->reflectivityRec(), ReflectivityEq(TQCrystalAxes::defaultReflectivityRec()));
}

TEST_F(TQDocumentImporterScene, CellFramesAreReadWithOrWithoutColours)
{
    // No record gives no frame, whereas the empty record further down gives a frame with default
    // values.
    EXPECT_EQ(TQDocumentImporter::decodeCellFrameWithData(std::nullopt), nullptr);
    const QByteArray record = Writer()
                                  .addBool("SHOW", true)
                                  .addBool("SNG?", true)
                                  .addInt32("STYL", 2)
                                  .addBool("OVL?", true)
                                  .addBool("EFE?", true)
                                  .addBool("*LBL", true)
                                  .addDouble("WDTH", 1.5)
                                  .addLegacyColor("LCol", ColorRec(1, 0, 0, 1))
                                  .addBool("FIL?", true)
                                  .addLegacyColor("FCol", ColorRec(0, 0, 1, 1))
                                  .addDouble("FOpc", 0.4)
                                  .data();
    const auto frame = TQDocumentImporter::decodeCellFrameWithData(QByteArrayView(record));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->show());
    EXPECT_TRUE(frame->single());
    EXPECT_EQ(frame->style(), 2);
    EXPECT_TRUE(frame->useOverlapCorrection());
    EXPECT_TRUE(frame->emphasizeFrontEdges());
    EXPECT_TRUE(frame->showLabels());
    EXPECT_EQ(frame->lineWidth(), 1.5);
    // Frame colours are QColor values, not ColorRec as for the axes, so they are compared
    // directly.
    EXPECT_EQ(frame->lineColor(), QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_TRUE(frame->fillFaces());
    EXPECT_EQ(frame->faceColor(), QColor::fromRgbF(0, 0, 1, 1));
    EXPECT_EQ(frame->faceOpacity(), 0.4);

    const auto bare = TQDocumentImporter::decodeCellFrameWithData(QByteArrayView(Writer().data()));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->show());
    // A missing colour becomes an invalid QColor and not black, so a caller can tell that none was
    // stored.
    EXPECT_FALSE(bare->lineColor().isValid());
    EXPECT_FALSE(bare->faceColor().isValid());
    EXPECT_EQ(bare->lineWidth(), 0.0);
}

// Compares row by row and names the row in the message. The checks do not stop at a failure, so
// one run reports all the rows that differ.
void expectRotation(const IntMatrixRec &actual, const IntMatrixRec &expected)
{
    for (int row = 0; row < 3; ++row)
        EXPECT_THAT(actual.row[row], IntVectorEq(expected.row[row])) << "row " << row;
}

// Builds one operator as the decoder expects it: nine 32-bit integers row by row, then three
// doubles, 9 * 4 + 3 * 8 = 60 bytes.
QByteArray operatorBytes(const IntMatrixRec &rotation, const VectorRec &translation)
{
    QByteArray bytes;
    for (int row = 0; row < 3; ++row) {
        // The cast keeps the bit pattern of negative entries: -1 is written as 0xFFFFFFFF and has
        // to be read back as -1.
        for (int column = 0; column < 3; ++column)
            bytes += Writer::uint32Bytes(std::uint32_t(rotation.m[row][column]));
    }
    for (double value : translation.xyz)
        bytes += Writer::doubleBytes(value);
    return bytes;
}

TEST_F(TQDocumentImporterScene, GeneralPositionsAreReadAsFarAsTheyAreWhole)
{
    const IntMatrixRec identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    // Together with the shift of one half along the second axis, this is a twofold screw rotation
    // about that axis. It brings both negative entries and a fraction into the test.
    const IntMatrixRec screw(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    // A four-byte count followed by two operators of 60 bytes, 124 bytes in all.
    const QByteArray two = Writer::uint32Bytes(2) + operatorBytes(identity, VectorRec()) +
                           operatorBytes(screw, VectorRec(0, 0.5, 0));
    const auto operators = TQDocumentImporter::decodeGepsWithData(QByteArrayView(two));
    ASSERT_EQ(operators->size(), 2u);
    expectRotation(operators->at(0)->rot(), identity);
    EXPECT_THAT(operators->at(0)->trans(), VectorEq(VectorRec(0, 0, 0)));
    // Swapped operators would fail here, as the order of the list has to match the order in the
    // bytes.
    expectRotation(operators->at(1)->rot(), screw);
    EXPECT_THAT(operators->at(1)->trans(), VectorEq(VectorRec(0, 0.5, 0)));

    QByteArray cut = two;
    // Claims over four billion operators. The count must not be relied on for the size of the
    // data: reading goes on only while whole operators remain.
    cut.replace(0, 4, Writer::uint32Bytes(0xFFFFFFFFu));
    // The second operator now has 59 of its 60 bytes and is dropped, while the first is still
    // returned.
    cut.chop(1);
    EXPECT_EQ(TQDocumentImporter::decodeGepsWithData(QByteArrayView(cut))->size(), 1u);
    // A count of zero gives null and not an empty list, the same answer as for no data at all, so
    // callers have to check the pointer before they ask for the size.
    EXPECT_EQ(TQDocumentImporter::decodeGepsWithData(QByteArrayView(Writer::uint32Bytes(0))), nullptr);
    EXPECT_EQ(TQDocumentImporter::decodeGepsWithData(std::nullopt), nullptr);
}

} // namespace
