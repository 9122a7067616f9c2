#include "display/TQVolumetricDataset.h"

#include "foundation/RecordConversions.h"
#include "foundation/TQCalibratedRGBColor.h"
#include "platform/TQKeyedArchiver.h"
#include "platform/TQKeyedUnarchiver.h"
#include "platform/TQLog.h"
#include "tests/support/DatasetTestSupport.h"
#include "tests/support/RecordMatchers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// Expected colours go through the record conversion because QColor equality compares the colour
// spec and the stored channel values, so a colour that only looks the same may still compare
// unequal.
QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return colorFromColorRec(colorRecMake(red, green, blue, alpha));
}

// Compares field by field with exact float equality, which suits values that are stored and read
// back but never recomputed. A NaN value would never match.
bool sameVoxel(const VoxelRec &a, const VoxelRec &b)
{
    return a.value == b.value && a.visible == b.visible && a.selected == b.selected;
}

// A dataset with every archived field away from its initial value and small
// grids of both kinds.
std::shared_ptr<TQVolumetricDataset> populatedDataset()
{
    // The six values must match 1 x 2 x 3 = 6 cells, since an input block that does not fit its
    // dimensions is dropped on decoding. The range is the smallest and largest of the values.
    auto dataset = TQVolumetricDataset::createWithInputData_numInputData_dataRange(
        {-1.5, 0.25, 2.0, 3.75, 4.0, 5.5}, intVectorRecMake(1, 2, 3), rangeRecMake(-1.5, 5.5));
    dataset->setTitle(QStringLiteral("Electron density"));
    dataset->setVisible(false);
    dataset->setVoxelType(VoxelDataTypeBinary);
    dataset->setDisplayMode(DatasetDisplayModeIsosurfaceColour);
    dataset->setColorScale(7);
    dataset->setRemapColorScale(false);
    dataset->setShowAbsoluteValues(true);
    dataset->setShowSaturation(true);
    dataset->setLockDataRange(true);
    // The half alpha makes a lost alpha channel show up in the comparisons.
    dataset->setMinSurfaceColor(rgb(0.25, 0.5, 0.75, 0.5));
    // Having no colour here covers the optional case in copies and archives. The dictionary test
    // relies on it too, because it expects the key for this colour to be missing.
    dataset->setMaxSurfaceColor(std::nullopt);
    dataset->setTruncationColor(rgb(0.0, 0.125, 1.0));
    dataset->setThreshold(rangeRecMake(0.125, 0.875));
    dataset->setPointSize(3.5);
    dataset->setOpacity(0.625);
    dataset->setInputPlotRangeMin(vectorRecMake(0.1, 0.2, 0.3));
    dataset->setInputPlotRangeMax(vectorRecMake(0.9, 1.2, 1.5));
    // Four records follow for 2 x 1 x 2 = 4 voxels. Change both together, or the decoded dataset
    // comes back without voxels.
    dataset->setNumVoxels(intVectorRecMake(2, 1, 2));
    dataset->setVoxels({voxel(1.0f, true), voxel(-2.5f, false, true), voxel(0.0f, true, true), voxel(7.25f, false)});
    dataset->setPlotRangeMin(vectorRecMake(-1.0, -2.0, -3.0));
    dataset->setPlotRangeMax(vectorRecMake(1.0, 2.0, 3.0));
    dataset->setShowExpandedView(false);
    return dataset;
}

