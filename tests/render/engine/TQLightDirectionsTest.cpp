// The unit vectors towards the lights and the halfway vectors, captured once
// per set of lights, in both drawing paths: bit for bit what a fragment stage
// works out for itself, the processor's answer up to rounding, and the
// context's bindings left as they were.
#include "../TQGLErrorWatch.h"
#include "../TQRenderTestSupport.h"
#include "render/engine/TQDrawingPath.h"

#include "render/engine/TQLightDirections.h"
#include "render/engine/TQPixelFormatAttributes.h"
#include "tests/support/GLTestStages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using Vectors = TQLightDirections::Vectors;

// One column of the picture per light, and the factor in every offset into the pixels read back.
constexpr int kLightColumns = TQLightDirections::kLightCount;

// Sets of light directions as the scene settings hold them: normalised,
// longer or shorter than one, along an axis, straight at the viewer.
const std::array<Vectors, 4> kLightSets = {{
    {{{-0.57735f, 0.57735f, 0.57735f},
      {0.57735f, -0.57735f, 0.57735f},
      {-0.46f, -0.46f, -0.76f},
      {0.46f, 0.46f, -0.76f}}},
    {{{1.0f, 0.4f, 0.6f}, {-0.3f, 0.9f, 2.0f}, {3.0f, 0.0f, 0.0f}, {0.01f, 0.02f, 0.03f}}},
    {{{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}},
    {{{0.3f, 0.5f, 1.0f}, {-0.7f, 0.1f, 0.2f}, {0.2f, -0.9f, 0.4f}, {-0.25f, -0.25f, 5.0f}}},
}};

// A fragment stage that normalises the lights as the lit sphere stages did:
// column i holds light i, row 0 the vector towards it, row 1 the halfway.
const char *const kPerFragmentStage = R"(
uniform vec4 lightPositions[4];
out vec4 colour;
void main()
{
    int i = int(gl_FragCoord.x);
    vec3 towardsLight = normalize(lightPositions[i].xyz);
    vec3 halfway = normalize(towardsLight + vec3(0.0, 0.0, 1.0));
    colour = vec4(gl_FragCoord.y < 1.0 ? towardsLight : halfway, 1.0);
}
)";

// One triangle whose corners come from gl_VertexID, so no vertex buffer is needed. Its long edge
// runs from (3, -1) to (-1, 3) through (1, 1), which makes it cover the whole viewport without a
// seam.
const char *const kCoveringStage = R"(
void main()
{
    const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

// Puts the version line in front of the body, because it has to come first in the source. It
// follows the drawing path active at the time of the call, so an engine must have been set up
// before.
GLuint lightDirectionsTestStage(GLenum kind, const char *body)
{
    const std::string source =
        std::string(TQDrawingPath::use320Profile() ? "#version 330 core\n" : "#version 410 core\n") + body;
    return compileTestStage(kind, source.c_str());
}

// The vectors a fragment stage works out for the lights, read back as floats.
TQLightDirections::Directions directionsOfFragmentStage(const Vectors &lights)
{
    const std::vector<GLuint> stages = {lightDirectionsTestStage(GL_VERTEX_SHADER, kCoveringStage),
                                        lightDirectionsTestStage(GL_FRAGMENT_SHADER, kPerFragmentStage)};
    const GLuint program = TQGraphicsProtoShader::linkStages(stages, {});
    // The linked program no longer needs its stage objects.
    for (GLuint stage : stages)
        glDeleteShader(stage);
    // A fatal assertion can only be used in a function returning void, so a failed link is
    // recorded here and the function carries on.
    EXPECT_NE(program, 0u);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint vertexArray = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A float texture keeps every bit of the result. A normalised 8 bit format would clamp the
    // negative components and round the rest, and no comparison bit for bit would be possible.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kLightColumns, 2, 0, GL_RGBA, GL_FLOAT, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // One pixel per vector. Pixel centres lie at half steps, so light 2 has gl_FragCoord.x = 2.5,
    // which truncates to 2, and the rows have y = 0.5 and 1.5 on either side of the stage's 1.0.
    glViewport(0, 0, kLightColumns, 2);
    glUseProgram(program);
    for (int i = 0; i < kLightColumns; ++i) {
        const auto &light = lights[std::size_t(i)];
        glUniform4f(glGetUniformLocation(program, "lightPositions") + i, light[0], light[1], light[2], 1.0f);
    }
    // A core profile refuses to draw without a vertex array bound, even when the vertex stage
    // reads no attributes.
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Four components for each of 4 columns and 2 rows, 32 floats.
    std::array<float, 4 * kLightColumns * 2> pixels{};
    glReadPixels(0, 0, kLightColumns, 2, GL_RGBA, GL_FLOAT, pixels.data());
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    TQLightDirections::Directions directions;
    for (std::size_t i = 0; i < std::size_t(kLightColumns); ++i) {
        // Row 0 starts at the front and row 1 follows after 16 floats. For light 2 the vector
        // towards it starts at float 8 and its halfway vector at float 24.
        const float *towards = pixels.data() + 4 * i;
        const float *halfway = pixels.data() + 4 * (kLightColumns + i);
        directions.towardsLight[i] = {towards[0], towards[1], towards[2]};
        directions.halfway[i] = {halfway[0], halfway[1], halfway[2]};
    }
    return directions;
}

// Stricter than comparing with ==: 0.0 and -0.0 count as different here, and a NaN equals another
// with the same bits.
bool sameBits(const std::array<float, 3> &a, const std::array<float, 3> &b)
{
    return std::memcmp(a.data(), b.data(), sizeof(a)) == 0;
}

// The parameter is the profile of the path. Each test makes its own master engine from it, so the
// fixture itself holds nothing.
class LightDirections : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(BothPaths, LightDirections, ::testing::Values(kTQProfile320Core, kTQProfile410Core),
                         [](const auto &info) { return info.param == kTQProfile320Core ? "Core320" : "Core410"; });

TEST_P(LightDirections, CapturedVectorsAreTheFragmentStagesOwnBitForBit)
{
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    TQGLErrorWatch watch;
    // Lengths of their own in each path, so that each path captures them.
    const float length = GetParam() == kTQProfile320Core ? 1.0f : 1.5f;
    for (Vectors lights : kLightSets) {
        // The loop variable is a copy, so scaling it leaves the table alone. A change of length
        // keeps every direction but gives different input values, which is what sets the paths
        // apart.
        for (auto &light : lights)
            for (float &axis : light)
                axis *= length;
        const TQLightDirections::Directions captured = TQLightDirections::directionsForLights(lights);
        const TQLightDirections::Directions fragment = directionsOfFragmentStage(lights);
        const TQLightDirections::Directions processor = TQLightDirections::directionsOnProcessor(lights);
        for (std::size_t i = 0; i < lights.size(); ++i) {
            // The captured vectors must match the fragment stage exactly, since both come from the
            // same GL implementation. The processor may round its square roots and divisions
            // differently, so it is held only to a tolerance of 1e-5.
            EXPECT_TRUE(sameBits(captured.towardsLight[i], fragment.towardsLight[i])) << "light " << i;
            EXPECT_TRUE(sameBits(captured.halfway[i], fragment.halfway[i])) << "light " << i;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(captured.towardsLight[i][axis], processor.towardsLight[i][axis], 1.0e-5f);
                EXPECT_NEAR(captured.halfway[i][axis], processor.halfway[i][axis], 1.0e-5f);
            }
        }
        // Asked again for the same lights: the same answer.
        const TQLightDirections::Directions again = TQLightDirections::directionsForLights(lights);
        // One vector stands for the whole set here. The halfway vector of the last light depends
        // on every step of the calculation for that light.
        EXPECT_TRUE(sameBits(again.halfway[3], captured.halfway[3]));
    }
}

