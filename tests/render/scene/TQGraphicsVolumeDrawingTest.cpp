// The volume renderer's display modes drawn in both paths, read back at
// pixels computed from the dataset's geometry.
#include "../engine/EnginePassTestSupport.h"
#include "../TQGLErrorWatch.h"
#include "render/engine/TQGLNameRegistry.h"

#include "display/TQVolumetricDataset.h"
#include "foundation/GLMatrix4.h"
#include "foundation/TQReflectivity.h"
#include "render/scene/TQGraphicsVolume.h"
#include "render/scene/TQGraphicsVolumeManager.h"
#include "render/frame/TQViewScene.h"
#include "structure/TQMolecule.h"

#include <QColor>
#include <QImage>

namespace {

constexpr int kViewSize = 32;

// A dataset of n^3 voxels over the box (-1..1) on every axis (voxel size
// 2/(n-1)); value 1 on the inner block of voxels whose indices lie in
// [lo, hi] on every axis, 0 elsewhere; every voxel shown.
std::shared_ptr<TQVolumetricDataset> blockDataset(int32_t n, int32_t lo, int32_t hi, int32_t mode)
{
    auto dataset = TQVolumetricDataset::create();
    std::vector<VoxelRec> voxels(std::size_t(n) * n * n);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k) {
                VoxelRec &voxel = voxels[std::size_t(k + n * (j + n * i))];
                const bool inner = i >= lo && i <= hi && j >= lo && j <= hi && k >= lo && k <= hi;
                voxel.value = inner ? 1.0f : 0.0f;
                voxel.visible = 1;
            }
    std::vector<double> input;
    for (const VoxelRec &voxel : voxels)
        input.push_back(voxel.value);
    dataset->setNumInputData(IntVectorRec(n, n, n));
    dataset->setInputData(std::move(input));
    dataset->setNumVoxels(IntVectorRec(n, n, n));
    dataset->setVoxels(std::move(voxels));
    dataset->setInputDataRange({0.0, 1.0});
    dataset->setInputPlotRangeMin(vectorRecMake(-1, -1, -1));
    dataset->setInputPlotRangeMax(vectorRecMake(1, 1, 1));
    dataset->setPlotRangeMin(vectorRecMake(-1, -1, -1));
    dataset->setPlotRangeMax(vectorRecMake(1, 1, 1));
    dataset->setVoxelType(VoxelDataTypeBinary);
    dataset->setDisplayMode(mode);
    dataset->setThreshold({0.5, 1.0});
    dataset->setOpacity(1.0);
    dataset->setPointSize(6.0);
    dataset->setColorScale(1);
    dataset->setRemapColorScale(false);
    dataset->setMinSurfaceColor(QColor(0, 255, 0));
    dataset->setMaxSurfaceColor(QColor(0, 0, 255));
    dataset->setTruncationColor(QColor(255, 255, 0));
    return dataset;
}

// The colour the transfer-function texture holds at t on colour scale 1.
std::array<int, 4> colourScaleColour(double t)
{
    const std::optional<QImage> image = TQVolumetricDataset::gradientImageWithIndex(0);
    if (!image)
        return {0, 0, 0, 255};
    const QColor colour = image->pixelColor(int(t * (image->width() - 1)), 0);
    return {colour.red(), colour.green(), colour.blue(), 255};
}