// Copy and archive tests notice a lost field only if it is compared here and populatedDataset
// gives it a value that differs from the initial one. Extend both when the dataset gains an
// archived field.
void expectSameArchivedFields(const TQVolumetricDataset &a, const TQVolumetricDataset &b)
{
    EXPECT_EQ(a.title(), b.title());
    EXPECT_EQ(a.visible(), b.visible());
    EXPECT_EQ(a.voxelType(), b.voxelType());
    EXPECT_EQ(a.displayMode(), b.displayMode());
    EXPECT_EQ(a.colorScale(), b.colorScale());
    EXPECT_EQ(a.remapColorScale(), b.remapColorScale());
    EXPECT_EQ(a.showAbsoluteValues(), b.showAbsoluteValues());
    EXPECT_EQ(a.showSaturation(), b.showSaturation());
    EXPECT_EQ(a.lockDataRange(), b.lockDataRange());
    EXPECT_EQ(a.minSurfaceColor(), b.minSurfaceColor());
    EXPECT_EQ(a.maxSurfaceColor(), b.maxSurfaceColor());
    EXPECT_EQ(a.truncationColor(), b.truncationColor());
    EXPECT_EQ(a.threshold().min, b.threshold().min);
    EXPECT_EQ(a.threshold().max, b.threshold().max);
    EXPECT_EQ(a.pointSize(), b.pointSize());
    EXPECT_EQ(a.opacity(), b.opacity());
    EXPECT_THAT(a.numInputData(), IntVectorEq(b.numInputData()));
    EXPECT_EQ(a.inputDataRange().min, b.inputDataRange().min);
    EXPECT_EQ(a.inputDataRange().max, b.inputDataRange().max);
    EXPECT_EQ(a.inputData(), b.inputData());
    EXPECT_THAT(a.inputPlotRangeMin(), VectorEq(b.inputPlotRangeMin()));
    EXPECT_THAT(a.inputPlotRangeMax(), VectorEq(b.inputPlotRangeMax()));
    EXPECT_THAT(a.numVoxels(), IntVectorEq(b.numVoxels()));
    // A fatal check, so the loop below cannot index past the end of the shorter vector. It leaves
    // only this helper: the caller carries on, and the comparisons after the loop are skipped.
    ASSERT_EQ(a.voxels().size(), b.voxels().size());
    for (size_t n = 0; n < a.voxels().size(); ++n)
        EXPECT_TRUE(sameVoxel(a.voxels()[n], b.voxels()[n])) << "voxel " << n;
    EXPECT_THAT(a.plotRangeMin(), VectorEq(b.plotRangeMin()));
    EXPECT_THAT(a.plotRangeMax(), VectorEq(b.plotRangeMax()));
    EXPECT_EQ(a.showExpandedView(), b.showExpandedView());
}

// Encodes and decodes in memory. The result can be null when decoding fails, so callers assert on
// it before using it.
std::shared_ptr<TQVolumetricDataset> roundTrip(const std::shared_ptr<TQVolumetricDataset> &dataset)
{
    const QByteArray archive = TQKeyedArchiver::archivedDataWithRootObject(dataset);
    QString error;
    auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQVolumetricDataset>(
        archive, TQVolumetricDataset::codingClasses(), &error);
    // EXPECT is needed here because the fatal ASSERT macros only work in functions that return
    // void.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return decoded;
}

using TQVolumetricDatasetDefaults = DatasetDefaultsTest;

TEST_F(TQVolumetricDatasetDefaults, NewDatasetTakesTheFactoryValues)
{
    const auto dataset = TQVolumetricDataset::create();
    EXPECT_EQ(dataset->title(), QStringLiteral("Volumetric Data"));
    EXPECT_TRUE(dataset->visible());
    EXPECT_EQ(dataset->voxelType(), 2);
    EXPECT_EQ(dataset->displayMode(), 1);
    EXPECT_EQ(dataset->colorScale(), 2);
    // The stored colour scale counts from one while the gradient images count from zero, so scale
    // 2 is image index 1.
    EXPECT_EQ(TQVolumetricDataset::gradientImageNameWithIndex(dataset->colorScale() - 1),
              QStringLiteral("TQGradientSpectrum"));
    EXPECT_TRUE(dataset->remapColorScale());
    EXPECT_FALSE(dataset->showAbsoluteValues());
    EXPECT_FALSE(dataset->showSaturation());
    EXPECT_FALSE(dataset->lockDataRange());
    EXPECT_EQ(dataset->threshold().min, 0.0);
    EXPECT_EQ(dataset->threshold().max, 1.0);
    EXPECT_EQ(dataset->pointSize(), 8.0);
    EXPECT_EQ(dataset->opacity(), 1.0);
    EXPECT_EQ(dataset->minSurfaceColor(), rgb(1, 1, 0));
    EXPECT_EQ(dataset->maxSurfaceColor(), rgb(1, 0, 0));
    EXPECT_EQ(dataset->truncationColor(), rgb(1, 1, 1));
    EXPECT_THAT(dataset->inputPlotRangeMin(), VectorEq(vectorRecMake(0, 0, 0)));
    EXPECT_THAT(dataset->inputPlotRangeMax(), VectorEq(vectorRecMake(1, 1, 1)));
    // The plot range of the voxels starts as an empty box at the origin, unlike the input plot
    // range above, which starts as the unit box.
    EXPECT_THAT(dataset->plotRangeMin(), VectorEq(vectorRecMake(0, 0, 0)));
    EXPECT_THAT(dataset->plotRangeMax(), VectorEq(vectorRecMake(0, 0, 0)));
    EXPECT_TRUE(dataset->showExpandedView());
    EXPECT_TRUE(dataset->inputData().empty());
    EXPECT_TRUE(dataset->voxels().empty());
    EXPECT_FALSE(dataset->needsCompleting());
}

