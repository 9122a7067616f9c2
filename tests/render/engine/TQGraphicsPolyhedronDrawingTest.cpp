// The polyhedron preview tetrahedron drawn with a program of the test's own
// that checks the face textures and style it is given.
#include "PrefabGLTestSupport.h"
#include "render/engine/TQGLNameRegistry.h"

#include "render/engine/TQGraphicsPolyhedron.h"

namespace {

// Checks the preview tetrahedron's upload, drawing and release through the engine. The tests
// either compare the names and sizes of its GL objects with the engine's books or draw it with a
// small program and look at pixels, uniforms and GL state. That program paints magenta unless the
// face textures and the style pair hold the expected values, so one green pixel vouches for the
// textures, the style and the colour together. The shape has to go before the base fixture is torn
// down, because its names pass to the engine that created it.
const char *kTetrahedronVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
in vec4 color;
uniform mat4 rotationMatrix;
uniform mat4 projectionMatrix;
out vec4 faceColour;
void main()
{
    gl_Position = projectionMatrix * rotationMatrix * vec4(position, 1.0);
    faceColour = color + vec4(normal * 0.0, 0.0);
}
)";

// The colour only when the face textures and the style pair arrived; magenta otherwise.
const char *kTetrahedronFragment = R"(
uniform samplerBuffer faceVertices;
uniform isamplerBuffer faceOffsets;
uniform ivec2 polyStyle;
uniform vec2 pixelSize;
uniform int isTransparent;
in vec4 faceColour;
out vec4 fragmentColor;
void main()
{
    bool texturesArrived = texelFetch(faceOffsets, 4).r == 16 && abs(texelFetch(faceVertices, 3).x + 0.333) < 1e-4;
    bool styleArrived = polyStyle == ivec2(0, 5);
    fragmentColor = texturesArrived && styleArrived ? faceColour : vec4(1.0, 0.0, 1.0, 1.0);
    // Alpha is not looked at; it keeps the two uniforms in use.
    fragmentColor.a = pixelSize.x + float(isTransparent);
}
)";

class TetrahedronPrefab : public PrefabGLTest
{
protected:
    void SetUp() override
    {
        PrefabGLTest::SetUp();
        if (HasFatalFailure())
            return;
        tetrahedron = TQGraphicsPolyhedron::create();
    }
    void TearDown() override
    {
        tetrahedron.reset();
        PrefabGLTest::TearDown();
    }

    // Style 5 is the second half of the polyStyle pair the fragment stage compares with, so a
    // change here must be made there too.
    void draw(GLuint program, ColorRec colour, QSizeF size = QSizeF(kSize, kSize))
    {
        tetrahedron->drawTetrahedronWithStyle_color_material_shader_previewSize_graphicsEngine(
            5, colour, ReflectivityRec{0.2, 0.7, 0.5, 20}, program, size, *engine);
    }

    std::shared_ptr<TQGraphicsPolyhedron> tetrahedron;
};

TEST_P(TetrahedronPrefab, UploadsItsMeshAndFaceTexturesThroughTheEngine)
{
    // create() is given no engine, yet the shape must end up with the fixture's engine, whose name
    // registry the checks below consult.
    EXPECT_EQ(tetrahedron->creator(), engine);
    for (GLuint buffer : {tetrahedron->vertexBuffer(), tetrahedron->normalBuffer(), tetrahedron->elementBuffer(),
                          tetrahedron->offsetsBuffer()})
        EXPECT_TRUE(contains(engine->glNames().buffersInUse(), buffer));
    EXPECT_TRUE(contains(engine->glNames().texturesInUse(), tetrahedron->vertexBufferTexture()));
    EXPECT_TRUE(contains(engine->glNames().vertexArraysInUse(), tetrahedron->vertexArray()));
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, tetrahedron->offsetsBuffer());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // Five four-byte offsets, 0 and the end of each of the 4 faces; the last is the 16 that the
    // fragment stage looks up at index 4.
    EXPECT_EQ(size, 20);
    glBindBuffer(GL_ARRAY_BUFFER, tetrahedron->normalBuffer());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // 16 vertices of three floats, 16 * 3 * 4 = 192 bytes, which is four vertices for each
    // triangular face.
    EXPECT_EQ(size, 192);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The projection halves both axes and turns y over, so the point (0.39, 0.52) is read at (0.195,
// -0.26).
TEST_P(TetrahedronPrefab, DrawsItsFacesWithTheStyleAndFaceTexturesAndTidiesUp)
{
    const GLuint program = useProgram(kTetrahedronVertex, kTetrahedronFragment);
    // Switched on first, so that finding it off afterwards is the draw call's doing.
    glEnable(GL_CULL_FACE);
    clear();
    draw(program, ColorRec(0.0, 1.0, 0.0, 1.0));
    // The centre of the tetrahedron lands at (0.39, 0.52) before the mirrored projection.
    EXPECT_TRUE(isColour(pixelAt(0.195f, -0.26f), 0, 255, 0));
    EXPECT_TRUE(isColour(pixelAt(-0.9f, 0.9f), 0, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(engine->textureUnits().empty()) << "both lent units are given back";
}

TEST_P(TetrahedronPrefab, TransparencyAndPixelSizeFollowColourAndPreviewSize)
{
    const GLuint program = useProgram(kTetrahedronVertex, kTetrahedronFragment);
    const GLint transparent = glGetUniformLocation(program, "isTransparent");
    GLint value = -1;
    // An alpha of 0.999 must already count as transparent; the oblong preview gives the two axes
    // different pixel sizes.
    draw(program, ColorRec(0.0, 1.0, 0.0, 0.999), QSizeF(200, 100));
    glGetUniformiv(program, transparent, &value);
    EXPECT_EQ(value, 1);
    float pixelSize[2] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "pixelSize"), pixelSize);
    // The view spans 4 units, from -2 to 2, so 4 / 200 = 0.02 across and 4 / 100 = 0.04 down.
    EXPECT_FLOAT_EQ(pixelSize[0], 0.02f);
    EXPECT_FLOAT_EQ(pixelSize[1], 0.04f);
    draw(program, ColorRec(0.0, 1.0, 0.0, 1.0));
    glGetUniformiv(program, transparent, &value);
    EXPECT_EQ(value, 0);
}

TEST_P(TetrahedronPrefab, ReleaseHandsEveryNameToTheCreator)
{
    // The names are read before the reset, since the shape cannot be asked afterwards.
    const GLuint vertexArray = tetrahedron->vertexArray();
    const GLuint offsets = tetrahedron->offsetsBuffer();
    tetrahedron.reset();
    EXPECT_EQ(engine->glNames().buffersToDelete().size(), 4u);
    EXPECT_TRUE(contains(engine->glNames().buffersToDelete(), offsets));
    EXPECT_EQ(engine->glNames().texturesToDelete().size(), 2u);
    EXPECT_EQ(engine->glNames().vertexArraysToDelete(), std::vector<GLuint>{vertexArray});
}

TEST_P(TetrahedronPrefab, WithoutAProgramNothingIsDrawn)
{
    glUseProgram(0);
    EXPECT_EQ(countPrimitives([&] { draw(0, ColorRec(1.0, 0.0, 0.0, 1.0)); }), 0u);
}

INSTANTIATE_TEST_SUITE_P(DrawingPaths, TetrahedronPrefab, ::testing::Values(DrawingPath{true}, DrawingPath{false}),
                         drawingPathName);

} // namespace
