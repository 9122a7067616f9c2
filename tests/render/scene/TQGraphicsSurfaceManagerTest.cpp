// The surface renderer: its intake without a context, and a mesh drawn in
// the opaque pass or the peel layers of both drawing paths.
#include "PolyhedraSceneFixture.h"

#include "../TQGLErrorWatch.h"

#include "render/scene/TQGraphicsSurfaceBuffers.h"
#include "render/scene/TQGraphicsSurfaceManager.h"
#include "render/frame/TQViewScene.h"

#include <limits>

namespace {

// The first two tests exercise the manager's bookkeeping and the mesh check without a context; the
// rest draw one small square and read pixels back. The fixture uploads the square once and hands
// it to the manager. After that the drawing tests change only the molecule's surface settings and
// run the passes again, so they also show that these settings take effect without a new upload.
// Opacity decides between the opaque pass and the peel layers, and the style between filled
// triangles and lines.
TEST(SurfaceManagerIntake, OneCardPerStructureHoldingTheLastPoints)
{
    auto manager = TQGraphicsSurfaceManager::create();
    auto molecule = TQMolecule::create();
    auto first = std::make_shared<const std::vector<VectorRec>>(std::vector<VectorRec>{VectorRec(1, 2, 3)});
    auto second = std::make_shared<const std::vector<VectorRec>>(
        std::vector<VectorRec>{VectorRec(0, 0, 0), VectorRec(1, 1, 1)});
    manager->drawSurfacePoints_forStructure(first, *molecule);
    manager->drawSurfacePoints_forStructure(second, *molecule);
    ASSERT_EQ(manager->surfacesToDraw().size(), 1u);
    // Refers to the manager's own entry, so it must not be used once that entry is cleared below.
    const auto &card = manager->surfacesToDraw().begin()->second;
    // Compares the shared pointers, not the coordinates: the card holds the very array that was
    // passed in.
    EXPECT_EQ(card->points(), second);
    // Counts points, not coordinates: 2 rather than 6.
    EXPECT_EQ(card->numberOfPoints(), 2);

    auto stranger = TQMolecule::create();
    manager->clearSurfacesForStructure(*stranger);
    EXPECT_EQ(manager->surfacesToDraw().size(), 1u) << "a structure without entries changes nothing";
    manager->clearSurfacesForStructure(*molecule);
    EXPECT_TRUE(manager->surfacesToDraw().empty());
}

TEST(SurfaceManagerIntake, OnlyWholeFiniteMeshesWithIndicesInRangeAreUploaded)
{
    const std::vector<float> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // Nine floats make three vertices, so 0 to 2 are the valid indices. The positions double as
    // colours, since only their number and finiteness matter here.
    EXPECT_TRUE(TQGraphicsSurfaceBuffers::isValidMesh(triangle, normals, triangle, {0, 1, 2}, {0, 1}));
    // Index 3 is one past the last vertex.
    EXPECT_FALSE(TQGraphicsSurfaceBuffers::isValidMesh(triangle, normals, triangle, {0, 1, 3}, {}));
    // Two indices do not make a whole triangle.
    EXPECT_FALSE(TQGraphicsSurfaceBuffers::isValidMesh(triangle, normals, triangle, {0, 1}, {}));
    // One normal for three vertices.
    EXPECT_FALSE(TQGraphicsSurfaceBuffers::isValidMesh(triangle, {0, 0, 1}, triangle, {0, 1, 2}, {}));
    std::vector<float> broken = triangle;
    // Element 4 is the y of the second vertex; a single bad coordinate rejects the whole mesh.
    broken[4] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(TQGraphicsSurfaceBuffers::isValidMesh(broken, normals, triangle, {0, 1, 2}, {}));
}

class SurfaceDrawing : public PolyhedraScene
{
protected:
    void SetUp() override
    {
        PolyhedraScene::SetUp();
        surfaces = TQViewScene::ofEngine(*engine)->surfaceManager();
        ASSERT_NE(surfaces, nullptr);
        molecule->setShowSurface(true);
        molecule->setSurfaceStyle(2);
        molecule->setSurfaceOpacity(1.0);
        molecule->setUseSurfaceColor(false);
        // All ambient, with no diffuse or specular part, so the expected pixels are the plain
        // surface colours whatever the light direction.
        molecule->setSurfReflectivity(TQReflectivity::createWithAmbient_diffuse_specular_focus(1.0, 0, 0, 10));
        // The busy lock is held while the mesh is created and uploaded, and is released before the
        // manager receives it.
        engine->getBusyLock();
        mesh = TQGraphicsSurfaceBuffers::create();
        // A square over x, y in -1..0 at z = 0, red on the left, blue on the
        // right; its diagonal as a line.
        const std::vector<float> corners = {-1, -1, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0};
        const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        // One colour per corner in the order of the corners: 0 and 3 on the left are red, 1 and 2
        // on the right are blue.
        const std::vector<float> colours = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0};
        // Triangles 0-1-2 and 0-2-3 share the edge 0-2, which is also the one line.
        uploaded = mesh->uploadVertices_normals_colors_triangles_lines(corners, normals, colours, {0, 1, 2, 0, 2, 3},
                                                                       {0, 2});
        engine->releaseBusyLock();
        surfaces->setSurfaceBuffers_forStructure(mesh, molecule);
    }

