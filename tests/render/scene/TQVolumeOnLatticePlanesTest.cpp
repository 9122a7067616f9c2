// A crystal's dataset shown on its lattice plane through the engine's whole
// frame, in both paths: iso-lines where the isosurface at one value meets the
// plane, and the plane coloured by the dataset's values between two.
#include "../TQGLErrorWatch.h"
#include "CellPlanesGridTestScene.h"

#include "display/TQVolumetricDataset.h"
#include "render/scene/TQGraphicsVolume.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace cell_planes_grid_test;

constexpr int kProjectionViewSize = 96;
constexpr int kProjectionVoxels = 8;
// Voxels 2..5 of 8 on every axis hold 1, the rest 0; voxel i stands at i/8,
// so the faces between them lie at 1.5/8 and 5.5/8.
constexpr int kBlockFirst = 2;
constexpr int kBlockLast = 5;

std::shared_ptr<TQVolumetricDataset> projectedBlock(RangeRec threshold)
{
    const int n = kProjectionVoxels;
    auto dataset = TQVolumetricDataset::create();
    std::vector<double> input(std::size_t(n) * n * n);
    std::vector<VoxelRec> voxels(input.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const auto inBlock = [](int index) { return index >= kBlockFirst && index <= kBlockLast; };
                const std::size_t at = std::size_t(k + n * (j + n * i));
                input[at] = inBlock(i) && inBlock(j) && inBlock(k) ? 1.0 : 0.0;
                voxels[at] = VoxelRec{float(input[at]), 1, 0, {0, 0}};
            }
    dataset->setNumInputData(IntVectorRec(n, n, n));
    dataset->setInputData(std::move(input));
    dataset->setNumVoxels(IntVectorRec(n, n, n));
    dataset->setVoxels(std::move(voxels));
    dataset->setInputDataRange({0.0, 1.0});
    dataset->setVoxelType(VoxelDataTypeBinary);
    dataset->setPlotRangeMin(VectorRec(0, 0, 0));
    dataset->setPlotRangeMax(VectorRec(1, 1, 1));
    dataset->setDisplayMode(DatasetDisplayModeLatticePlaneProjection);
    dataset->setThreshold(threshold);
    dataset->setOpacity(1.0);
    dataset->setColorScale(2);
    dataset->setShowSaturation(false);
    return dataset;
}

// The colour of colour scale 2 at t (0..1), as the engine's texture holds it.
Rgba projectionScaleColour(double t)
{
    const std::optional<QImage> image = TQVolumetricDataset::gradientImageWithIndex(1);
    if (!image)
        return {0, 0, 0, 255};
    const int width = std::min(image->width(), 1024);
    const QColor colour = image->pixelColor(int(std::lround(t * (width - 1))), 0);
    return {colour.red(), colour.green(), colour.blue(), 255};
}

// The cell x where the volume's surface triangles cross the plane z = planeZ
// on the line y = rowY: the points the iso-line program draws on that row.
std::vector<double> surfaceCrossingsOfRow(const TQGraphicsVolume &volume, double rowY, double planeZ)
{
    const std::vector<float> vertices = volume.getVertices();
    const std::vector<uint32_t> triples = volume.getIndicesWithTexCoords();
    std::vector<double> crossings;
    const auto point = [&](std::size_t t, int corner) {
        const std::size_t v = triples[3 * (t + std::size_t(corner))];
        return VectorRec(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]);
    };
    for (std::size_t t = 0; t + 2 < triples.size() / 3; t += 3) {
        // The segment where the triangle meets the plane.
        std::vector<VectorRec> ends;
        for (int e = 0; e < 3; ++e) {
            const VectorRec a = point(t, e);
            const VectorRec b = point(t, (e + 1) % 3);
            if ((a.z - planeZ) * (b.z - planeZ) < 0.0) {
                const double f = (planeZ - a.z) / (b.z - a.z);
                ends.push_back(VectorRec(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), planeZ));
            }
        }
        if (ends.size() != 2 || (ends[0].y - rowY) * (ends[1].y - rowY) > 0.0 || ends[0].y == ends[1].y)
            continue;
        const double f = (rowY - ends[0].y) / (ends[1].y - ends[0].y);
        crossings.push_back(ends[0].x + f * (ends[1].x - ends[0].x));
    }
    return crossings;
}

bool isColour(const Rgba &actual, const Rgba &expected, int tolerance)
{
    for (int c = 0; c < 3; ++c) {
        if (std::abs(actual[std::size_t(c)] - expected[std::size_t(c)]) > tolerance)
            return false;
    }
    return true;
}

class VolumeOnLatticePlanes : public ::testing::TestWithParam<int>
{
protected:
    VolumeOnLatticePlanes()
        : scene(GetParam(), kProjectionViewSize, kProjectionViewSize)
    {
        // Seen down c: the (001) plane through the middle faces the viewer.
        crystal = cubicCrystal(scene.plotSpecs, 0.0, 0.0, 0.0);
        crystal->setAtoms(makeObjectArray<TQAtom>({}));
        crystal->setModelType(1);
        lightPlanesFlat(*crystal, *scene.plotSpecs);
        // The cell fills most of the view.
        scene.plotSpecs->setScale(8.0);
        crystal->setLatticePlanes(makeObjectArray<TQLatticePlane>(
            {latticePlane(*crystal, VectorRec(0, 0, 1), 0.5, ColorRec(0.0, 0.0, 0.0, 1.0))}));
        scene.structures = {crystal};
        previousBuilder = TQVolumetricDataset::setGraphicsVolumeBuilder(TQGraphicsVolume::builder());
    }
    ~VolumeOnLatticePlanes() override { TQVolumetricDataset::setGraphicsVolumeBuilder(previousBuilder); }