TEST_F(TQVolumetricDatasetDefaults, NewDatasetReadsTheUsersSettings)
{
    // The defaults object is shared, and the dataset takes its values from it on creation, so
    // every setting has to be in place before the create call below.
    TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
    defaults.setInteger(4, QStringLiteral("VolumeDisplayMode"));
    // The highest scale that has an image: 15 - 1 = 14 is the last of the 15 gradient indices.
    defaults.setInteger(15, QStringLiteral("VolumeColorScale"));
    defaults.setBool(true, QStringLiteral("VolumeShowSaturation"));
    // Only the lower threshold is stored, so the upper one must still come from the factory value
    // of 1.0.
    defaults.setDouble(0.3, QStringLiteral("VolumeMinThreshold"));
    defaults.setDouble(2.5, QStringLiteral("VolumePointSize"));
    defaults.setData(TQCalibratedRGBColor::archivedDataWithColorRec(colorRecMake(0, 0.5, 1, 1)),
                     QStringLiteral("VolumeMaxSurfaceColor"));
    // Data that is no colour archive gives no colour.
    defaults.setData(QByteArray("not an archive"), QStringLiteral("VolumeTruncationColor"));

    const auto dataset = TQVolumetricDataset::create();
    EXPECT_EQ(dataset->displayMode(), 4);
    EXPECT_EQ(dataset->colorScale(), 15);
    EXPECT_TRUE(dataset->showSaturation());
    EXPECT_EQ(dataset->threshold().min, 0.3);
    EXPECT_EQ(dataset->threshold().max, 1.0);
    EXPECT_EQ(dataset->pointSize(), 2.5);
    EXPECT_EQ(dataset->maxSurfaceColor(), rgb(0, 0.5, 1));
    // Unreadable data does not fall back to the factory white, which is what an unset key gives.
    EXPECT_FALSE(dataset->truncationColor().has_value());
}

TEST_F(TQVolumetricDatasetDefaults, InputDataInitialiserAdoptsTheBufferWithoutCopying)
{
    std::vector<double> values = {1.0, 2.0, 3.0};
    // The address is taken before the move. Moving a vector hands over its heap buffer, so finding
    // the same address in the dataset proves that no copy was made on the way.
    const double *storage = values.data();
    const auto dataset = TQVolumetricDataset::createWithInputData_numInputData_dataRange(
        std::move(values), intVectorRecMake(1, 1, 3), rangeRecMake(1.0, 3.0));
    EXPECT_EQ(dataset->inputData().data(), storage);
    // The grid count is the product of the dimensions, 1 x 1 x 3 = 3.
    EXPECT_EQ(dataset->inputGridCount(), 3);
    EXPECT_EQ(dataset->inputDataRange().max, 3.0);
    EXPECT_TRUE(dataset->voxels().empty());
    EXPECT_EQ(dataset->colorScale(), 2); // the rest as init gives it
}

