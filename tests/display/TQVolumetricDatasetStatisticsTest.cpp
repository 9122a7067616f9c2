#include "display/TQVolumetricDataset.h"

#include "platform/TQLog.h"
#include "tests/support/DatasetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A dataset over the box (0,0,0)..(0.2,0.2,0.2) with a 3 x 3 x 3 input grid
// (voxel size 0.1) whose voxel records hold the values.
std::shared_ptr<TQVolumetricDataset> statisticsDatasetWithVoxelValues(const std::vector<float> &values,
                                                                      IntVectorRec counts = IntVectorRec(3, 3, 3))
{
    std::vector<VoxelRec> records;
    for (float value : values)
        records.push_back(voxel(value, true));
    auto dataset = datasetWithVoxels(counts, std::move(records));
    dataset->setNumInputData(counts);
    dataset->setInputPlotRangeMin(vectorRecMake(0, 0, 0));
    dataset->setInputPlotRangeMax(vectorRecMake(0.1 * (counts.x - 1), 0.1 * (counts.y - 1), 0.1 * (counts.z - 1)));
    dataset->setInputDataRange(RangeRec{0.0, 1.0});
    dataset->setThreshold(RangeRec{0.5, 1.0});
    return dataset;
}

std::shared_ptr<TQVolumetricDataset> statisticsDatasetWithInput(std::vector<double> values, RangeRec range)
{
    auto dataset = std::make_shared<TQVolumetricDataset>();
    dataset->setNumInputData(intVectorRecMake(int32_t(values.size()), 1, 1));
    dataset->setInputData(std::move(values));
    dataset->setInputDataRange(range);
    return dataset;
}

TEST(TQVolumetricDatasetStatistics, FilledVolumeAndAreaOfInsideVoxels)
{
    // Only the centre of the 3 x 3 x 3 grid is inside: all six faces exposed.
    std::vector<float> values(27, 0.0f);
    values[13] = 1.0f;
    auto centre = statisticsDatasetWithVoxelValues(values);
    EXPECT_NEAR(centre->filledVolumeForCellVolume(1000.0), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(centre->surfaceAreaForCellVolume(1000.0), 0.0);

    // A voxel at the grid's corner faces three neighbours (the rest is beyond
    // the grid); one in the middle of an edge faces four, two on one axis;
    // the middle voxel of a column along z faces four on two axes.
    struct Case {
        std::vector<int> inside;
        double weights;
    };
    const std::vector<Case> cases = {{{0}, 1.5879}, {{9}, 8.0 / 3.0}, {{12, 13, 14}, 0.0}};
    for (const Case &c : cases) {
        std::vector<float> grid(27, 0.0f);
        for (int n : c.inside)
            grid[size_t(n)] = 1.0f;
        EXPECT_NEAR(statisticsDatasetWithVoxelValues(grid)->surfaceAreaForCellVolume(1000.0), c.weights, 1e-12);
    }

    // A whole face of the grid inside: the edge of the grid is covered, so a
    // voxel of that face sees one exposed face (its inner neighbour).
    std::vector<float> layer(27, 0.0f);
    for (int n = 0; n < 9; ++n)
        layer[size_t(n)] = 1.0f;
    auto face = statisticsDatasetWithVoxelValues(layer);
    EXPECT_NEAR(face->surfaceAreaForCellVolume(1000.0), 9 * 0.894, 1e-12);
}

TEST(TQVolumetricDatasetStatistics, HistogramBinsOverTheAdjustedRange)
{
    auto dataset = statisticsDatasetWithInput({0.0, 0.5, 1.0, 1.0}, RangeRec{0.0, 1.0});
    const std::vector<int64_t> bins = dataset->histogramDataWithBins(101);
    ASSERT_EQ(bins.size(), 101u);
    EXPECT_EQ(bins[0], 1);
    EXPECT_EQ(bins[50], 1);
    EXPECT_EQ(bins[100], 2);
    const std::vector<QPointF> points = dataset->histogram();
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points[100], QPointF(100, 2));

    // A value below the range is logged and left out.
    QStringList log;
    const auto previous = TQLog::setProcessLogSink([&](const QString &line) { log << line; });
    auto below = statisticsDatasetWithInput({-1.0, 0.5}, RangeRec{0.0, 1.0});
    const std::vector<int64_t> counted = below->histogramDataWithBins(11);
    TQLog::setProcessLogSink(previous);
    EXPECT_EQ(counted[5], 1);
    int64_t total = 0;
    for (int64_t c : counted)
        total += c;
    EXPECT_EQ(total, 1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("HELP! at i = 0; datum = -1.000000; iBin=-10")));
}