    void show(const std::shared_ptr<TQVolumetricDataset> &dataset)
    {
        dataset->createGraphicsSurface();
        crystal->setDatasets(makeObjectArray<TQVolumetricDataset>({dataset}));
    }

    // The window x of a cell x on the plane's row through the block's middle.
    double windowX(double cellX) const
    {
        return scene.pixelOfCellPoint(*crystal, VectorRec(cellX, blockMiddle(), 0.5))[0];
    }
    int middleRow() const
    {
        return int(scene.pixelOfCellPoint(*crystal, VectorRec(0.5, blockMiddle(), 0.5))[1]);
    }
    static double blockMiddle() { return 0.5 * (kBlockFirst + kBlockLast) / kProjectionVoxels; }

    Scene scene;
    std::shared_ptr<TQCrystal> crystal;
    TQGraphicsVolumeBuilder previousBuilder;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, VolumeOnLatticePlanes, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return pathName(info.param); });

TEST_P(VolumeOnLatticePlanes, OneThresholdValueDrawsIsoLinesWhereTheSurfaceMeetsThePlane)
{
    auto dataset = projectedBlock({0.5, 0.5});
    dataset->setRemapColorScale(true); // the lines take the top of the scale
    show(dataset);
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const Rgba line = projectionScaleColour(1.0);

    // Where the uploaded surface crosses the plane z = 1/2 on the row through
    // the block's middle, in cell x: two places, one on either side.
    const auto volume = std::dynamic_pointer_cast<TQGraphicsVolume>(dataset->graphicsVolume());
    ASSERT_NE(volume, nullptr);
    const std::vector<double> crossings = surfaceCrossingsOfRow(*volume, blockMiddle(), 0.5);
    ASSERT_FALSE(crossings.empty());
    std::vector<double> expected;
    for (double cellX : crossings)
        expected.push_back(windowX(cellX));
    const auto nearExpected = [&](double x) {
        return std::any_of(expected.begin(), expected.end(), [x](double at) { return std::abs(x - at) <= 2.0; });
    };
    ASSERT_GT(*std::max_element(expected.begin(), expected.end()) - *std::min_element(expected.begin(), expected.end()),
              20.0)
        << "the block spans enough pixels to tell its two sides apart";

    // Along that row the lines show there and nowhere else.
    const int y = middleRow();
    std::vector<int> lineColumns;
    for (int x = int(windowX(0.05)); x <= int(windowX(0.95)); ++x) {
        if (isColour(scene.view.windowPixel(x, y), line, 40))
            lineColumns.push_back(x);
    }
    ASSERT_FALSE(lineColumns.empty());
    for (int x : lineColumns)
        EXPECT_TRUE(nearExpected(x)) << "a line pixel at " << x;
    for (double at : expected) {
        EXPECT_TRUE(std::any_of(lineColumns.begin(), lineColumns.end(),
                                [at](int x) { return std::abs(x - at) <= 2.0; }))
            << "no line near " << at;
    }

    // Below full opacity the lines move to the transparent layers and still show.
    dataset->setOpacity(0.999);
    ASSERT_TRUE(scene.drawFrame());
    EXPECT_TRUE(std::any_of(lineColumns.begin(), lineColumns.end(), [&](int x) {
        return isColour(scene.view.windowPixel(x, y), line, 40);
    }));
}

TEST_P(VolumeOnLatticePlanes, AThresholdRangeColoursThePlaneByTheValuesItCuts)
{
    auto dataset = projectedBlock({0.0, 1.0});
    dataset->setRemapColorScale(false);
    show(dataset);
    TQGLErrorWatch watch;
    ASSERT_TRUE(scene.drawFrame());
    const Rgba inside = projectionScaleColour(1.0);
    const Rgba outside = projectionScaleColour(0.0);
    ASSERT_FALSE(isColour(inside, outside, 60)) << "the scale's ends must differ for the test to mean anything";

    const int y = middleRow();
    const Rgba middle = scene.view.windowPixel(int(windowX(blockMiddle())), y);
    EXPECT_TRUE(isColour(middle, inside, 16)) << middle[0] << " " << middle[1] << " " << middle[2];
    const Rgba beside = scene.view.windowPixel(int(windowX(0.9)), y);
    EXPECT_TRUE(isColour(beside, outside, 16)) << beside[0] << " " << beside[1] << " " << beside[2];

    // A value range that leaves out the block's 1s shows the plane only
    // around the block; there the background shows through.
    dataset->setThreshold({0.0, 0.5});
    ASSERT_TRUE(scene.drawFrame());
    const std::array<double, 3> back{Scene::background.red, Scene::background.green, Scene::background.blue};
    EXPECT_TRUE(isNear(scene.view.windowPixel(int(windowX(blockMiddle())), y), back, 4));
    EXPECT_TRUE(isColour(scene.view.windowPixel(int(windowX(0.9)), y), outside, 16));
}

} // namespace