TEST(TQVolumetricDataset, DictionaryHoldsTheSettingsUnderTheFactoryKeys)
{
    const auto dataset = populatedDataset();
    const QVariantMap settings = dataset->dictionary();
    // The keys are compared as lists, so order matters. QVariantMap returns its keys sorted, and
    // the factory keys have to arrive in the same order.
    QStringList factoryKeys = TQVolumetricDataset::factoryDefaults().keys();
    factoryKeys.removeOne(QStringLiteral("VolumeMaxSurfaceColor")); // the dataset has none
    EXPECT_EQ(settings.keys(), factoryKeys);
    EXPECT_EQ(settings.value(QStringLiteral("VolumeDisplayMode")).toInt(), 5);
    EXPECT_EQ(settings.value(QStringLiteral("VolumeColorScale")).toInt(), 7);
    EXPECT_EQ(settings.value(QStringLiteral("VolumeRemapColorScale")).toBool(), false);
    EXPECT_EQ(settings.value(QStringLiteral("VolumeMaxThreshold")).toDouble(), 0.875);
    EXPECT_EQ(settings.value(QStringLiteral("VolumePointSize")).toDouble(), 3.5);
    // Colours are held in the dictionary as archived bytes, not as QColor values, so they have to
    // be decoded before they can be compared.
    const std::optional<ColorRec> color = TQCalibratedRGBColor::colorRecFromArchivedData(
        settings.value(QStringLiteral("VolumeTruncationColor")).toByteArray());
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(colorFromColorRec(*color), rgb(0.0, 0.125, 1.0));
}

TEST(TQVolumetricDataset, CopyOwnsItsBuffersAndEveryField)
{
    // Records the drawing volumes in the order they are built, so it must exist before the first
    // one is requested.
    RecordingVolumeBuilder builder;
    const auto source = populatedDataset();
    // Gives the source its own volume, the first one recorded. The copy's volume can then be told
    // apart as the second.
    source->createGraphicsSurface();
    // Puts the source into its stereo state before copying, so the test can tell whether the saved
    // original colours travel with the copy.
    source->optimizeForRedBlueStereo(false);

    const auto copy = source->copyWithZone();
    source->restoreFromRedBlueStereo();
    // The stereo save slots stay with the source: a restore on the copy
    // changes nothing.
    const std::optional<QColor> copiedMin = copy->minSurfaceColor();
    copy->restoreFromRedBlueStereo();
    EXPECT_EQ(copy->minSurfaceColor(), copiedMin);
    // The copy was made while the source held its stereo colours, and its own restore did nothing,
    // so these two are set by hand before the comparison. The maximum colour is none on both sides
    // and needs no reset.
    copy->setMinSurfaceColor(source->minSurfaceColor());
    copy->setTruncationColor(source->truncationColor());
    expectSameArchivedFields(*copy, *source);

    EXPECT_NE(copy->inputData().data(), source->inputData().data());
    EXPECT_NE(copy->voxels().data(), source->voxels().data());
    // Writing through the copy shows that the buffers are separate: the source keeps the -2.5 that
    // populatedDataset gave its second voxel.
    copy->mutableVoxels()[1].value = 99.0f;
    EXPECT_EQ(source->voxels()[1].value, -2.5f);

    // A copy never shares the drawing side.
    ASSERT_EQ(builder.built.size(), 2u);
    EXPECT_EQ(copy->graphicsVolume(), builder.built[1]);
    EXPECT_NE(copy->graphicsVolume(), source->graphicsVolume());
    EXPECT_TRUE(copy->needsCompleting());
}

TEST(TQVolumetricDataset, ArchiveRoundTripKeepsEveryFieldAndBuildsANewDrawingSide)
{
    RecordingVolumeBuilder builder;
    const auto source = populatedDataset();
    // A missing title must come back as missing, not as an empty string or the factory title.
    source->setTitle(std::nullopt);

    const auto decoded = roundTrip(source);
    ASSERT_TRUE(decoded);
    expectSameArchivedFields(*decoded, *source);
    EXPECT_FALSE(decoded->title().has_value());
    EXPECT_NE(decoded->voxels().data(), source->voxels().data());
    EXPECT_TRUE(decoded->needsCompleting());
    // The source never asked for a drawing surface, so the single recorded volume can only come
    // from decoding.
    ASSERT_EQ(builder.built.size(), 1u);
    EXPECT_EQ(decoded->graphicsVolume(), builder.built[0]);
}

