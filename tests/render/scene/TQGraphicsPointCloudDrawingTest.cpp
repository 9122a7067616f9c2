// Point clouds loaded into GL buffers and drawn as points in both paths, read
// back at the pixels their positions project to.
#include "../engine/EnginePassTestSupport.h"
#include "../TQGLErrorWatch.h"
#include "render/engine/TQGLNameRegistry.h"

#include "../../support/TQTestLogCapture.h"

#include "foundation/GLMatrix4.h"
#include "render/scene/TQGraphicsPointCloud.h"
#include "structure/TQMolecule.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

// Loads point clouds from images and from small text files, draws them into the view's window
// framebuffer and checks single pixels. The fixture's projection and plot centre turn a position
// into a known pixel, which the tests use to choose where to look. Drawing goes through draw,
// which clears first, so each check sees just the latest cloud. The last test counts OpenGL names
// instead of pixels.
constexpr int kCloudViewSize = 32;

// Red 4·(x + y) + 4 at pixel (x, y): intensities (x + y + 1) / 8.
QImage cloudRampImage()
{
    // Red runs from 4 to 28, so the intensities go from 1/8 to 7/8 and stay clear of both black
    // and the upper limit in cloudGrey.
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, QColor(4 * (x + y) + 4, 0, 0));
    return image;
}

// The grey a point of that intensity is drawn in.
std::array<int, 4> cloudGrey(double intensity)
{
    // Intensities above 1 are drawn as white; 0.5 gives 127.5, rounded to 128.
    const int grey = int(std::lround(std::min(intensity, 1.0) * 255.0));
    return {grey, grey, grey, 255};
}

class TQPointCloudDrawingTest : public EnginePassTest
{
protected:
    void SetUp() override
    {
        start(kCloudViewSize, 1.0);
        // Identity orientation; the centre half a pixel off the origin so a
        // position p lands in the middle of pixel 16 + 16·p.
        structure = TQMolecule::create();
        structure->setGLMatrices(glMatrixIdentity(), glMatrixIdentity());
        // A pixel is 2/32 wide, so a centre at -1/32 moves points by half a pixel. Position 0.5
        // then lands at 24.5, inside pixel 24, instead of on the edge between 23 and 24.
        structure->setPlotCentre(vectorRecMake(-1.0 / kCloudViewSize, -1.0 / kCloudViewSize, 0));
        plotSpecs->setProjectionMatrix(glMatrixMakeOrtho(-1, 1, -1, 1, -10, 10));
        plotSpecs->setTransparent(false);
    }

    void TearDown() override
    {
        structure.reset();
        EnginePassTest::TearDown();
    }

    QString writeFile(const char *name, const QByteArray &text)
    {
        const QString path = directory.filePath(QString::fromLatin1(name));
        // The file is closed when this object goes out of scope, so the text is on disk before a
        // loader opens the returned path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    void draw(TQGraphicsPointCloud &cloud)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, view->windowFramebuffer());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        cloud.drawInStructure_withGraphicsEngine(structure.get(), *engine);
    }

    QTemporaryDir directory;
    std::shared_ptr<TQMolecule> structure;
};

const std::array<int, 4> kCloudBackground{0, 0, 0, 0};

TEST_P(TQPointCloudDrawingTest, ImagePointsDrawInTheGreyOfTheirIntensityAtTheirPositions)
{
    TQGLErrorWatch watch;
    TQGraphicsPointCloud cloud;
    cloud.init();
    cloud.importVolumeFromImages({cloudRampImage()});
    // One point for each pixel of the 4 by 4 image.
    ASSERT_EQ(cloud.totalPoints(), 16u);

    // A depth texture on unit 0 that would hide everything it is compared
    // with: the opaque pass must not peel against it.
    GLuint blocker = 0;
    glGenTextures(1, &blocker);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, blocker);
    const std::vector<float> ones(std::size_t(kCloudViewSize) * kCloudViewSize, 1.0f);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, kCloudViewSize, kCloudViewSize, 0, GL_RED, GL_FLOAT, ones.data());
    // The default minifying filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and would not deliver the ones written to it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    draw(cloud);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            // Neighbouring points are 4 pixels apart. Image pixel (2, 1) has intensity 4/8 and is
            // expected as grey 128 at window pixel (24, 20); the pixel two to the right must still
            // be background, which limits the size of a point.
            EXPECT_TRUE(colorNear(windowPixel(16 + 4 * x, 16 + 4 * y), cloudGrey((x + y + 1) / 8.0), 3));
            EXPECT_TRUE(colorNear(windowPixel(18 + 4 * x, 16 + 4 * y), kCloudBackground, 0));
        }
    EXPECT_TRUE(colorNear(windowPixel(8, 8), kCloudBackground, 0));

    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &blocker);
}