class TQVolumeDrawingTest : public EnginePassTest
{
protected:
    void SetUp() override
    {
        TQVolumetricDataset::setGraphicsVolumeBuilder(TQGraphicsVolume::builder());
        start(kViewSize, 1.0);
        // Fractional positions are the view positions: identity orientation,
        // centre at the origin, and a projection that maps -1..1 onto the view.
        structure = TQMolecule::create();
        structure->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
        structure->setPlotCentre(vectorRecMake(0, 0, 0));
        structure->setMaxDim(2.0);
        structure->setSurfReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0.0, 0.0, 1));
        plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-1, 1, -1, 1, -10, 10));
        plotSpecs->setUseAmbientLighting(true);
        plotSpecs->setAmbientIntensity(1.0);
        for (int light = 1; light <= 4; ++light)
            plotSpecs->setUseSpotlight(light, false);
        plotSpecs->setUseDepthFading(false);
        manager = TQViewScene::ofEngine(*engine)->volumeManager();
        ASSERT_NE(manager, nullptr);
        manager->setViewport({double(kViewSize), double(kViewSize)});
    }

    void TearDown() override
    {
        manager.reset();
        structure.reset();
        EnginePassTest::TearDown();
        TQVolumetricDataset::setGraphicsVolumeBuilder(nullptr);
    }

    // Completes and queues the dataset, then draws one pass of it.
    void drawPass(const std::shared_ptr<TQVolumetricDataset> &dataset, bool transparent)
    {
        dataset->createGraphicsSurface();
        dataset->completeVolume(engine);
        manager->clearDrawLists();
        engine->scene()->drawVolumetricDataset_forStructure(dataset, *structure);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        plotSpecs->setTransparent(transparent);
        glBindFramebuffer(GL_FRAMEBUFFER, view->windowFramebuffer());
        manager->drawWithGraphicsEngine(*engine);
    }

    std::shared_ptr<TQMolecule> structure;
    std::shared_ptr<TQGraphicsVolumeManager> manager;
};

const std::array<int, 4> kBackground{0, 0, 0, 0};

TEST_P(TQVolumeDrawingTest, PointCloudsDrawOnePointPerShownVoxelInTheirColour)
{
    TQGLErrorWatch watch;
    // 3^3 voxels at -1, 0, 1: only the centre voxel lies in the threshold window.
    auto single = blockDataset(3, 1, 1, DatasetDisplayModePointCloudColour);
    drawPass(single, false);
    EXPECT_TRUE(colorNear(windowPixel(16, 16), {0, 255, 0, 255}, 8));
    EXPECT_TRUE(colorNear(windowPixel(16 + 6, 16), kBackground, 0));
    EXPECT_TRUE(colorNear(windowPixel(1, 1), kBackground, 0)); // a voxel of value 0, outside the window

    auto gradient = blockDataset(3, 1, 1, DatasetDisplayModePointCloudGradient);
    drawPass(gradient, false);
    EXPECT_TRUE(colorNear(windowPixel(16, 16), colourScaleColour(1.0), 12));
    // Without depth fading the point clouds belong to the opaque pass only.
    drawPass(gradient, true);
    EXPECT_TRUE(colorNear(windowPixel(16, 16), kBackground, 0));
}

TEST_P(TQVolumeDrawingTest, IsosurfacesDrawInTransparentLayersAndLeaveCullingAsFound)
{
    TQGLErrorWatch watch;
    // 5^3 voxels at -1, -0.5, ... 1; the inner 3^3 block is inside the band.
    auto constant = blockDataset(5, 1, 3, DatasetDisplayModeIsosurfaceColour);
    glDisable(GL_CULL_FACE);
    drawPass(constant, false);
    EXPECT_TRUE(colorNear(windowPixel(16, 16), kBackground, 0)) << "isosurfaces are never opaque-pass elements";
    drawPass(constant, true);
    // Faces toward the neighbours below the lower threshold: the minimum colour.
    EXPECT_TRUE(colorNear(windowPixel(16, 16), {0, 255, 0, 255}, 8));
    EXPECT_TRUE(colorNear(windowPixel(1, 1), kBackground, 0));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    auto gradient = blockDataset(5, 1, 3, DatasetDisplayModeIsosurfaceGradient);
    drawPass(gradient, true);
    // Every vertex touches only faces of value-1 points: the top of the scale.
    EXPECT_TRUE(colorNear(windowPixel(16, 16), colourScaleColour(1.0), 12));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_P(TQVolumeDrawingTest, IsosurfacesAreLitByTheSceneLights)
{
    TQGLErrorWatch watch;
    // A quarter ambient, three quarters diffuse, no highlight.
    structure->setSurfReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(0.25, 0.75, 0.0, 1));
    plotSpecs->setUseSpotlight(1, true);
    plotSpecs->setPointIntensity(1, 1.0);
    auto surface = blockDataset(7, 2, 4, DatasetDisplayModeIsosurfaceColour);
    struct Case {
        VectorRec towardsLight;
        int green; // at the middle of the face towards the viewer
        int tolerance;
    };
    // From the viewer the front face takes the full colour; from the side only
    // the ambient quarter.
    const Case cases[] = {{vectorRecMake(0, 0, 1), 255, 12}, {vectorRecMake(1, 0, 0), 64, 24}};
    for (const Case &c : cases) {
        plotSpecs->setLightDirection(1, c.towardsLight);
        drawPass(surface, true);
        const std::array<int, 4> middle = windowPixel(16, 16);
        EXPECT_NEAR(middle[1], c.green, c.tolerance) << "light towards " << c.towardsLight.x;
        EXPECT_EQ(middle[0], 0);
    }
}