TEST(TQVolumetricDataset, ArchiveOfAGridWithoutItsBufferReadsBackTheSame)
{
    // Declares 40 x 40 x 40 = 64000 input values but holds none, and 27 voxels but holds one.
    // Decoding must keep both sets of dimensions and leave both buffers empty, dropping the lone
    // record instead of keeping part of a grid.
    auto source = std::make_shared<TQVolumetricDataset>();
    source->setNumInputData(intVectorRecMake(40, 40, 40));
    source->setNumVoxels(intVectorRecMake(3, 3, 3));
    source->setVoxels({voxel(1, true)}); // does not match its dimensions

    const auto decoded = roundTrip(source);
    ASSERT_TRUE(decoded);
    EXPECT_THAT(decoded->numInputData(), IntVectorEq(intVectorRecMake(40, 40, 40)));
    EXPECT_TRUE(decoded->inputData().empty());
    EXPECT_THAT(decoded->numVoxels(), IntVectorEq(intVectorRecMake(3, 3, 3)));
    EXPECT_TRUE(decoded->voxels().empty());
}

// Writes the dataset's grid keys with blocks that do not fit their dimensions.
class DamagedDatasetArchive : public TQCodingObject
{
public:
    // Borrowing the dataset's class name makes the unarchiver build a TQVolumetricDataset from the
    // keys written below.
    QString codingClassName() const override { return TQVolumetricDataset::staticCodingClassName(); }
    void encodeWithCoder(TQKeyedArchiver &coder) const override
    {
        coder.encodeString(QStringLiteral("damaged"), QStringLiteral("title"));
        // One dimension is used on all three axes, so the cell count is its cube: dimension 2
        // means 8 cells.
        for (const char *key : {"numInputDataX", "numInputDataY", "numInputDataZ"})
            coder.encodeInt32(inputDimension, QString::fromLatin1(key));
        coder.encodeData(QByteArray(inputBytes, '\x01'), QStringLiteral("inputData"));
        for (const char *key : {"numVoxelsX", "numVoxelsY", "numVoxelsZ"})
            coder.encodeInt32(voxelDimension, QString::fromLatin1(key));
        coder.encodeData(QByteArray(voxelBytes, '\x01'), QStringLiteral("voxels"));
    }
    // Stays empty because the archive is decoded as a TQVolumetricDataset, so this class is only
    // ever written.
    void initWithCoder(TQKeyedUnarchiver &) override {}

    int inputDimension = 0;
    int inputBytes = 0;
    int voxelDimension = 0;
    int voxelBytes = 0;
};

