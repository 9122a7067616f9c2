// The polyhedra manager inside the engine's opaque pass and peel layers, in
// both drawing paths; pixels are read back from the pass targets.
#include "PolyhedraSceneFixture.h"

#include "../TQGLErrorWatch.h"

#include <set>

namespace {

const ColorRec kTeal(0.2, 0.4, 0.6, 1.0);
const ColorRec kRed(0.9, 0.1, 0.1, 1.0);
const ColorRec kBlue(0.1, 0.2, 0.9, 1.0);
const PolyhedraScene::Rgba kEmpty{0, 0, 0, 0};

class PolyhedraDrawing : public PolyhedraScene
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PolyhedraDrawing, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         polyhedraScenePathName);

TEST_P(PolyhedraDrawing, EachStyleDrawsDistinctlyInItsPass)
{
    TQGLErrorWatch watch;
    // Shaded, solid and striped in three corners, translucent in the fourth.
    const TQPolyhedronList polyhedra = {octahedron(VectorRec(-1, 1, 0), 0.8, 15, kTeal),
                                        octahedron(VectorRec(1, 1, 0), 0.8, 13, kTeal),
                                        octahedron(VectorRec(-1, -1, 0), 0.8, 14, kTeal),
                                        octahedron(VectorRec(1, -1, 0), 0.8, 8, kTeal)};
    queueAndProcess({{molecule, polyhedra}});
    ASSERT_EQ(manager->allBuffers().size(), 4u);
    runPasses();

    EXPECT_TRUE(near(opaquePixel(-1.1, 1.1), shade(kTeal, kAmbient, 1.0))) << "shaded: lit by the material";
    EXPECT_TRUE(near(opaquePixel(1.1, 1.1), shade(kTeal, 1.0, 1.0))) << "solid: the plain colour";
    EXPECT_EQ(opaquePixel(1.1, -1.1), kEmpty) << "translucent faces stay out of the opaque pass";
    EXPECT_EQ(opaquePixel(0.0, 0.0), kEmpty) << "between the polyhedra";
    EXPECT_TRUE(near(layerPixel(0, 1.1, -1.1), shade(kTeal, kAmbient, 0.5))) << "translucent: the layers, at its alpha";
    EXPECT_EQ(layerPixel(0, -1.1, 1.1), kEmpty) << "opaque faces stay out of the layers";

    // Striped: two shades across the face, both of the lit colour.
    std::set<Rgba> stripes;
    for (double x = -1.4; x <= -0.6; x += 1.0 / 16.0)
        stripes.insert(opaquePixel(x, -1.05));
    EXPECT_GE(stripes.size(), 2u);
    EXPECT_TRUE(stripes.count(shade(kTeal, kAmbient, 1.0)) > 0 || stripes.count(shade(kTeal, kAmbient * 0.55, 1.0)) > 0);
}

TEST_P(PolyhedraDrawing, OutlinedStylesDrawTheirFramesInTheFrameShade)
{
    TQGLErrorWatch watch;
    molecule->setPolyFrameStyle(3);
    queueAndProcess({{molecule, {octahedron(VectorRec(-1, 0, 0), 0.8, 15, kTeal),
                                 octahedron(VectorRec(1, 0, 0), 0.8, 13, kTeal)}}});
    runPasses();
    // The edges to the +z and -z tips run along y = 0 in this view.
    const Rgba frame = shade(kTeal, 0.5, 1.0);
    EXPECT_TRUE(near(opaquePixel(-0.7, 0.01), frame));
    EXPECT_TRUE(near(opaquePixel(1.3, 0.01), frame));
    EXPECT_TRUE(near(opaquePixel(-0.7, 0.4), shade(kTeal, kAmbient, 1.0))) << "the face away from the edges";

    // No frames with frame style 1: read at every draw, no rebuild needed.
    molecule->setPolyFrameStyle(1);
    runPasses();
    EXPECT_TRUE(near(opaquePixel(-0.7, 0.01), shade(kTeal, kAmbient, 1.0)));
}

TEST_P(PolyhedraDrawing, TranslucentFacesPeelNearestFirstWithTheirColours)
{
    TQGLErrorWatch watch;
    // Queued far one first; both cover the centre.
    queueAndProcess({{molecule, {octahedron(VectorRec(0, 0, -1.5), 0.8, 9, kBlue),
                                 octahedron(VectorRec(0, 0, 1.5), 0.8, 10, kRed)}}});
    runPasses();
    const Rgba red = shade(kRed, kAmbient, 0.5);
    const Rgba blue = shade(kBlue, kAmbient, 0.5);
    // Each octahedron has a front and a back face over the centre.
    EXPECT_TRUE(near(layerPixel(0, 0.1, 0.1), red));
    EXPECT_TRUE(near(layerPixel(1, 0.1, 0.1), red));
    EXPECT_TRUE(near(layerPixel(2, 0.1, 0.1), blue));
    EXPECT_TRUE(near(layerPixel(3, 0.1, 0.1), blue));
    EXPECT_EQ(layerPixel(4, 0.1, 0.1), kEmpty);
    EXPECT_EQ(opaquePixel(0.1, 0.1), kEmpty);
}

TEST_P(PolyhedraDrawing, UnderDepthFadingEveryStylePeelsAndFramesGiveWayToEarlierLayers)
{
    TQGLErrorWatch watch;
    plotSpecs->setUseDepthFading(true);
    // A flat profile of full opacity: fading changes which pass draws, not colours.
    float *profile = plotSpecs->pointerToDepthProfile();
    for (int pair = 0; pair < 12; ++pair) {
        profile[2 * pair] = float(pair % 6) / 5.0f;
        profile[2 * pair + 1] = 1.0f;
    }
    molecule->setAtomZMin(-2.0);
    molecule->setMaxDim(4.0);
    queueAndProcess({{molecule, {octahedron(VectorRec(0, 0, 0), 0.8, 15, kTeal)}}});
    runPasses();

    EXPECT_EQ(opaquePixel(0.3, 0.3), kEmpty) << "the opaque pass draws no polyhedra under depth fading";
    const Rgba face = shade(kTeal, kAmbient, 1.0);
    EXPECT_TRUE(near(layerPixel(0, 0.3, 0.3), face)) << "front face";
    EXPECT_TRUE(near(layerPixel(1, 0.3, 0.3), face)) << "back face";
    for (int layer = 2; layer < ::ScreenBuffers::kPeelLayers; ++layer)
        EXPECT_EQ(layerPixel(layer, 0.3, 0.3), kEmpty) << "an opaque style is peeled too, layer " << layer;

    // The frame program peels in the layers like the faces.
    molecule->setPolyFrameStyle(3);
    runPasses();
    engine->getBusyLock();
    const GLuint outline = engine->setActiveShaderProgram(QStringLiteral("polyOutlineShader2"));
    GLint isTransparent = -1;
    GLint depthMinima = -1;
    glGetUniformiv(outline, glGetUniformLocation(outline, "isTransparent"), &isTransparent);
    glGetUniformiv(outline, glGetUniformLocation(outline, "depthMinima"), &depthMinima);
    engine->releaseBusyLock();
    EXPECT_EQ(isTransparent, 1);
    EXPECT_EQ(depthMinima, 7);
}

} // namespace