TEST_P(TQVolumeDrawingTest, ReadBackGivesTheUploadedSurfaceAndPointCloud)
{
    TQGLErrorWatch watch;
    // The centre voxel of 3^3 alone in the band: a cube of 6 faces, 8 vertices.
    auto dataset = blockDataset(3, 1, 1, DatasetDisplayModePointCloudColour);
    drawPass(dataset, false);
    auto volume = std::dynamic_pointer_cast<TQGraphicsVolume>(dataset->graphicsVolume());
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->getVertices().empty()) << "no surface in a point-cloud mode";
    const std::vector<float> points = volume->getPoints();
    const std::vector<float> intensities = volume->getIntensities();
    ASSERT_EQ(points.size(), 27u * 3);
    ASSERT_EQ(intensities.size(), 27u);
    // Voxel 13 is the centre, at the origin, with the top value.
    EXPECT_EQ(points[39], 0.0f);
    EXPECT_EQ(points[41], 0.0f);
    EXPECT_EQ(intensities[13], 1.0f);
    EXPECT_EQ(points[0], -1.0f);
    EXPECT_EQ(intensities[0], 0.0f);

    dataset->setDisplayMode(DatasetDisplayModeIsosurfaceColour);
    dataset->thresholdChanged();
    const std::vector<float> vertices = volume->getVertices();
    const std::vector<float> normals = volume->getNormals();
    const std::vector<float> values = volume->getTexCoordinates();
    ASSERT_EQ(vertices.size(), 8u * 3);
    ASSERT_EQ(normals.size(), 8u * 3);
    ASSERT_EQ(values.size(), 8u);
    for (std::size_t v = 0; v < 8; ++v) {
        const float *p = &vertices[3 * v];
        const float *n = &normals[3 * v];
        // Every corner of the cube lies off the centre, and its normal, as
        // handed out, points away from the shown voxel.
        EXPECT_GT(p[0] * n[0] + p[1] * n[1] + p[2] * n[2], 0.0f) << v;
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
        EXPECT_EQ(values[v], 1.0f);
    }
    const std::vector<uint32_t> pairs = volume->getIndices();
    const std::vector<uint32_t> triples = volume->getIndicesWithTexCoords();
    ASSERT_EQ(pairs.size(), 36u * 2);
    ASSERT_EQ(triples.size(), 36u * 3);
    for (std::size_t i = 0; i < 36; ++i) {
        EXPECT_EQ(pairs[2 * i], pairs[2 * i + 1]);
        EXPECT_EQ(triples[3 * i], pairs[2 * i]);
        EXPECT_EQ(triples[3 * i + 2], pairs[2 * i]);
        EXPECT_LT(pairs[2 * i], 8u);
    }
}