TEST(TQVolumetricDataset, ArchivedBlocksThatDoNotFitTheirDimensionsLeaveTheGridEmpty)
{
    struct Case {
        const char *name;
        int inputDimension, inputBytes, voxelDimension, voxelBytes;
        bool inputKept, voxelsKept;
    };
    // A cell takes 8 bytes in either grid, so dimension 2 needs 2 x 2 x 2 x 8 = 64 bytes, and 63
    // or 65 must be refused. Dimension 1000 would need 8,000,000,000 bytes against the 16 given.
    // The cube of 65536 is 2^48, which wraps to 0 in 32 bits, so the size check needs wider
    // arithmetic.
    const Case cases[] = {
        {"both fit", 2, 64, 1, 8, true, true},
        {"input block short of a huge grid", 1000, 16, 1, 8, false, true},
        {"input block one byte long", 2, 65, 1, 8, false, true},
        {"voxel block short", 2, 64, 2, 63, true, false},
        {"negative dimensions", -2, 64, -1, 8, false, false},
        {"dimensions overflowing 32 bits", 2000, 64, 65536, 8, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto archive = std::make_shared<DamagedDatasetArchive>();
        archive->inputDimension = c.inputDimension;
        archive->inputBytes = c.inputBytes;
        archive->voxelDimension = c.voxelDimension;
        archive->voxelBytes = c.voxelBytes;
        QStringList log;
        // The sink holds the log list by reference. The previous sink goes back before the first
        // ASSERT, because a failed ASSERT leaves the test and would otherwise leave a sink
        // pointing at a destroyed list.
        const TQLog::Sink previous = TQLog::setProcessLogSink([&](const QString &line) { log << line; });
        const auto decoded = TQKeyedUnarchiver::unarchivedObjectOfClass<TQVolumetricDataset>(
            TQKeyedArchiver::archivedDataWithRootObject(archive), TQVolumetricDataset::codingClasses());
        TQLog::setProcessLogSink(previous);

        ASSERT_TRUE(decoded);
        // The title shows that a refused block does not stop the rest of the dataset from being
        // read.
        EXPECT_EQ(decoded->title(), QStringLiteral("damaged"));
        EXPECT_EQ(decoded->inputData().size(), c.inputKept ? size_t(c.inputBytes / 8) : 0u);
        EXPECT_EQ(decoded->voxels().size(), c.voxelsKept ? size_t(c.voxelBytes / 8) : 0u);
        // Each refused block logs one line, so the cases with negative or overflowing dimensions
        // expect two.
        const int expectedLines = (c.inputKept ? 0 : 1) + (c.voxelsKept ? 0 : 1);
        EXPECT_EQ(log.size(), expectedLines) << log.join(QLatin1Char('\n')).toStdString();
        for (const QString &line : log)
            EXPECT_TRUE(line.startsWith(QStringLiteral("TQVolumetricDataset: archived"))) << line.toStdString();
    }
}

TEST(TQVolumetricDataset, GradientImagesByIndex)
{
    EXPECT_EQ(TQVolumetricDataset::numGradientImages(), 15);
    EXPECT_FALSE(TQVolumetricDataset::gradientImageWithIndex(-1).has_value());
    // Valid indices run from 0 to 14. Anything outside gives no image instead of being clamped to
    // the nearest one.
    EXPECT_FALSE(TQVolumetricDataset::gradientImageWithIndex(15).has_value());
    EXPECT_EQ(TQVolumetricDataset::gradientImageNameWithIndex(0), QStringLiteral("TQGradientPolar"));
    EXPECT_EQ(TQVolumetricDataset::gradientImageNameWithIndex(14), QStringLiteral("TQGradientHeat"));
    for (int index = 0; index < TQVolumetricDataset::numGradientImages(); ++index) {
        SCOPED_TRACE(index);
        const std::optional<QImage> image = TQVolumetricDataset::gradientImageWithIndex(index);
        ASSERT_TRUE(image.has_value());
        // The renderers read the first 1024 pixels of the top row.
        EXPECT_GE(image->width(), 1024);
    }
    // Greyscale runs from black to white; its reverse the other way.
    const QImage greyscale = *TQVolumetricDataset::gradientImageWithIndex(3);
    EXPECT_EQ(greyscale.pixelColor(0, 0), QColor(0, 0, 0));
    // Pixel 1023 is the last of the 1024 that are read, so the ramp must already have reached
    // white there.
    EXPECT_EQ(greyscale.pixelColor(1023, 0), QColor(255, 255, 255));
    const QImage reverse = *TQVolumetricDataset::gradientImageWithIndex(4);
    EXPECT_EQ(reverse.pixelColor(0, 0), QColor(255, 255, 255));
}

TEST(TQVolumetricDataset, DisplayModeNamesAndFlags)
{
    struct Case {
        int mode;
        const char *name;
        bool gradient, pointSize, opacity;
    };
    // Numbers outside 0 to 5 are accepted by the setter. They show up in the name and switch every
    // flag off, so an unknown mode asks for no gradient, point size or opacity.
    const Case cases[] = {
        {0, "None", false, false, false},
        {1, "Point Cloud (Gradient)", true, true, false},
        {2, "Point Cloud (Colour)", false, true, false},
        {3, "Lattice Plane Projection", false, false, true},
        {4, "Isosurface (Gradient)", true, false, true},
        {5, "Isosurface (Colour)", false, false, true},
        {6, "Unknown display mode (6)", false, false, false},
        {-1, "Unknown display mode (-1)", false, false, false},
    };
    TQVolumetricDataset dataset;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        dataset.setDisplayMode(c.mode);
        EXPECT_EQ(dataset.displayModeString(), QString::fromLatin1(c.name));
        EXPECT_EQ(dataset.usesGradient(), c.gradient);
        EXPECT_EQ(dataset.usesPointSize(), c.pointSize);
        EXPECT_EQ(dataset.usesOpacity(), c.opacity);
    }
}