TEST_P(LightDirections, CaptureLeavesTheContextsBindingsAsTheyWere)
{
    ScopedMasterEngine master(GetParam());
    ASSERT_NE(master.engine(), nullptr);
    TQGLErrorWatch watch;
    const std::vector<GLuint> stages = {lightDirectionsTestStage(GL_VERTEX_SHADER, kCoveringStage),
                                        lightDirectionsTestStage(GL_FRAGMENT_SHADER, kPerFragmentStage)};
    const GLuint program = TQGraphicsProtoShader::linkStages(stages, {});
    for (GLuint stage : stages)
        glDeleteShader(stage);
    GLuint vertexArray = 0;
    std::array<GLuint, 2> buffers{};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers.data());
    // Two buffers are needed to tell the general binding from the indexed one. With a single
    // buffer a capture that mixed them up would go unnoticed.
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffers[0]);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, 256, nullptr, GL_STREAM_COPY);
    // Binds bytes 64 to 191 of the 256. The odd start and length are deliberate test values: a
    // binding restored as the whole buffer would not show them.
    glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[0], 64, 128);
    // This must come after the range, because glBindBufferRange also sets the general binding to
    // its own buffer.
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffers[1]);
    // Program and vertex array are both set to real names, so that a capture which merely reset
    // them to 0 would be caught.
    glUseProgram(program);
    glBindVertexArray(vertexArray);

    // Lights of their own in each path, so that they are captured here and
    // not answered from an earlier capture.
    const float first = GetParam() == kTQProfile320Core ? 0.11f : 0.12f;
    const Vectors lights{{{first, 0.22f, 0.33f}, {0.44f, 0.55f, 0.66f}, {0.77f, 0.88f, 0.99f}, {-0.1f, -0.2f, 0.3f}}};
    const TQLightDirections::Directions captured = TQLightDirections::directionsForLights(lights);
    // Shows that a real answer came back before the bindings are looked at. For first = 0.11 the
    // length is about 0.4116, so z is about 0.802.
    EXPECT_NEAR(captured.towardsLight[0][2], 0.33f / std::sqrt(first * first + 0.22f * 0.22f + 0.33f * 0.33f), 1e-5f);

    GLint value = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(GLuint(value), program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(GLuint(value), vertexArray);
    glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), buffers[1]);
    // The indexed query reads binding point 0, which is separate from the general binding checked
    // just before.
    glGetIntegeri_v(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, 0, &value);
    EXPECT_EQ(GLuint(value), buffers[0]);
    // The right buffer alone is not enough: bound again with glBindBufferBase it would pass the
    // check above but lose its start and size.
    GLint64 range = 0;
    glGetInteger64i_v(GL_TRANSFORM_FEEDBACK_BUFFER_START, 0, &range);
    EXPECT_EQ(range, 64);
    glGetInteger64i_v(GL_TRANSFORM_FEEDBACK_BUFFER_SIZE, 0, &range);
    EXPECT_EQ(range, 128);
    // If discarding were left on, every later draw would reach no pixels without raising an error.
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));

    glBindVertexArray(0);
    glUseProgram(0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    glDeleteBuffers(2, buffers.data());
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
}

} // namespace
