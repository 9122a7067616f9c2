// The polyhedron preview's edge program, built by the catalogue for each
// drawing path, drawing the preview tetrahedron's edges.
#include "PrefabGLTestSupport.h"

#include "render/engine/TQGraphicsPolyhedron.h"

namespace {

// Draws the preview tetrahedron with the catalogue's edge program and judges the result by its
// black pixels. Tests first call bindMinimumDepth, which fills unit 7 with one depth, then
// drawEdges, which points the program's depthMinima at that unit, clears to white and draws. The
// depth stands for what earlier transparency layers took: 0 lets every edge through, 1 drops them
// all when the colour is not opaque.
class PolyPreviewOutlineProgram : public CatalogueProgramTest
{
protected:
    void SetUp() override
    {
        setUpProgram(QStringLiteral("polyPreviewOutlineShader"), {"vert", "geom", "frag"});
        if (HasFatalFailure())
            return;
        tetrahedron = TQGraphicsPolyhedron::create();
        program = engine->setActiveShaderProgram(QStringLiteral("polyPreviewOutlineShader"));
        ASSERT_NE(program, 0u);
    }
    void TearDown() override
    {
        tetrahedron.reset();
        // Only tests that called bindMinimumDepth have a texture to give back, and it must go
        // while the base fixture's context still exists.
        if (depthTexture != 0) {
            glActiveTexture(GL_TEXTURE7);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
            glDeleteTextures(1, &depthTexture);
        }
        CatalogueProgramTest::TearDown();
    }

    void drawEdges(int edgeStyle, double alpha)
    {
        // These set the current program, which SetUp made active; the draw below needs both values
        // in place.
        glUniform1i(glGetUniformLocation(program, "edgeHiliteStyle"), edgeStyle);
        glUniform1i(glGetUniformLocation(program, "depthMinima"), 7);
        clearToWhite();
        tetrahedron->drawTetrahedronWithStyle_color_material_shader_previewSize_graphicsEngine(
            15, ColorRec(0.2, 0.4, 0.6, alpha), ReflectivityRec{0.5, 0.5, 0.0, 1}, program, QSizeF(kSize, kSize),
            *engine);
    }

    // A minimum-depth texture at unit 7 holding one depth everywhere.
    void bindMinimumDepth(float depth)
    {
        const std::vector<float> depths(size_t(kSize * kSize), depth);
        glActiveTexture(GL_TEXTURE7);
        // The texture is made once and refilled on later calls, so a test can change the depth
        // between two drawings.
        if (depthTexture == 0)
            glGenTextures(1, &depthTexture);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     depths.data());
        // Without mipmaps the default minifying filter would leave the texture incomplete, and
        // reads from it would not return the stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
    }

    // Where a corner of the tetrahedron lands on screen.
    static std::array<float, 2> screenPoint(float x, float y, float z)
    {
        // No division by w follows, which holds only as long as the preview projection is not a
        // perspective one.
        const GLMatrix4 placed = glMatrixMultiply(TQGraphicsPolyhedron::previewProjection(),
                                                  TQGraphicsPolyhedron::previewModelMatrix());
        const GLVector4 point = glMatrixMultiplyVector4(placed, {{x, y, z, 1.0f}});
        return {point.v[0], point.v[1]};
    }

    std::shared_ptr<TQGraphicsPolyhedron> tetrahedron;
    GLuint program = 0;
    GLuint depthTexture = 0;
};

TEST_P(PolyPreviewOutlineProgram, DrawsTheEdgesBetweenTheCornersAndLeavesTheRestAlone)
{
    bindMinimumDepth(0.0f);
    drawEdges(2, 1.0);
    // Two of the four corners; the middle of the edge between them is (0, 1, 0) in the model.
    const auto a = screenPoint(1, 1, 1);
    const auto b = screenPoint(-1, 1, -1);
    EXPECT_TRUE(isBlack((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)) << "the middle of an edge";
    EXPECT_FALSE(isBlack(0.95f, 0.95f));
    const int edges = blackPixels();
    EXPECT_GT(edges, 6 * 20) << "six edges of some twenty pixels or more";

    drawEdges(0, 1.0);
    EXPECT_EQ(blackPixels(), 0) << "style 0 has no edges";
}

TEST_P(PolyPreviewOutlineProgram, InATransparencyLayerWhatAnEarlierLayerTookIsDropped)
{
    // With alpha 0.9 the drawing counts as transparent. Against depth 1 no edge lies further back
    // than the earlier layer, so nothing is left; against depth 0 the edges return.
    bindMinimumDepth(1.0f);
    drawEdges(2, 0.9);
    EXPECT_EQ(blackPixels(), 0);
    bindMinimumDepth(0.0f);
    drawEdges(2, 0.9);
    EXPECT_GT(blackPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothProfiles, PolyPreviewOutlineProgram,
                         ::testing::Values(kTQProfile320Core, kTQProfile410Core), profileName);

} // namespace