TEST(TQVolumetricDataset, ThresholdAndPointSizeTexts)
{
    struct Case {
        double min, max;
        const char *text;
    };
    // Percentages have at least one decimal and at most two, so 0.33333 becomes 33.33. When the
    // lower value is not below the upper one, only the lower is shown: 0.5 and 0.2 give 50.0%. A
    // tiny negative such as -0.001% must print as 0.0 without a minus sign.
    const Case cases[] = {
        {0.0, 1.0, "0.0 - 100.0%"},
        {0.125, 0.5, "12.5 - 50.0%"},
        {0.25, 0.25, "25.0%"},
        {0.5, 0.2, "50.0%"},
        {-0.00001, 0.33333, "0.0 - 33.33%"},
    };
    TQVolumetricDataset dataset;
    for (const Case &c : cases) {
        dataset.setThreshold(rangeRecMake(c.min, c.max));
        EXPECT_EQ(dataset.thresholdString(), QString::fromLatin1(c.text)) << c.min << ".." << c.max;
    }
    // Point sizes are shown as whole numbers, rounded to the nearest, so 7.6 reads as 8.
    dataset.setPointSize(7.6);
    EXPECT_EQ(dataset.pointSizeString(), QStringLiteral("8 pt"));
}

TEST(TQVolumetricDataset, RedBlueStereoSwapsTheColoursAndPutsThemBack)
{
    const QColor yellow = rgb(1, 1, 0);
    const QColor red = rgb(1, 0, 0);
    // The truncation colour is deliberately left unset, so the checks below also cover a colour
    // that is none before, during and after the swap.
    TQVolumetricDataset dataset;
    dataset.setMinSurfaceColor(yellow);
    dataset.setMaxSurfaceColor(red);

    // Without a preceding optimize, a restore changes nothing.
    dataset.restoreFromRedBlueStereo();
    EXPECT_EQ(dataset.minSurfaceColor(), yellow);

    dataset.optimizeForRedBlueStereo(false);
    EXPECT_EQ(dataset.maxSurfaceColor(), redBlueAdjustedColor(red, false));
    // Guards the line above, which would also pass if the adjustment handed back its input
    // unchanged.
    EXPECT_NE(dataset.maxSurfaceColor(), red);
    EXPECT_FALSE(dataset.truncationColor().has_value()); // no colour stays none
    dataset.restoreFromRedBlueStereo();
    EXPECT_EQ(dataset.minSurfaceColor(), yellow);
    EXPECT_EQ(dataset.maxSurfaceColor(), red);
    EXPECT_FALSE(dataset.truncationColor().has_value());

    // Starts again from the restored colours, so the grey is worked out from pure red and not from
    // the colour adjusted earlier.
    dataset.optimizeForRedBlueStereo(true);
    const ColorRec grey = colorRecFromColor(*dataset.maxSurfaceColor());
    // With the flag set, pure red becomes a grey of 0.3 in each channel. The tolerance allows for
    // QColor storing channels as 16-bit integers, in steps of about 0.000015.
    EXPECT_NEAR(grey.red, 0.3, 1e-4);
    EXPECT_NEAR(grey.green, 0.3, 1e-4);
    EXPECT_NEAR(grey.blue, 0.3, 1e-4);
    dataset.restoreFromRedBlueStereo();
    EXPECT_EQ(dataset.maxSurfaceColor(), red);
}

} // namespace