TEST_P(TQVolumeDrawingTest, SwitchingOversamplingRebuildsWithTheSameEngineAndHandsBackTheOldNames)
{
    TQGLErrorWatch watch;
    engine->deleteGLObjects();
    const std::size_t buffers = engine->glNames().buffersInUse().size();
    const std::size_t arrays = engine->glNames().vertexArraysInUse().size();
    auto dataset = blockDataset(5, 1, 3, DatasetDisplayModePointCloudColour);
    dataset->setVoxelType(VoxelDataTypeDouble);
    drawPass(dataset, false);
    EXPECT_EQ(dataset->oversamplingAmount(), 8) << "5 + 5 + 5 voxels";
    std::weak_ptr<TQGraphicsVolume> first = std::dynamic_pointer_cast<TQGraphicsVolume>(dataset->graphicsVolume());
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->activePrefab(), nullptr) << "a point-cloud mode builds no surface";

    dataset->enableOversampling(false);
    EXPECT_EQ(dataset->oversamplingAmount(), 1);
    EXPECT_FALSE(dataset->needsCompleting());
    const auto second = std::dynamic_pointer_cast<TQGraphicsVolume>(dataset->graphicsVolume());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first.expired()) << "the old volume went with its replacement";
    EXPECT_EQ(second->creator(), engine);
    EXPECT_EQ(second->meshDimensions().x, 5);
    ASSERT_NE(second->activePrefab(), nullptr) << "the surface is built whatever the mode";
    EXPECT_GT(second->activePrefab()->numberOfTriangles(), 0);
    EXPECT_EQ(second->numberOfPoints(), 125);

    // Only the new volume's names stay: its point cloud and its surface.
    manager->clearDrawLists();
    engine->deleteGLObjects();
    EXPECT_EQ(engine->glNames().buffersInUse().size(), buffers + 2 + 5);
    EXPECT_EQ(engine->glNames().vertexArraysInUse().size(), arrays + 2);
}

TEST_P(TQVolumeDrawingTest, NoFreeTextureUnitSkipsTheColourScaleDrawsWithoutAGLError)
{
    std::vector<GLenum> lent;
    while (const std::optional<GLenum> unit = engine->getTextureUnit())
        lent.push_back(*unit);
    ASSERT_EQ(lent.size(), 8u);
    {
        QStringList lines;
        const TQLog::Sink previous = TQLog::setProcessLogSink([&lines](const QString &line) { lines.append(line); });
        drawPass(blockDataset(3, 1, 1, DatasetDisplayModePointCloudGradient), false);
        TQLog::setProcessLogSink(previous);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(colorNear(windowPixel(16, 16), kBackground, 0));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(QStringLiteral("no texture unit")));
    }
    for (GLenum unit : lent)
        engine->releaseTextureUnit(unit);
    TQGLErrorWatch watch;
    drawPass(blockDataset(3, 1, 1, DatasetDisplayModePointCloudGradient), false);
    EXPECT_TRUE(colorNear(windowPixel(16, 16), colourScaleColour(1.0), 12));
}

TEST_P(TQVolumeDrawingTest, EveryGLObjectOfADatasetGoesBackWhenTheDatasetGoes)
{
    TQGLErrorWatch watch;
    engine->deleteGLObjects();
    const std::size_t buffers = engine->glNames().buffersInUse().size();
    const std::size_t arrays = engine->glNames().vertexArraysInUse().size();
    const std::size_t textures = engine->glNames().texturesInUse().size();
    {
        auto dataset = blockDataset(5, 1, 3, DatasetDisplayModeIsosurfaceColour);
        drawPass(dataset, true);
        auto volume = std::dynamic_pointer_cast<TQGraphicsVolume>(dataset->graphicsVolume());
        ASSERT_NE(volume, nullptr);
        ASSERT_NE(volume->glTexture(), 0u);
        ASSERT_GT(volume->activePrefab()->numberOfTriangles(), 0);
        // Point cloud: one array and two buffers; section: one array and five buffers.
        EXPECT_EQ(engine->glNames().buffersInUse().size(), buffers + 7);
        EXPECT_EQ(engine->glNames().vertexArraysInUse().size(), arrays + 2);
        EXPECT_EQ(engine->glNames().texturesInUse().size(), textures + 1);
        // A new surface hands the old section's names back.
        dataset->thresholdChanged();
        engine->deleteGLObjects();
        EXPECT_EQ(engine->glNames().buffersInUse().size(), buffers + 7);
        manager->clearDrawLists();
    }
    engine->deleteGLObjects();
    EXPECT_EQ(engine->glNames().buffersInUse().size(), buffers);
    EXPECT_EQ(engine->glNames().vertexArraysInUse().size(), arrays);
    EXPECT_EQ(engine->glNames().texturesInUse().size(), textures);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, TQVolumeDrawingTest, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

} // namespace
