// The arrow uploaded, bound and drawn run by run on each drawing path.
#include "PrefabGLTestSupport.h"
#include "render/engine/TQGLNameRegistry.h"

#include "render/engine/TQGraphicsVector.h"

#include <cstdint>

namespace {

// Seen from below (nearer = lower y), the arrow's axis towards the viewer;
// each run in its own colour.
const char *kArrowVertex = R"(
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position.x * 0.1, position.z * 0.1, position.y * 0.1, 1.0); }
)";

const char *kArrowFragment = R"(
uniform vec4 runColour;
out vec4 fragmentColor;
void main() { fragmentColor = runColour; }
)";

// Keeps one generated arrow per test. Constructing it uploads nothing; the names and counts come
// from generateAtDetailLevel().
class ArrowPrefab : public PrefabGLTest
{
protected:
    void SetUp() override
    {
        PrefabGLTest::SetUp();
        if (HasFatalFailure())
            return;
        arrow = std::make_unique<TQGraphicsVector>();
        arrow->generateAtDetailLevel(TQGraphicsVector::kDetailLevel);
    }
    void TearDown() override
    {
        // The arrow deletes its GL names as it is released, so it has to go while the base class
        // still keeps the context usable.
        arrow.reset();
        PrefabGLTest::TearDown();
    }

    // Draws count elements starting at element first, in one flat colour. The program must be in
    // use and the arrow bound beforehand, because glUniform4f and glDrawElements both act on
    // current state.
    void drawRun(GLuint program, GLuint first, GLuint count, float r, float g, float b)
    {
        glUniform4f(glGetUniformLocation(program, "runColour"), r, g, b, 1.0f);
        // With an element buffer bound, the pointer argument is a byte offset into it. The base
        // run starts at element 192, for example, which is byte 768.
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void *>(uintptr_t(first) * sizeof(GLuint)));
    }

    std::unique_ptr<TQGraphicsVector> arrow;
};

TEST_P(ArrowPrefab, UploadsItsThreeRunsAndLeavesTheWholeCountUnset)
{
    EXPECT_EQ(arrow->shaftElements(), 192u);
    EXPECT_EQ(arrow->baseElements(), 270u);
    EXPECT_EQ(arrow->headElements(), 96u);
    // The arrow is drawn run by run, so the inherited total stays 0. Code that needs the total has
    // to add up the runs: 192 + 270 + 96 = 558.
    EXPECT_EQ(arrow->numberOfElements(), 0u);
    // Binds the vertex array and its buffers, which the queries below read through the current
    // bindings.
    arrow->bufferForShader(0);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // 97 vertices of three floats, 1164 bytes; the 558 elements below take 2232 bytes.
    EXPECT_EQ(size, 12 * 97);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 4 * 558);
    GLint enabled = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    glBindVertexArray(0);
}

TEST_P(ArrowPrefab, SeenFromBelowTheBasesCloseShaftAndHead)
{
    const GLuint program = useProgram(kArrowVertex, kArrowFragment);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    clear();
    arrow->bufferForShader(program);
    const GLuint drawn = countPrimitives([&] {
        drawRun(program, 0, arrow->shaftElements(), 1, 0, 0);
        drawRun(program, arrow->firstBaseElement(), arrow->baseElements(), 0, 1, 0);
        drawRun(program, arrow->firstHeadElement(), arrow->headElements(), 0, 0, 1);
    });
    // The runs are triangle lists, so 558 / 3 = 186: 64 for the shaft, 90 for the bases and 32 for
    // the head.
    EXPECT_EQ(drawn, 186u);
    // The vertex stage scales by 0.1, so these samples lie at 0, 2 and 3.5 units from the axis.
    // Shaft and head also cover the first two, but the bases have the lower y and win the depth
    // test.
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.0f), 0, 255, 0)) << "bottom of the shaft";
    EXPECT_TRUE(isColour(pixelAt(0.2f, 0.0f), 0, 255, 0)) << "underside of the head";
    EXPECT_TRUE(isColour(pixelAt(0.0f, 0.35f), 0, 0, 0)) << "beyond the head's rim";
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

TEST_P(ArrowPrefab, ReleaseDeletesItsNamesAtOnce)
{
    // The names are copied first because the arrow is gone when they are checked. That the buffer
    // exists before the release is what gives the later checks their meaning.
    const GLuint vertexBuffer = arrow->vertexBuffer();
    const GLuint elementBuffer = arrow->elementBuffer();
    ASSERT_TRUE(glIsBuffer(vertexBuffer));
    arrow.reset();
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    EXPECT_FALSE(glIsBuffer(elementBuffer));
    // Unlike a prefab with a creator, the arrow does not go through the engine's queue, even
    // though an engine is active.
    EXPECT_TRUE(engine->glNames().buffersToDelete().empty());
}

TEST_P(ArrowPrefab, FewerThanThreeSegmentsBuildNothing)
{
    TQGraphicsVector flat;
    flat.generateAtDetailLevel(2);
    // Two segments enclose no area, so generation stops before any GL name is made.
    EXPECT_EQ(flat.vertexArray(), 0u);
    EXPECT_EQ(flat.shaftElements(), 0u);
}

INSTANTIATE_TEST_SUITE_P(DrawingPaths, ArrowPrefab, ::testing::Values(DrawingPath{true}, DrawingPath{false}),
                         drawingPathName);

} // namespace