TEST(TQVolumetricDatasetStatistics, ModeIsTheFullestBinOnTheRangeTheBinsCover)
{
    struct Case {
        const char *name;
        std::vector<double> values;
        RangeRec range;
        bool absolute;
        double mode;
    };
    const std::vector<Case> cases = {
        {"top bin", {0.0, 100.0, 100.0}, {0.0, 100.0}, false, 100.0},
        {"middle bin", {0.0, 50.0, 50.0, 100.0}, {0.0, 100.0}, false, 50.0},
        // Absolute values: the bins cover (0, 6), not the stored (-2, 6).
        {"absolute", {-2.0, 3.0, -3.0, 6.0}, {-2.0, 6.0}, true, 3.0},
        // No width: every bin empty, and bin 50 of a zero-width range.
        {"constant", {4.0, 4.0}, {4.0, 4.0}, false, 4.0},
    };
    const auto previous = TQLog::setProcessLogSink([](const QString &) {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dataset = statisticsDatasetWithInput(c.values, c.range);
        dataset->setShowAbsoluteValues(c.absolute);
        EXPECT_NEAR(dataset->mode(), c.mode, 1e-12);
    }
    TQLog::setProcessLogSink(previous);
}

TEST(TQVolumetricDatasetStatistics, MedianAndMid)
{
    auto dataset = statisticsDatasetWithInput({3.0, 1.0, 2.0, 4.0}, RangeRec{1.0, 4.0});
    EXPECT_EQ(dataset->median(), std::optional<double>(3.0));
    EXPECT_DOUBLE_EQ(dataset->mid(), 2.5);

    TQVolumetricDataset empty;
    EXPECT_FALSE(empty.median().has_value());
    // Dimensions without values are no data either.
    empty.setNumInputData(intVectorRecMake(2, 2, 2));
    EXPECT_FALSE(empty.median().has_value());
}

class TQVolumetricDatasetColorScale : public DatasetDefaultsTest
{
};

TEST_F(TQVolumetricDatasetColorScale, EffectiveScaleKeepsTheBandAndClearsTheRest)
{
    auto dataset = TQVolumetricDataset::create();
    dataset->setThreshold(RangeRec{0.25, 0.75});
    dataset->setOpacity(0.5);
    const auto colors = dataset->effectiveColorScale();
    ASSERT_TRUE(colors.has_value());
    const std::optional<QImage> image = TQVolumetricDataset::gradientImageWithIndex(dataset->colorScale() - 1);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(int(colors->size()), image->width());
    EXPECT_EQ(colors->front().alphaF(), 0.0f);
    EXPECT_EQ(colors->back().alphaF(), 0.0f);
    const size_t middle = colors->size() / 2;
    EXPECT_NEAR((*colors)[middle].alphaF(), 0.5, 1e-3);
    // Remapped: the band's lower end takes the scale's first colour.
    const size_t lowerEnd = size_t(std::ceil(0.25 * double(colors->size() - 1)));
    EXPECT_EQ((*colors)[lowerEnd].rgb(), image->pixelColor(0, 0).rgb());

    dataset->setShowSaturation(true);
    const auto saturated = dataset->effectiveColorScale();
    ASSERT_TRUE(saturated.has_value());
    EXPECT_EQ(saturated->front(), *dataset->minThresholdColor());
    EXPECT_EQ(saturated->back(), *dataset->maxThresholdColor());
}

TEST_F(TQVolumetricDatasetColorScale, EqualThresholdsGiveTheColourAtTheBand)
{
    auto dataset = TQVolumetricDataset::create();
    dataset->setThreshold(RangeRec{0.0, 0.0});
    const auto colors = dataset->effectiveColorScale();
    ASSERT_TRUE(colors.has_value());
    const std::optional<QImage> image = TQVolumetricDataset::gradientImageWithIndex(dataset->colorScale() - 1);
    EXPECT_EQ(colors->front().rgb(), image->pixelColor(0, 0).rgb());
    EXPECT_EQ((*colors)[1].alphaF(), 0.0f);
}

TEST_F(TQVolumetricDatasetColorScale, MissingScaleImageGivesNoScaleAndNoBar)
{
    auto dataset = TQVolumetricDataset::create();
    dataset->setColorScale(16);
    EXPECT_FALSE(dataset->effectiveColorScale().has_value());
    EXPECT_FALSE(dataset->minThresholdColor().has_value());
    EXPECT_FALSE(dataset->effectiveColorBarWithSize(100, 10).has_value());
}

TEST(TQVolumetricDatasetColorBar, TwoLinesPerPixelOverTheColoursLeavingClearOnesOut)
{
    std::vector<QColor> colors(1024, QColor(Qt::red));
    for (size_t n = 0; n < 512; ++n)
        colors[n] = QColor(0, 0, 0, 0);
    colors.back() = QColor(Qt::blue);
    const std::optional<QImage> bar = TQVolumetricDataset::colorBarWithColors_size(colors, 600, 8);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->size(), QSize(600, 8));
    EXPECT_EQ(bar->pixelColor(100, 4).alpha(), 0);
    EXPECT_EQ(bar->pixelColor(450, 4).rgb(), QColor(Qt::red).rgb());
    // The last lines take the last colours; nothing reads beyond them.
    EXPECT_EQ(bar->pixelColor(599, 4).alpha(), 255);
    EXPECT_FALSE(TQVolumetricDataset::colorBarWithColors_size(std::nullopt, 600, 8).has_value());
}

} // namespace