TEST_P(TQPointCloudDrawingTest, MapAndPointListFilesLoadTheirSoundPointsAndDraw)
{
    TQGLErrorWatch watch;
    TQGraphicsPointCloud cloud;
    cloud.init();
    {
        TQTestLogCapture log;
        cloud.loadVolumeFromMap(directory.filePath(QStringLiteral("missing.map")));
        EXPECT_EQ(cloud.totalPoints(), 0u);
        EXPECT_EQ(log.lines().size(), 1);
    }
    {
        // A count far beyond the text: only the sound lines present become points.
        TQTestLogCapture log;
        // After a leading number, the columns are x, y, z and intensity. The message counts both
        // lines as read, but the one with nan is dropped, which leaves one point.
        cloud.loadVolumeFromMap(writeFile("huge.map", "POINTS 2147483647\nBEGIN DATA\n1 0.5 0.5 0 1\n2 nan 0 0 1\n"));
        ASSERT_EQ(cloud.totalPoints(), 1u);
        EXPECT_TRUE(log.contains(QStringLiteral("Map file ends after 2 of its 2147483647 points")));
    }
    draw(cloud);
    // Position 0.5, 0.5 maps to 16 + 16 * 0.5 = 24 on both axes.
    EXPECT_TRUE(colorNear(windowPixel(24, 24), cloudGrey(1.0), 3));

    // Loading replaces the earlier cloud, so the total is 1, not 2. The point at -0.5, 0.25 lands
    // on pixel (8, 20), and pixel (24, 24) is empty again.
    cloud.loadVolumeFromPointList(writeFile("list.txt", "7 -0.5 0.25 0 0.5\n"));
    ASSERT_EQ(cloud.totalPoints(), 1u);
    draw(cloud);
    EXPECT_TRUE(colorNear(windowPixel(8, 20), cloudGrey(0.5), 3));
    EXPECT_TRUE(colorNear(windowPixel(24, 24), kCloudBackground, 0));
}

TEST_P(TQPointCloudDrawingTest, GridSurfacesFillTheTriangleBufferAndAreNeverDrawn)
{
    TQGLErrorWatch watch;
    TQGraphicsPointCloud cloud;
    cloud.init();
    {
        TQTestLogCapture log;
        cloud.loadSurfaceFromGridFile(writeFile("surface.grid", "POINTS 3\nTRIANGLES 1\nBEGIN DATA\n"
                                                                "1 0 0 0\n2 0.5 0 0\n3 0 0.5 0\n3 2 1\n"));
        EXPECT_TRUE(log.contains(QStringLiteral("Map file contains 1 triangles")));
    }
    EXPECT_EQ(cloud.totalPoints(), 0u);
    ASSERT_EQ(cloud.totalTriangles(), 1u);
    std::array<uint32_t, 3> indices{};
    // The element buffer binding belongs to the vertex array, so binding the array makes the index
    // buffer readable.
    glBindVertexArray(cloud.pointDataVertexArray());
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(indices), indices.data());
    glBindVertexArray(0);
    // The file numbers its vertices from 1 and the buffer from 0, so 3 2 1 becomes 2, 1, 0 with
    // the order kept.
    EXPECT_EQ(indices, (std::array<uint32_t, 3>{2, 1, 0}));
    draw(cloud);
    // The first vertex lies at the origin, which maps to this pixel; it would show up here if the
    // surface's vertices were drawn as points.
    EXPECT_TRUE(colorNear(windowPixel(16, 16), kCloudBackground, 0));
}

TEST_P(TQPointCloudDrawingTest, EveryGLObjectGoesBackWhenTheCloudGoes)
{
    TQGLErrorWatch watch;
    // Clears names still awaiting deletion before the baseline is taken; otherwise the second call
    // below could push the counts under it.
    engine->deleteGLObjects();
    const std::size_t buffers = engine->glNames().buffersInUse().size();
    const std::size_t arrays = engine->glNames().vertexArraysInUse().size();
    {
        TQGraphicsPointCloud cloud;
        cloud.init();
        cloud.importVolumeFromImages({cloudRampImage()});
        // A cloud takes two buffers and one vertex array.
        EXPECT_EQ(engine->glNames().buffersInUse().size(), buffers + 2);
        EXPECT_EQ(engine->glNames().vertexArraysInUse().size(), arrays + 1);
    }
    // The cloud has gone out of scope by now, and this call must bring the counts back to the
    // baseline.
    engine->deleteGLObjects();
    EXPECT_EQ(engine->glNames().buffersInUse().size(), buffers);
    EXPECT_EQ(engine->glNames().vertexArraysInUse().size(), arrays);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, TQPointCloudDrawingTest, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         enginePassPathName);

} // namespace