    std::shared_ptr<TQGraphicsSurfaceManager> surfaces;
    std::shared_ptr<TQGraphicsSurfaceBuffers> mesh;
    bool uploaded = false;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, SurfaceDrawing, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         polyhedraScenePathName);

TEST_P(SurfaceDrawing, OpaqueMeshInTheOpaquePassWithItsVertexOrSurfaceColours)
{
    TQGLErrorWatch watch;
    ASSERT_TRUE(uploaded);
    // The count is of indices: two triangles give 6.
    EXPECT_EQ(mesh->numberOfTriangles(), 6);
    runPasses();
    // The colours blend across the square: a pixel's centre lies within a
    // pixel (1/32 of the square) of the edge.
    EXPECT_TRUE(near(opaquePixel(-0.99, -0.5), Rgba{255, 0, 0, 255}, 8)) << "at the red edge";
    // One pixel is 1/32 of the blend, about 8 of 255 steps, which is the tolerance.
    EXPECT_TRUE(near(opaquePixel(-0.01, -0.5), Rgba{0, 0, 255, 255}, 8)) << "at the blue edge";
    // Half of 255 is 127.5, hence 128 for both red and blue.
    EXPECT_TRUE(near(opaquePixel(-0.5, -0.5), Rgba{128, 0, 128, 255}, 8)) << "half way";
    EXPECT_EQ(opaquePixel(0.5, -0.5), (Rgba{0, 0, 0, 0})) << "beside the square";
    EXPECT_EQ(opaquePixel(-0.5, 0.5), (Rgba{0, 0, 0, 0})) << "above the square";
    EXPECT_EQ(layerPixel(0, -0.5, -0.5), (Rgba{0, 0, 0, 0})) << "an opaque surface stays out of the layers";

    // One colour now replaces the vertex colours of the same mesh. With nothing to blend, the
    // pixel can be compared exactly.
    molecule->setUseSurfaceColor(true);
    molecule->setSurfaceColorRec(ColorRec(0.0, 1.0, 0.0, 1.0));
    runPasses();
    EXPECT_EQ(opaquePixel(-0.5, -0.7), (Rgba{0, 255, 0, 255}));
}

TEST_P(SurfaceDrawing, TranslucentMeshInTheLayersAndLinesForStyleThree)
{
    TQGLErrorWatch watch;
    // Any opacity below 1 would do to leave the opaque pass; 0.5 gives an alpha of 127.5, read
    // back as 128. The green stays at 255, so the layer's colour is not multiplied by alpha.
    molecule->setSurfaceOpacity(0.5);
    molecule->setUseSurfaceColor(true);
    molecule->setSurfaceColorRec(ColorRec(0.0, 1.0, 0.0, 1.0));
    runPasses();
    EXPECT_EQ(opaquePixel(-0.5, -0.7), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(near(layerPixel(0, -0.5, -0.7), Rgba{0, 255, 0, 128}));
    EXPECT_EQ(layerPixel(1, -0.5, -0.7), (Rgba{0, 0, 0, 0})) << "one face: one layer";

    // Full opacity again, so that the lines are looked for in the opaque pass.
    molecule->setSurfaceOpacity(1.0);
    molecule->setSurfaceStyle(3);
    runPasses();
    EXPECT_EQ(opaquePixel(-0.5, -0.7), (Rgba{0, 0, 0, 0})) << "off the diagonal";
    // Used only in the failure message.
    const std::array<int, 2> onDiagonal = pixelAt(-0.5, -0.5);
    int drawn = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        // The width of one pixel in view units; adding it to both x and y walks along the
        // diagonal.
        const double step = 2.0 * kHalfExtent / double(buffers().size[0]);
        drawn += opaquePixel(-0.5 + dx * step, -0.5 + dx * step)[1] == 255 ? 1 : 0;
    }
    // Two of three are enough, as a sample point at the edge of a pixel may round to a neighbour
    // beside the line.
    EXPECT_GE(drawn, 2) << "the diagonal line at " << onDiagonal[0] << ", " << onDiagonal[1];

    // Style and opacity stay as they were, so the line just found would still be drawn here if the
    // surface were shown.
    molecule->setShowSurface(false);
    runPasses();
    EXPECT_EQ(opaquePixel(-0.5, -0.5), (Rgba{0, 0, 0, 0})) << "a hidden surface draws nothing";
}

} // namespace
