// The constants file of each drawing path opens every stage. The 3.2 path
// reads its instance records at fixed attribute locations with per-instance
// divisors; this draws two instances that way through stages compiled behind
// the real constants file of each path.
#include "render/engine/TQDrawingPath.h"
#include "TQRenderTestSupport.h"

#include "tests/support/TQTestLogCapture.h"

#include "render/engine/TQShaderCatalogue.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Each instance covers half the target. corner.x runs from 0 to 1, so an instanceLeft of -1 spans
// x from -1 to 0 and one of 0 spans 0 to 1, while corner.y is stretched from 0..1 to the full
// height of -1..1.
const QByteArray kInstancedVertexStage = "layout(location = 0) in vec2 corner;\n"
                                         "layout(location = 3) in vec4 instanceColour;\n"
                                         "layout(location = 5) in float instanceLeft;\n"
                                         "out vec4 colour;\n"
                                         "void main() {\n"
                                         "    colour = instanceColour;\n"
                                         "    gl_Position = vec4(instanceLeft + corner.x, corner.y * 2.0 - 1.0, 0.0, 1.0);\n"
                                         "}\n";
const QByteArray kInstancedFragmentStage = "in vec4 colour;\n"
                                           "layout(location = 0) out vec4 fragmentColour;\n"
                                           "void main() { fragmentColour = colour; }\n";

// Four columns give each instance two, so the corner pixels that are read back lie well inside
// their half.
constexpr int kWidth = 4;
constexpr int kHeight = 2;

// A 4 x 2 colour target, bound for drawing while it lives.
class SmallTarget
{
public:
    // Leaves its framebuffer bound and the viewport set to its size, so it must be constructed
    // before drawing. The clear to opaque black makes a pixel that no instance reached differ from
    // both red and green.
    SmallTarget()
    {
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glGenRenderbuffers(1, &m_renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~SmallTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &m_renderbuffer);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    // Reads from whichever framebuffer is bound, so it is valid only while this target still is.
    // Rows count from the bottom.
    std::array<unsigned char, 4> pixel(int x, int y) const
    {
        std::array<unsigned char, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

private:
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffer = 0;
};

// Expects the program to be in use and the target bound already; it sets up only vertex state and
// deletes it again.
void drawTwoInstances()
{
    // Four corners in strip order: (0,0), (1,0), (0,1), (1,1) make two triangles that fill the
    // unit square.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Per instance: colour (4 floats), left edge (1 float).
    const float instances[] = {1, 0, 0, 1, -1, 0, 1, 0, 1, 0};
    GLuint vertexArray = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    // An attribute pointer remembers the buffer bound when it is set, so this bind has to come
    // between the corner pointer and the instance pointers.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof instances, instances, GL_STATIC_DRAW);
    // One record is five floats, 20 bytes: the colour at offset 0 and the left edge at 16. The
    // second record therefore starts at byte 20 with green and has 0 as its left edge.
    const GLsizei stride = 5 * sizeof(float);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void *>(4 * sizeof(float)));
    // A divisor of 1 moves these attributes on once per instance. Without it they would advance
    // per vertex, and the four vertices would read past the two records.
    glVertexAttribDivisor(3, 1);
    glVertexAttribDivisor(5, 1);
    glEnableVertexAttribArray(3);
    glEnableVertexAttribArray(5);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 2);
    glBindVertexArray(0);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
}

class ShaderConstants : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothProfiles, ShaderConstants, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

TEST_P(ShaderConstants, StagesReadInstancesAtExplicitLocations)
{
    ScopedShaderFolder folder;
    folder.copyRealStage(QStringLiteral("atomTFShader.vert"));
    folder.writeStage(QStringLiteral("instanced.vert"), kInstancedVertexStage);
    folder.writeStage(QStringLiteral("instanced.frag"), kInstancedFragmentStage);
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    EXPECT_EQ(TQDrawingPath::use320Profile(), GetParam() == kTQProfile320Core);
    // The 3.2 profile still asks for GLSL 3.30, the first version in which a vertex input can
    // state its location without an extension.
    const QString expectedVersion =
        GetParam() == kTQProfile320Core ? QStringLiteral("#version 330 core") : QStringLiteral("#version 410 core");
    EXPECT_TRUE(TQShaderCatalogue::shaderConstants().startsWith(expectedVersion));

    TQTestLogCapture log;
    const GLuint program = TQShaderCatalogue::createProgram(
        {TQShaderCatalogue::loadShaderProgram_shaderType(folder.stagePath("instanced.vert"), GL_VERTEX_SHADER),
         TQShaderCatalogue::loadShaderProgram_shaderType(folder.stagePath("instanced.frag"), GL_FRAGMENT_SHADER)});
    ASSERT_NE(program, 0u) << qPrintable(log.lines().join(QLatin1Char('\n')));

    // Declared in the test's scope so that it stays bound through the draw and both pixel reads.
    SmallTarget target;
    glUseProgram(program);
    drawTwoInstances();
    glUseProgram(0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Pixel (0, 0) has its centre at x = -0.75, in the red instance, and pixel (3, 1) at x = 0.75,
    // in the green one. If the records did not advance, both instances would land on the left and
    // the right pixel would stay black.
    EXPECT_EQ(target.pixel(0, 0), (std::array<unsigned char, 4>{255, 0, 0, 255}));
    EXPECT_EQ(target.pixel(kWidth - 1, kHeight - 1), (std::array<unsigned char, 4>{0, 255, 0, 255}));
    glDeleteProgram(program);
}

} // namespace
